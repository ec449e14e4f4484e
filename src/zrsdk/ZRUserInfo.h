#pragma once

#include "zrsdk/ZRObject.h"

#include <cstdint>
#include <memory>
#include <string>

// The signed-in user as the engine knows it. Its properties are those of the server's
// sign-in answer: `userId` (the profile's "id"), `username` (the account signed in with),
// `token`, `passwordChangeRequired`, then every other key of the answer's "profile" under its
// own name, then the keys of its "terminalProfile". Typed accessors read the common ones;
// value() reads any by name.
class ZRUserInfo : public ZRObject {
public:
    ZRUserInfo();

    // The user of a sign-in answer; none when the answer names no account (no positive "id"
    // in its "profile") or carries no token.
    static std::shared_ptr<ZRUserInfo> fromLoginAnswer(
        const nlohmann::ordered_json& answer, const std::string& account);

    int64_t userId() const { return integer("userId"); }
    void setUserId(int64_t id) { values_["userId"] = id; }
    std::string username() const { return text("username"); }
    void setUsername(std::string name) { values_["username"] = std::move(name); }
    std::string token() const { return text("token"); }
    void setToken(std::string token) { values_["token"] = std::move(token); }
    bool passwordChangeRequired() const { return boolean("passwordChangeRequired"); }
    void setPasswordChangeRequired(bool required) { values_["passwordChangeRequired"] = required; }

    std::string name() const { return text("name"); }
    std::string displayName() const { return text("displayName"); }
    std::string email() const { return text("email"); }
    std::string telephone() const { return text("telephone"); }
    std::string cellphone() const { return text("cellphone"); }
    std::string imageURL() const { return text("imageURL"); }
    std::string callNumber() const { return text("callNumber"); }
    std::string vmr() const { return text("vmr"); }
    std::string sipUserName() const { return text("sipUserName"); }
    std::string sipAuthName() const { return text("sipAuthName"); }
    std::string sipPassword() const { return text("sipPassword"); }
    std::string appServerType() const { return text("appServerType"); }
    int64_t company() const { return integer("company"); }
    bool systemmanager() const { return boolean("systemmanager"); }

    // Any property by name (null when it has none); setting null removes it.
    nlohmann::json value(const std::string& key) const;
    void setValue(const std::string& key, nlohmann::json value);

    std::vector<ZRProperty> properties() const override;

private:
    std::string text(const std::string& key) const;
    int64_t integer(const std::string& key) const;
    bool boolean(const std::string& key) const;

    nlohmann::ordered_json values_;
};
