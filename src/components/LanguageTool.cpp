/*
 * Picks the app's language, remembers it in the user defaults and keeps the matching resource
 * folder in one process-wide optional path behind a mutex. initUserLanguage has to run first:
 * until a folder is loaded, bundle() gives none.
 */
#include "components/LanguageTool.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"

#include <mutex>

namespace {

std::mutex& bundleMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::optional<std::filesystem::path>& loadedBundle()
{
    static std::optional<std::filesystem::path> bundle;
    return bundle;
}

void loadBundle(const std::string& language)
{
    std::optional<std::filesystem::path> folder;
    // The language becomes part of a path, so a text with a slash, which could lead out of the
    // resource folder, is refused.
    if (!language.empty() && language.find('/') == std::string::npos && language != "..") {
        const auto path = foundation::Bundle::main().resourcePath() / (language + ".lproj");
        // With an error code the check answers false instead of throwing.
        std::error_code ec;
        if (std::filesystem::is_directory(path, ec))
            folder = path;
    }
    // The disk is checked before locking. A language without a folder clears the earlier one.
    std::lock_guard lock(bundleMutex());
    loadedBundle() = std::move(folder);
}

} // namespace

void LanguageTool::initUserLanguage()
{
    auto& defaults = foundation::UserDefaults::standard();
    std::optional<std::string> language = defaults.string(kLanguageKey);
    if (!language) {
        const auto preferred = foundation::Bundle::main().preferredLanguages();
        const std::string first = preferred.empty() ? std::string() : preferred.front();
        // Anything but English or Chinese falls back to English: "zh-Hant-TW" gives "zh-Hans",
        // "fr-FR" gives "en".
        language = first.starts_with("en") ? "en" : first.starts_with("zh") ? "zh-Hans" : "en";
        defaults.setString(kLanguageKey, *language);
        defaults.synchronize();
    }
    loadBundle(*language);
}

std::optional<std::string> LanguageTool::userLanguage()
{
    return foundation::UserDefaults::standard().string(kLanguageKey);
}

void LanguageTool::setUserlanguage(const std::string& language)
{
    auto& defaults = foundation::UserDefaults::standard();
    // An unset value equals no language, so a first choice is always stored.
    if (defaults.string(kLanguageKey) == language)
        return;
    defaults.setString(kLanguageKey, language);
    defaults.synchronize();
    loadBundle(language);
}

std::optional<std::filesystem::path> LanguageTool::bundle()
{
    // Returns a copy made under the lock, so a later switch cannot change the caller's path.
    std::lock_guard lock(bundleMutex());
    return loadedBundle();
}
