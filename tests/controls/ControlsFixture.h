#pragma once

#include "support/UiFixture.h"

#include "app/AppDelegate.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

#include <memory>

namespace fenwa::test {

// A fresh interface with the application delegate's main window shown (375 x 667) and the
// English string table.
class ControlsFixture : public UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        foundation::Bundle::main().setPreferredLanguages({ "en" });
        window = std::make_shared<ui::Window>();
        window->setRootViewController(std::make_shared<ui::ViewController>());
        window->makeKeyAndVisible();
        app->setWindow(window);
        ui::Application::shared().setDelegate(app);
        uitest::pump();
    }
    void TearDown() override
    {
        foundation::Bundle::main().resetPreferredLanguages();
        UiFixture::TearDown();
    }

    std::shared_ptr<AppDelegate> app = std::make_shared<AppDelegate>();
    std::shared_ptr<ui::Window> window;
};

} // namespace fenwa::test
