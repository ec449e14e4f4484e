/*
 * Gives each test a clean client with one visible main window, and undoes that afterwards. The
 * keychain, defaults, languages and device are process-wide, so resetStores() runs both before and
 * after a test to keep one from leaking into the next. Derived fixtures that override SetUp() must
 * call this one first, since window is null until then.
 */
#pragma once

#include "support/ScratchSandbox.h"
#include "support/UiFixture.h"

#include "components/ClientState.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/SystemSound.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextInputMode.h"
#include "platform/ui/Window.h"

#include <filesystem>
#include <string>

namespace fenwa::test {

// The interface fixture with what the shared controls lean on: a fresh sandbox (the
// user-defaults store), English texts, no sounds played yet, and the client's main window
// key and visible.
class AppWindowFixture : public UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(makeScratchSandbox(sandboxRoot));
        // Has to precede the language setting below, because it also resets the preferred
        // languages and would undo "en".
        resetStores();
        foundation::Bundle::main().setPreferredLanguages({ "en" });
        services::SystemSound::clearPlayed();
        ui::TextInputMode::reset();
        window = std::make_shared<ui::Window>();
        ClientState::setMainWindow(window);
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        window.reset();
        ClientState::setMainWindow(nullptr);
        ui::TextInputMode::reset();
        UiFixture::TearDown();
        // The stores are emptied while the sandbox still exists; its directory goes last.
        resetStores();
        removeScratchSandbox(sandboxRoot);
    }
    static void resetStores()
    {
        foundation::Keychain::shared().reset();
        foundation::UserDefaults::standard().reset();
        foundation::Bundle::main().resetPreferredLanguages();
        foundation::Device::current().resetForTesting();
    }

    std::filesystem::path sandboxRoot;
    std::shared_ptr<ui::Window> window;
};

} // namespace fenwa::test
