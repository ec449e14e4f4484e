#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace foundation {

// Small persisted settings: one JSON object in the sandbox's preferences folder
// ("UserDefaults.json"), read on first use and written atomically on every change, so a
// crash at any moment leaves either the previous or the new content. A damaged file is
// reported in the log, kept aside as "<file>.corrupt-<time>" and read as empty. Thread-safe.
//
// A key missing from the file answers its registered default; "AppleLanguages" answers
// the bundle's preferred languages unless set.
class UserDefaults {
public:
    static UserDefaults& standard();

    nlohmann::json object(const std::string& key) const; // null when absent
    bool contains(const std::string& key) const;

    // Typed readers, with the platform's conversions between texts, numbers and booleans.
    std::optional<std::string> string(const std::string& key) const; // a text, or a number as text
    int64_t integer(const std::string& key) const; // 0 when absent or unreadable
    bool boolean(const std::string& key) const; // "YES", "true", non-zero numbers
    double real(const std::string& key) const;
    nlohmann::json array(const std::string& key) const; // an array, else null
    nlohmann::json dictionary(const std::string& key) const; // an object, else null

    void set(const std::string& key, nlohmann::json value); // null removes
    void setString(const std::string& key, const std::string& value);
    void setInteger(const std::string& key, int64_t value);
    void setBool(const std::string& key, bool value);
    void setDouble(const std::string& key, double value);
    void remove(const std::string& key);

    // Defaults for keys the file lacks; kept in memory only.
    void registerDefaults(const nlohmann::json& defaults);
    // Writes the values now; answers whether the file holds them.
    bool synchronize();
    // Every stored value (registered defaults not included).
    nlohmann::json dictionaryRepresentation() const;
    std::filesystem::path filePath() const;

    // Reads the file again, dropping values that did not reach it.
    void reload();
    // Forgets the values, the defaults and the file (the sandbox changed).
    void reset();

    ~UserDefaults();

private:
    UserDefaults();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace foundation
