#pragma once

#include "controls/AppWindowFixture.h"

#include "components/FileTools.h"
#include "engine/GlobalManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/testing/UiDriver.h"
#include "platform/ui/NavigationController.h"
#include "zrsdk/ZREngineObj.h"

#include <fstream>
#include <memory>
#include <string>

namespace fenwa::test {

// A screen pushed on a navigation controller at the root of the key window, in a fresh
// sandbox with no configuration overrides and an engine that has recorded nothing yet.
class ShellScreenFixture : public AppWindowFixture {
protected:
    void SetUp() override
    {
        AppWindowFixture::SetUp();
        foundation::Bundle::main().setInfoOverrides(nlohmann::json::object());
        engine()->clearOperations();
    }
    void TearDown() override
    {
        navigation.reset();
        foundation::Bundle::main().setInfoOverrides(nlohmann::json::object());
        AppWindowFixture::TearDown();
    }

    static const std::shared_ptr<ZREngineObj>& engine() { return GlobalManager::shareManager()->zrengiObj(); }

    // The screen pushed over a plain first screen, so that it can pop.
    void show(const std::shared_ptr<ui::ViewController>& screen)
    {
        navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        window->setRootViewController(navigation);
        navigation->pushViewController(screen, false);
        uitest::pump();
    }
    bool isOnTop(const ui::ViewController* screen) const { return navigation->topViewController() == screen; }

    static std::string documents() { return FileTools::getDocumentsFailePath(); }
    static void writeFile(const std::string& path, const std::string& content)
    {
        std::ofstream(path, std::ios::binary) << content;
    }

    std::shared_ptr<ui::NavigationController> navigation;
};

} // namespace fenwa::test
