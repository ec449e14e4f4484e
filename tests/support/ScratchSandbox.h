#pragma once

#include "components/DBManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fenwa::test {

// Makes a fresh temporary directory the sandbox root; a fatal failure when none can be
// made, so call it under ASSERT_NO_FATAL_FAILURE.
inline void makeScratchSandbox(std::filesystem::path& root)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "fenwa-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root = pattern;
    foundation::Sandbox::setUp(root);
    // The shared database manager prepares its files again, in this sandbox.
    DBManager::sharedInstance()->resetForTesting();
}

// Removes the scratch directory with everything in it.
inline void removeScratchSandbox(const std::filesystem::path& root)
{
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

// Every store empty again, and the bundle's languages, information overrides and the
// device facts the defaults.
inline void resetSandboxStores()
{
    foundation::Keychain::shared().reset();
    foundation::UserDefaults::standard().reset();
    foundation::Bundle::main().resetPreferredLanguages();
    foundation::Bundle::main().setInfoOverrides(nlohmann::json::object());
    foundation::Device::current().resetForTesting();
}

} // namespace fenwa::test
