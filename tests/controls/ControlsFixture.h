/*
 * Gives each test that derives from it a key window holding an empty view controller, registered
 * with ClientState as the main window. SetUp runs the base fixture first and pumps last, so a test
 * starts on a settled screen; TearDown puts back language and main window before the base goes.
 */
#pragma once

#include "support/UiFixture.h"

#include "components/ClientState.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

#include <memory>

namespace fenwa::test {

// A fresh interface with the client's main window shown (375 x 667) and the English
// string table.
class ControlsFixture : public UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        foundation::Bundle::main().setPreferredLanguages({ "en" });
        window = std::make_shared<ui::Window>();
        window->setRootViewController(std::make_shared<ui::ViewController>());
        window->makeKeyAndVisible();
        ClientState::setMainWindow(window);
        uitest::pump();
    }
    void TearDown() override
    {
        foundation::Bundle::main().resetPreferredLanguages();
        ClientState::setMainWindow(nullptr);
        UiFixture::TearDown();
    }

    std::shared_ptr<ui::Window> window;
};

} // namespace fenwa::test
