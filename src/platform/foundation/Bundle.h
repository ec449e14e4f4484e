#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace foundation {

// The application bundle: the resources/ folder (FENWA_RESOURCES, else the source tree's
// resources/), its Info.plist and its per-language string tables.
class Bundle {
public:
    static Bundle& main();

    const std::filesystem::path& resourcePath() const;
    // resources/<name>.<type>, looked up in the folder and its subfolders; none if missing.
    std::optional<std::filesystem::path> pathForResource(const std::string& name, const std::string& type) const;
    // A value of Info.plist (strings, numbers, booleans, arrays, dictionaries as JSON);
    // null when missing. Overrides (a configuration plist given at start) win.
    nlohmann::json infoValue(const std::string& key) const;
    std::string infoString(const std::string& key) const;
    void setInfoOverrides(const nlohmann::json& overrides);

    // The text of key in <lang>.lproj/<table>.strings for the first preferred language
    // that has the table; the key itself when no table has it.
    std::string localizedString(const std::string& key, const std::string& table = "Localizable") const;
    // Most preferred first. By default from the environment (LANGUAGE, LC_ALL, LC_MESSAGES,
    // LANG: zh_CN -> "zh-Hans", zh_TW -> "zh-Hant", fr_FR -> "fr"), else "en".
    std::vector<std::string> preferredLanguages() const;
    void setPreferredLanguages(std::vector<std::string> languages); // empty: the default again
    void resetPreferredLanguages();

    void setResourcePath(const std::filesystem::path& path);

    // A POSIX locale name ("zh_CN.UTF-8") as a language code ("zh-Hans"); empty for "C",
    // "POSIX" and the empty name.
    static std::string languageFromLocale(const std::string& locale);

    ~Bundle();

private:
    Bundle();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace foundation
