#pragma once

#include "support/RuntimeFixture.h"
#include "support/ScratchSandbox.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"

#include <filesystem>
#include <string>

namespace fenwa::test {

// A fresh temporary sandbox root for each test (with the manual clock and empty main loop
// of RuntimeFixture), removed afterwards. Every store starts empty; the bundle's
// languages and information overrides and the device facts are the defaults again.
class SandboxFixture : public RuntimeFixture {
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        foundation::FileManager::setStopBeforeRenameForTesting(false);
        ASSERT_NO_FATAL_FAILURE(makeScratchSandbox(sandboxRoot));
        resetStores();
    }
    void TearDown() override
    {
        RuntimeFixture::TearDown();
        foundation::FileManager::setStopBeforeRenameForTesting(false);
        resetStores();
        removeScratchSandbox(sandboxRoot);
    }

    static void resetStores() { resetSandboxStores(); }

    std::filesystem::path sandboxRoot;
};

} // namespace fenwa::test
