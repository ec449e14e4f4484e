/*
 * Keeps named options in one JSON object and converts them to text, flag or integer when they are
 * read. Construction lays down the defaults, merges the stored file over them and saves the
 * result. The typed getters go through getValueForItem and the typed setters through setValue,
 * which take the mutex, so callers must not hold it already. Changes reach the disk only through
 * save().
 */
#include "components/SettingsData.h"

#include "components/TextTools.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Numbers.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"

#include <cstdio>

std::string SettingsData::getFilePath()
{
    return (foundation::Sandbox::library() / "settings.xml").string();
}

SettingsData& SettingsData::sharedInstance()
{
    // Allocated once and never deleted, so threads still running while the process ends can go on
    // reading it.
    static SettingsData* instance = new SettingsData();
    return *instance;
}

SettingsData::SettingsData()
{
    // The defaults must come first: updateSettings overwrites by name, so the file's values win
    // and names it lacks keep their default.
    setDefaultSettings();
    // A missing or unreadable file leaves the defaults in force.
    const nlohmann::json stored = foundation::PropertyList::readFile(getFilePath());
    if (stored.is_object())
        updateSettings(stored);
    // Writes the merged set back, so the file also gains defaults it did not have.
    save();
}

void SettingsData::setDefaultSettings()
{
    // Each entry must stay a pair of name and value. Otherwise the JSON library builds an array
    // instead of an object, and updateSettings ignores it whole.
    const nlohmann::json defaults = {
        { "SETTINGS_ITEM_CALL_RATE", "384" },
        { "SETTINGS_ITEM_ENBALE_DEBUGING", "YES" },
        { "SETTINGS_ITEM_AUTO_ANSWER", "NO" },
        { "SETTINGS_ITEM_ENABLE_DBA", "YES" },
        { "SETTINGS_ITEM_ENABLE_RD", "NO" },
        { "SETTINGS_ITEM_HARD_DEVICE_CALL", "NO" },
        { "SETTINGS_ITEM_ENABLE_EVENTREPORT", "YES" },
        { "SETTINGS_ITEM_LOGLEVEL", "3" },
        { "SETTINGS_ITEM_ENABLE_LIPSYNC", "YES" },
        { "SETTINGS_ITEM_ICE_RC", "5" },
        { "SETTINGS_ITEM_ICE_RTO", "500" },
        { "SETTINGS_ITEM_ICE_RM", "16" },
        { "SETTINGS_ITEM_STUN_SERVER", foundation::Bundle::main().infoString("StunServer") },
        { "SETTINGS_ITEM_ENABLE_ICE", "NO" },
        { "SETTINGS_ITEM_ENABLE_MPTESTUI", "NO" },
    };
    updateSettings(defaults);
}

// Merges by name: items not mentioned stay as they are. A null is stored here rather than erasing
// the item, but reads the same as a missing one.
void SettingsData::updateSettings(const nlohmann::json& settings)
{
    if (!settings.is_object())
        return;
    std::lock_guard lock(mutex_);
    for (auto it = settings.begin(); it != settings.end(); ++it)
        settings_[it.key()] = it.value();
}

nlohmann::json SettingsData::getValueForItem(const std::string& item) const
{
    std::lock_guard lock(mutex_);
    auto it = settings_.find(item);
    return it == settings_.end() ? nlohmann::json() : *it;
}

std::optional<std::string> SettingsData::getStringForItem(const std::string& item) const
{
    const nlohmann::json value = getValueForItem(item);
    if (value.is_string())
        return value.get<std::string>();
    // Numbers and flags become their JSON text, so 384 gives "384" and true gives "true", not
    // "YES".
    if (value.is_number() || value.is_boolean())
        return value.dump();
    return std::nullopt;
}

bool SettingsData::getBoolForItem(const std::string& item) const
{
    const nlohmann::json value = getValueForItem(item);
    // The setters store flags as text, so "YES" and "NO" are read here; the branches below serve
    // values of other JSON types, such as those merged by updateSettings.
    if (value.is_string())
        return texttools::boolValue(value.get_ref<const std::string&>());
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_number())
        return value.get<double>() != 0;
    return false;
}

int64_t SettingsData::getIntegerForItem(const std::string& item) const
{
    const nlohmann::json value = getValueForItem(item);
    if (value.is_string())
        return texttools::integerValue(value.get_ref<const std::string&>());
    if (value.is_number())
        return foundation::integerOf<int64_t>(value);
    if (value.is_boolean())
        return value.get<bool>() ? 1 : 0;
    return 0;
}

void SettingsData::setValue(const nlohmann::json& value, const std::string& item)
{
    std::lock_guard lock(mutex_);
    if (value.is_null())
        settings_.erase(item);
    else
        settings_[item] = value;
}

bool SettingsData::setBool(bool value, const std::string& item)
{
    if (item.empty())
        return false;
    setValue(value ? "YES" : "NO", item);
    return true;
}

bool SettingsData::setInteger(int64_t value, const std::string& item)
{
    if (item.empty())
        return false;
    // Keeps the low 32 bits, read as signed: 4294967301 is stored as "5".
    setValue(std::to_string(int32_t(uint32_t(uint64_t(value)))), item);
    return true;
}

bool SettingsData::setString(const std::optional<std::string>& value, const std::string& item)
{
    if (item.empty())
        return false;
    setValue(value ? nlohmann::json(*value) : nlohmann::json(), item);
    return true;
}

bool SettingsData::hasItem(const std::string& item) const
{
    // A number or flag counts as no item here, although getStringForItem would give a text for it.
    const nlohmann::json value = getValueForItem(item);
    return value.is_string() && !value.get_ref<const std::string&>().empty();
}

void SettingsData::save()
{
    nlohmann::json copy;
    {
        // Only the copy is made under the lock, so other threads need not wait for the disk.
        std::lock_guard lock(mutex_);
        copy = settings_;
    }
    foundation::PropertyList::writeFile(getFilePath(), copy);
}

std::string SettingsData::description() const
{
    char text[64];
    std::snprintf(text, sizeof text, "<SettingsData: %p>", static_cast<const void*>(this));
    return text;
}
