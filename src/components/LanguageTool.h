#pragma once

#include <filesystem>
#include <optional>
#include <string>

// An in-app language choice ("en" or "zh-Hans") kept in the user defaults under
// "langeuageset", with the string folder of that language.
class LanguageTool {
public:
    // Chooses from the system's first preferred language when nothing is stored yet,
    // then loads that language's folder.
    static void initUserLanguage();
    static std::optional<std::string> userLanguage();
    static void setUserlanguage(const std::string& language);
    // The "<language>.lproj" folder of the bundle; none when it is missing.
    static std::optional<std::filesystem::path> bundle();

    static constexpr const char* kLanguageKey = "langeuageset";
};
