#pragma once

#include <filesystem>
#include <string>

namespace foundation {

// The application's sandbox: one root folder, chosen at start, under which every store
// lives. Tests give each test a fresh temporary root.
class Sandbox {
public:
    // The root from the argument, else the environment variable FENWA_SANDBOX, else
    // $XDG_DATA_HOME/fenwa (~/.local/share/fenwa). Creates the folders.
    static void setUp(const std::filesystem::path& root = {});
    static const std::filesystem::path& root();

    static std::filesystem::path documents(); // root/Documents
    static std::filesystem::path library(); // root/Library
    static std::filesystem::path caches(); // root/Library/Caches
    static std::filesystem::path temporary(); // root/tmp
    static std::filesystem::path preferences(); // root/Library/Preferences (user defaults)
    static std::filesystem::path keychainFolder(); // root/Keychain, mode 0700, outside Documents

    // Makes the folder when missing and checks that it is a folder of this user with mode
    // 0700 (tightening the mode when it is looser). False, logged, when it cannot be made so.
    static bool ensurePrivateFolder(const std::filesystem::path& path);
};

} // namespace foundation
