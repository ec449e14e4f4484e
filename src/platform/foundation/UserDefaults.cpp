/*
 * Stores preferences as one JSON object in a file under the sandbox, read on first use and written
 * again after each change. Getters go through object(), which takes the lock and returns a copy,
 * and then convert that copy without the lock. Setters end in set(), which changes the values in
 * memory and writes the whole file. Registered defaults are a second layer in memory, consulted
 * when no stored value exists and never written out.
 */
#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/JsonLimits.h"
#include "platform/foundation/Numbers.h"
#include "platform/foundation/Sandbox.h"

#include <spdlog/spdlog.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <mutex>

namespace foundation {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kFileName = "UserDefaults.json";

// The platform's reading of a text as a boolean: Y, y, T, t or a digit 1-9 first.
bool textAsBool(const std::string& text)
{
    // The start is remembered so that a letter counts only with no sign or zero before it. "007"
    // skips to 7 and is true; "0Y", "+Y" and "0.5" are false; "-3" is true.
    size_t i = text.find_first_not_of(" \t\n\r");
    if (i == std::string::npos)
        return false;
    size_t start = i;
    if (text[i] == '+' || text[i] == '-')
        ++i;
    while (i < text.size() && text[i] == '0')
        ++i;
    char c = i < text.size() ? text[i] : '\0';
    if (start == i && (c == 'Y' || c == 'y' || c == 'T' || c == 't'))
        return true;
    return c >= '1' && c <= '9';
}

} // namespace

// Methods whose names end in Locked expect the caller to hold the mutex, which is not recursive.
// The mutable members let const getters load the file on first use.
struct UserDefaults::Impl {
    mutable std::mutex mutex;
    mutable bool loaded = false;
    mutable json values = json::object();
    mutable fs::path path;
    json registered = json::object();

    void loadLocked() const
    {
        if (loaded)
            return;
        // Set before the reading, so a failed read is not tried again on every lookup; only
        // reload() or reset() clears it.
        loaded = true;
        path = Sandbox::preferences() / kFileName;
        values = json::object();
        if (!FileManager::exists(path))
            return;
        auto bytes = FileManager::read(path);
        if (!bytes) {
            spdlog::error("user defaults: {} cannot be read", path.string());
            return;
        }
        json parsed = parseJson(*bytes);
        // Well-formed JSON of another kind, such as [1], is treated as damage too.
        if (!parsed.is_discarded() && parsed.is_object()) {
            values = std::move(parsed);
            return;
        }
        auto aside = FileManager::keepAside(path);
        spdlog::error("user defaults: {} is damaged; kept aside as {}; starting empty", path.string(),
            aside ? aside->string() : std::string("(no copy)"));
    }

    bool writeLocked()
    {
        // Without this, synchronize() as the first call would have no path and would write an
        // empty object in place of the stored values.
        loadLocked();
        if (!FileManager::makeFolder(path.parent_path()))
            return false;
        // The replace handler turns invalid UTF-8 into U+FFFD, where dump() would otherwise throw.
        if (FileManager::writeAtomically(path, values.dump(1, '\t', false, json::error_handler_t::replace)))
            return true;
        spdlog::error("user defaults: {} was not written; the change lives in memory only", path.string());
        return false;
    }

    // A stored value hides a registered one, and both hide the language list from the bundle. JSON
    // null stands for a missing key.
    json lookupLocked(const std::string& key) const
    {
        loadLocked();
        if (auto it = values.find(key); it != values.end())
            return *it;
        if (auto it = registered.find(key); it != registered.end())
            return *it;
        if (key == "AppleLanguages")
            return Bundle::main().preferredLanguages();
        return nullptr;
    }
};

UserDefaults& UserDefaults::standard()
{
    // Never deleted, so code that runs during static destruction can still use it.
    static UserDefaults* defaults = new UserDefaults();
    return *defaults;
}

UserDefaults::UserDefaults()
    : impl_(std::make_unique<Impl>())
{
}
// Defined here because unique_ptr needs the complete Impl to delete it.
UserDefaults::~UserDefaults() = default;

json UserDefaults::object(const std::string& key) const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->lookupLocked(key);
}

// A registered default counts as present; a null value does not.
bool UserDefaults::contains(const std::string& key) const
{
    return !object(key).is_null();
}

std::optional<std::string> UserDefaults::string(const std::string& key) const
{
    json v = object(key);
    if (v.is_string())
        return v.get<std::string>();
    // A stored true reads as "1", so string() and integer() agree on booleans.
    if (v.is_boolean())
        return v.get<bool>() ? "1" : "0";
    if (v.is_number())
        return v.dump();
    return std::nullopt;
}

int64_t UserDefaults::integer(const std::string& key) const
{
    json v = object(key);
    if (v.is_boolean())
        return v.get<bool>() ? 1 : 0;
    if (v.is_number())
        return integerOf<int64_t>(v);
    // Reads the leading digits: "12abc" gives 12 and "abc" gives 0; a number out of range is
    // clamped to the nearest limit.
    if (v.is_string())
        return std::strtoll(v.get_ref<const std::string&>().c_str(), nullptr, 10);
    return 0;
}

bool UserDefaults::boolean(const std::string& key) const
{
    json v = object(key);
    if (v.is_boolean())
        return v.get<bool>();
    if (v.is_number())
        return v.get<double>() != 0.0;
    if (v.is_string())
        return textAsBool(v.get<std::string>());
    return false;
}

double UserDefaults::real(const std::string& key) const
{
    json v = object(key);
    if (v.is_boolean())
        return v.get<bool>() ? 1.0 : 0.0;
    if (v.is_number())
        return v.get<double>();
    // Takes the leading number as well: "1.5x" gives 1.5, and text without one gives 0.
    if (v.is_string())
        return std::strtod(v.get_ref<const std::string&>().c_str(), nullptr);
    return 0.0;
}

json UserDefaults::array(const std::string& key) const
{
    json v = object(key);
    return v.is_array() ? v : json(nullptr);
}

json UserDefaults::dictionary(const std::string& key) const
{
    json v = object(key);
    return v.is_object() ? v : json(nullptr);
}

// Null removes the key, and removing an absent key skips the write. When the write fails, the new
// value still holds in memory and goes out with the next successful write.
void UserDefaults::set(const std::string& key, json value)
{
    std::lock_guard lock(impl_->mutex);
    impl_->loadLocked();
    if (value.is_null()) {
        if (impl_->values.erase(key) == 0)
            return;
    } else {
        impl_->values[key] = std::move(value);
    }
    impl_->writeLocked();
}

void UserDefaults::setString(const std::string& key, const std::string& value)
{
    set(key, value);
}
void UserDefaults::setInteger(const std::string& key, int64_t value)
{
    set(key, value);
}
void UserDefaults::setBool(const std::string& key, bool value)
{
    set(key, value);
}
void UserDefaults::setDouble(const std::string& key, double value)
{
    // dump() would write such a number as null, which would read back as a missing key.
    if (!std::isfinite(value)) {
        spdlog::error("user defaults: {} was not set: JSON holds no infinity or NaN", key);
        return;
    }
    set(key, value);
}
void UserDefaults::remove(const std::string& key)
{
    set(key, nullptr);
}

void UserDefaults::registerDefaults(const json& defaults)
{
    if (!defaults.is_object())
        return;
    std::lock_guard lock(impl_->mutex);
    // Merges key by key: a repeated key takes the new value, and earlier defaults not named here
    // stay.
    for (const auto& [key, value] : defaults.items())
        impl_->registered[key] = value;
}

// Writes even when nothing has changed, and unlike set() tells whether it worked.
bool UserDefaults::synchronize()
{
    std::lock_guard lock(impl_->mutex);
    return impl_->writeLocked();
}

// Stored values only, without the registered defaults.
json UserDefaults::dictionaryRepresentation() const
{
    std::lock_guard lock(impl_->mutex);
    impl_->loadLocked();
    return impl_->values;
}

fs::path UserDefaults::filePath() const
{
    std::lock_guard lock(impl_->mutex);
    // The path is set by the loading, so it would be empty before first use.
    impl_->loadLocked();
    return impl_->path;
}

// Replaces the values in memory with those in the file, or with none when it is missing.
// Registered defaults stay.
void UserDefaults::reload()
{
    std::lock_guard lock(impl_->mutex);
    impl_->loaded = false;
    impl_->loadLocked();
}

// Clears only memory and leaves the file alone. The next access asks the sandbox for the folder
// again, so it follows a root changed in between.
void UserDefaults::reset()
{
    std::lock_guard lock(impl_->mutex);
    impl_->loaded = false;
    impl_->values = json::object();
    impl_->registered = json::object();
    impl_->path.clear();
}

} // namespace foundation
