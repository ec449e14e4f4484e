/*
 * Finds resource files, Info.plist values and translated strings below one folder. Info.plist and
 * the string tables are parsed on first use and kept, failures included, until setResourcePath
 * drops them. One mutex guards the folder, the languages, the overrides and these caches; helpers
 * ending in Locked expect it to be held, and since it is not recursive, they must not call the
 * public methods that lock it. While no languages are set, they are read from the environment at
 * each use.
 */
#include "platform/foundation/Bundle.h"

#include "platform/foundation/AsciiCase.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/StringsTable.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>

namespace foundation {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// An environment variable that is set but empty counts as unset.
fs::path defaultResourcePath()
{
    if (const char* env = std::getenv("FENWA_RESOURCES"); env && *env)
        return env;
    return fs::path(FENWA_SOURCE_DIR) / "resources";
}

// Lists languages by preference without duplicates, and is never empty. LANG=de_DE.UTF-8 with
// LANGUAGE=fr:en gives fr, en, de; LANG=C ignores LANGUAGE and gives en.
std::vector<std::string> languagesFromEnvironment()
{
    std::vector<std::string> out;
    auto add = [&](const std::string& locale) {
        std::string language = Bundle::languageFromLocale(locale);
        if (!language.empty() && std::find(out.begin(), out.end(), language) == out.end())
            out.push_back(language);
    };
    // LANGUAGE is a priority list and only counts when a locale is chosen at all.
    const char* lcAll = std::getenv("LC_ALL");
    const char* lcMessages = std::getenv("LC_MESSAGES");
    const char* lang = std::getenv("LANG");
    // The first of the three that is not empty wins; chosen may still be null or empty when LANG
    // is.
    const char* chosen = lcAll && *lcAll ? lcAll : lcMessages && *lcMessages ? lcMessages : lang;
    if (const char* list = std::getenv("LANGUAGE");
        list && *list && chosen && !Bundle::languageFromLocale(chosen).empty()) {
        std::string all = list;
        size_t start = 0;
        // Empty pieces, as in "fr::en" or after a trailing colon, yield no language and are
        // skipped by add.
        while (start <= all.size()) {
            size_t end = all.find(':', start);
            add(all.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
    }
    if (chosen)
        add(chosen);
    if (out.empty())
        out.push_back("en");
    return out;
}

// A safe name below the resources folder: no absolute path, no "..".
bool isSafeRelative(const std::string& name)
{
    if (name.empty())
        return false;
    fs::path p(name);
    if (p.is_absolute())
        return false;
    // Whole path parts are compared, so "a..b" passes and "a/../b" does not.
    for (const auto& part : p)
        if (part == "..")
            return false;
    return true;
}

} // namespace

struct Bundle::Impl {
    mutable std::mutex mutex;
    fs::path resources = defaultResourcePath();
    std::vector<std::string> languages; // empty: from the environment
    json overrides = json::object();
    mutable std::optional<json> info;
    mutable std::map<fs::path, std::optional<StringsTable>> tables; // parsed on first use; none: no such file

    const json& infoLocked() const
    {
        if (!info) {
            const fs::path file = resources / "Info.plist";
            // The empty object is stored before the file is read, so a missing or malformed file
            // is logged once and from then on simply has no values.
            info = json::object();
            if (auto bytes = FileManager::read(file)) {
                auto value = PropertyList::parse(*bytes);
                if (value && value->is_object())
                    info = std::move(*value);
                else
                    spdlog::error("bundle: {} is not a property-list dictionary", file.string());
            } else {
                spdlog::error("bundle: {} is missing", file.string());
            }
        }
        return *info;
    }

    // Null means there is no such file, and that answer is kept too. A table with a syntax error
    // still serves the entries before it. The pointer stays valid while the lock is held, since
    // setResourcePath clears the map.
    const StringsTable* tableLocked(const fs::path& file) const
    {
        auto it = tables.find(file);
        if (it == tables.end()) {
            std::optional<StringsTable> table;
            if (auto bytes = FileManager::read(file)) {
                table = StringsTable::parse(*bytes);
                if (!table->error.empty())
                    spdlog::error("bundle: string table {} {}; later entries are ignored", file.string(), table->error);
            }
            it = tables.emplace(file, std::move(table)).first;
        }
        return it->second ? &*it->second : nullptr;
    }

    std::vector<std::string> languagesLocked() const
    {
        return languages.empty() ? languagesFromEnvironment() : languages;
    }
};

Bundle& Bundle::main()
{
    // Never deleted, so code that runs while the process exits can still use it.
    static Bundle* bundle = new Bundle();
    return *bundle;
}

Bundle::Bundle()
    : impl_(std::make_unique<Impl>())
{
}
Bundle::~Bundle() = default;

const fs::path& Bundle::resourcePath() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->resources;
}

void Bundle::setResourcePath(const fs::path& path)
{
    std::lock_guard lock(impl_->mutex);
    // An empty path goes back to the default folder. The caches belong to the old folder and go
    // with it; overrides and languages stay.
    impl_->resources = path.empty() ? defaultResourcePath() : path;
    impl_->info.reset();
    impl_->tables.clear();
}

// Looks in the folder itself, then in the language folders by preference, then everywhere below.
// An empty type means the name carries its own extension.
std::optional<fs::path> Bundle::pathForResource(const std::string& name, const std::string& type) const
{
    std::string file = type.empty() ? name : name + "." + type;
    if (!isSafeRelative(file))
        return std::nullopt;
    fs::path root;
    std::vector<std::string> languages;
    {
        // Both are copied so that the disk is searched without holding the lock.
        std::lock_guard lock(impl_->mutex);
        root = impl_->resources;
        languages = impl_->languagesLocked();
    }
    std::error_code ec;
    if (fs::is_regular_file(root / file, ec))
        return root / file;
    for (const auto& language : languages)
        if (fs::is_regular_file(root / (language + ".lproj") / file, ec))
            return root / (language + ".lproj") / file;
    // Anywhere else below the folder, in a stable order.
    std::vector<fs::path> found;
    const fs::path wanted = fs::path(file).filename();
    // A bare name matches in any folder; "icons/a.png" needs a path ending in "/icons/a.png". An
    // error ends the walk without throwing, and what was found so far still counts.
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->path().filename() == wanted && it->is_regular_file(ec)
            && (wanted == fs::path(file) || it->path().string().ends_with("/" + file)))
            found.push_back(it->path());
    }
    if (found.empty())
        return std::nullopt;
    // The file system lists entries in no fixed order; sorting makes the same file win every time.
    std::sort(found.begin(), found.end());
    return found.front();
}

json Bundle::infoValue(const std::string& key) const
{
    std::lock_guard lock(impl_->mutex);
    // An override hides the file's value even when it is null. A key found in neither place gives
    // null.
    if (auto it = impl_->overrides.find(key); it != impl_->overrides.end())
        return *it;
    const json& info = impl_->infoLocked();
    if (auto it = info.find(key); it != info.end())
        return *it;
    return nullptr;
}

std::string Bundle::infoString(const std::string& key) const
{
    json value = infoValue(key);
    if (value.is_string())
        return value.get<std::string>();
    // Numbers and booleans become their JSON text, such as "5" or "true"; arrays, dictionaries and
    // missing keys give an empty string.
    if (value.is_number() || value.is_boolean())
        return value.dump();
    return {};
}

void Bundle::setInfoOverrides(const json& overrides)
{
    std::lock_guard lock(impl_->mutex);
    // Replaces the earlier overrides as a whole; a value that is not an object clears them.
    impl_->overrides = overrides.is_object() ? overrides : json::object();
}

std::string Bundle::localizedString(const std::string& key, const std::string& table) const
{
    if (!isSafeRelative(table + ".strings"))
        return key;
    std::lock_guard lock(impl_->mutex);
    std::vector<std::string> candidates;
    for (std::string language : impl_->languagesLocked()) {
        // "zh-Hans-CN" is served by "zh-Hans-CN", then "zh-Hans", then "zh".
        for (;;) {
            candidates.push_back(language);
            size_t dash = language.rfind('-');
            if (dash == std::string::npos)
                break;
            language.resize(dash);
        }
    }
    // The bundle's development region, or "en" without one, comes after all preferred languages.
    const json& info = impl_->infoLocked();
    auto region = info.find("CFBundleDevelopmentRegion");
    candidates.push_back(region != info.end() && region->is_string() ? region->get<std::string>() : "en");
    for (const auto& language : candidates) {
        if (!isSafeRelative(language))
            continue;
        // The first language that has the table decides. A key missing there is returned as it is
        // and not looked up in later languages.
        if (const StringsTable* strings
            = impl_->tableLocked(impl_->resources / (language + ".lproj") / (table + ".strings"))) {
            auto it = strings->entries.find(key);
            return it != strings->entries.end() ? it->second : key;
        }
    }
    return key;
}

std::vector<std::string> Bundle::preferredLanguages() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->languagesLocked();
}

void Bundle::setPreferredLanguages(std::vector<std::string> languages)
{
    std::lock_guard lock(impl_->mutex);
    impl_->languages = std::move(languages);
}

void Bundle::resetPreferredLanguages()
{
    setPreferredLanguages({});
}

std::string Bundle::languageFromLocale(const std::string& locale)
{
    // Cuts the encoding and modifier, then splits at the first separator: "pt-BR" gives "pt",
    // "C.UTF-8" gives an empty string. Chinese is sorted by script: "zh_TW.UTF-8" leaves "TW" and
    // gives "zh-Hant", while plain "zh" gives "zh-Hans".
    std::string name = locale.substr(0, locale.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX")
        return {};
    std::replace(name.begin(), name.end(), '-', '_');
    std::string language = name.substr(0, name.find('_'));
    std::string rest = name.size() > language.size() ? name.substr(language.size() + 1) : std::string();
    language = asciiLowercased(language);
    if (language == "zh") {
        if (rest.find("Hant") != std::string::npos || rest == "TW" || rest == "HK" || rest == "MO")
            return "zh-Hant";
        return "zh-Hans";
    }
    return language;
}

} // namespace foundation
