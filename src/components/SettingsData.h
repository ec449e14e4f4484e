#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

// Call and media options in the property list "settings.xml" of the library folder,
// with defaults. The setters change memory only; save() writes the file.
class SettingsData {
public:
    static std::string getFilePath();
    // Made on first use: the defaults, merged with what the file holds, saved at once.
    static SettingsData& sharedInstance();

    void setDefaultSettings();
    void updateSettings(const nlohmann::json& settings);

    // Null when the item is missing.
    nlohmann::json getValueForItem(const std::string& item) const;
    std::optional<std::string> getStringForItem(const std::string& item) const;
    bool getBoolForItem(const std::string& item) const;
    int64_t getIntegerForItem(const std::string& item) const;

    // Null removes the item.
    void setValue(const nlohmann::json& value, const std::string& item);
    // NO, storing nothing, for an empty item name.
    bool setBool(bool value, const std::string& item);
    bool setInteger(int64_t value, const std::string& item);
    // None removes the item.
    bool setString(const std::optional<std::string>& value, const std::string& item);
    // YES when the item holds a text of at least one character.
    bool hasItem(const std::string& item) const;

    void save();
    std::string description() const;

    SettingsData(const SettingsData&) = delete;
    SettingsData& operator=(const SettingsData&) = delete;

private:
    SettingsData();

    mutable std::mutex mutex_;
    nlohmann::json settings_ = nlohmann::json::object();
};
