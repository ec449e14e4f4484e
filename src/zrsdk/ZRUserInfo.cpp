/*
 * Keeps a signed-in user as an ordered set of named JSON values, so fields the code doesn't know
 * survive beside the known ones. fromLoginAnswer() checks a server answer, merges its profile
 * parts and then writes the account, token and password flag over them. The text(), integer() and
 * boolean() readers convert loosely typed values and fall back to an empty text, 0 or false.
 */
#include "zrsdk/ZRUserInfo.h"

#include "platform/foundation/AsciiCase.h"
#include "platform/foundation/Numbers.h"

#include <algorithm>
#include <charconv>

namespace {

// The whole text must be a number: "42" passes, while "42a", " 42", an empty text and a value too
// big for 64 bits fail. out may be changed even on failure, so use it only after true.
bool parseInteger(const std::string& s, int64_t& out)
{
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

} // namespace

ZRUserInfo::ZRUserInfo()
{
    // These four come first, whatever the answer's order.
    values_["userId"] = int64_t(0);
    values_["username"] = "";
    values_["token"] = "";
    values_["passwordChangeRequired"] = false;
}

std::shared_ptr<ZRUserInfo> ZRUserInfo::fromLoginAnswer(
    const nlohmann::ordered_json& answer, const std::string& account)
{
    if (!answer.is_object())
        return nullptr;
    // A profile object and a non-empty token text are required; without either there is no user.
    auto profile = answer.find("profile");
    auto token = answer.find("token");
    if (profile == answer.end() || !profile->is_object() || token == answer.end() || !token->is_string()
        || token->get_ref<const std::string&>().empty())
        return nullptr;

    auto user = std::make_shared<ZRUserInfo>();
    for (auto& [key, value] : profile->items()) {
        // The id is left out here because it is stored as userId below.
        if (key != "id")
            user->setValue(key, nlohmann::json(value));
    }
    auto id = profile->find("id");
    if (id == profile->end())
        return nullptr;
    // Stored raw first so that the userId() getter can read it; a result of 0 or less rejects the
    // answer, and otherwise that number replaces the raw value.
    user->values_["userId"] = *id;
    if (user->userId() <= 0)
        return nullptr;
    user->setUserId(user->userId());

    if (auto terminal = answer.find("terminalProfile"); terminal != answer.end() && terminal->is_object()) {
        for (auto& [key, value] : terminal->items())
            user->setValue(key, nlohmann::json(value));
    }
    // Set after both merges, so a username or token field in either part can't replace these.
    user->setUsername(account);
    user->setToken(token->get<std::string>());
    // The flag may come at the answer's top level or in the profile; the top level wins.
    if (auto top = answer.find("passwordChangeRequired"); top != answer.end())
        user->values_["passwordChangeRequired"] = *top;
    // Turns whatever form the flag came in, such as "yes" or 1, into a real boolean.
    user->setPasswordChangeRequired(user->boolean("passwordChangeRequired"));
    return user;
}

nlohmann::json ZRUserInfo::value(const std::string& key) const
{
    auto it = values_.find(key);
    return it == values_.end() ? nlohmann::json() : nlohmann::json(*it);
}

// Null removes the key, so value() gives null both for a removed key and for one never set.
void ZRUserInfo::setValue(const std::string& key, nlohmann::json value)
{
    if (value.is_null()) {
        values_.erase(key);
        return;
    }
    values_[key] = nlohmann::ordered_json(value);
}

std::vector<ZRProperty> ZRUserInfo::properties() const
{
    std::vector<ZRProperty> out;
    out.reserve(values_.size());
    for (auto& [key, value] : values_.items())
        out.push_back({ key, nlohmann::json(value), nullptr });
    return out;
}

// The number 42 gives "42" and true gives "true"; arrays and objects give an empty text.
std::string ZRUserInfo::text(const std::string& key) const
{
    auto it = values_.find(key);
    if (it == values_.end() || it->is_null())
        return {};
    if (it->is_string())
        return it->get<std::string>();
    if (it->is_number() || it->is_boolean())
        return it->dump();
    return {};
}

// Text counts only if it is a whole number: "42" gives 42, "4.5" gives 0.
int64_t ZRUserInfo::integer(const std::string& key) const
{
    auto it = values_.find(key);
    if (it == values_.end())
        return 0;
    if (it->is_number())
        return foundation::integerOf<int64_t>(*it);
    if (it->is_boolean())
        return it->get<bool>() ? 1 : 0;
    int64_t parsed = 0;
    if (it->is_string() && parseInteger(it->get<std::string>(), parsed))
        return parsed;
    return 0;
}

// A number other than 0 is true, even 0.5. Text is true only as "true", "yes" or "1" in either
// case, so "Yes" is true and "on" is false.
bool ZRUserInfo::boolean(const std::string& key) const
{
    auto it = values_.find(key);
    if (it == values_.end())
        return false;
    if (it->is_boolean())
        return it->get<bool>();
    if (it->is_number())
        return it->get<double>() != 0;
    if (it->is_string()) {
        const std::string s = foundation::asciiLowercased(it->get<std::string>());
        return s == "true" || s == "yes" || s == "1";
    }
    return false;
}
