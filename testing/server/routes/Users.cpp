// The directory, the account's own profile and password, and avatars.
//
//   GET  users?token[&topAscSize=N][&userName=F]
//        -> [user] by ascending id (Wire.h): the whole directory, its first N entries, or
//           those whose name, display name, SIP user name or call number holds F (case
//           ignored for Latin letters). An empty F matches everyone.
//   GET  users/{id}?token                 -> user; 404 4004
//   GET  users/sipNumber/{number}?token   -> the user with that SIP user name or call
//        number; 404 4004
//   PUT  users/{id}?token {"displayName", "cellphone", "telephone", "email", "vmr",
//        "sipUserName", "sipAuthName", "sipPassword", "name", "company", "systemManager"}
//        (texts). Only the account's own entry (403 4003 otherwise). The account name,
//        company, manager role and SIP account belong to the administrator: accepted and
//        left unchanged. -> 200 the updated user
//   PUT  user/{id}/password?token&type=changePassword {"newPassword", "password"}
//   PUT  user/{id}/password?token&type=verifyPassword {"password"}
//        Passwords as SHA-1 in hexadecimal. Only the account's own id (403 4003).
//        -> {"result": "ok"}; a password that does not match: 400 4000 "校验原密码失败。";
//           changing also ends the must-change state.
//   POST /fileServlet?action=avatar&userToken=T   multipart form, field "file", a JPEG
//        of at most 5 MiB -> {"result": "ok", "imageURL"}; the account's user then has
//        "imageURL" "/userFiles/avatar/<id>.jpg". 401 1010 for a bad token, 400 4000 for
//        no such part or not a JPEG, 413 4013 when too large.
//   GET  /userFiles/avatar/{id}.jpg[?v=...]       the uploaded JPEG; 404 when none.
//   GET  /   the server's home page (text/html). A person without a picture has the
//        "imageURL" "", which a client completes to this root, as it would on a real server.
#include "server/Emulator.h"
#include "server/Password.h"
#include "server/Router.h"
#include "server/Wire.h"
#include "server/routes/Routes.h"

#include <algorithm>

namespace emulator {

namespace {

const std::string kRest = kRestBase;
constexpr size_t kMaxAvatar = 5 * 1024 * 1024;
constexpr const char* kHomePage = "<!doctype html>\n<html><head><meta charset=\"utf-8\"><title>Fenwa</title></head>"
                                  "<body><h1>Fenwa conferencing server</h1></body></html>\n";

std::string lowerAscii(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
        [](unsigned char c) { return c < 0x80 ? static_cast<char>(std::tolower(c)) : static_cast<char>(c); });
    return text;
}

bool holds(const std::string& field, const std::string& lowerFilter)
{
    return lowerAscii(field).find(lowerFilter) != std::string::npos;
}

} // namespace

void addUserRoutes(Router& router)
{
    router.add("GET", kRest + "users", [](Exchange& ex) {
        if (!ex.requireToken())
            return;
        int64_t top = 0;
        nlohmann::json query = nlohmann::json::object();
        if (ex.request.has_param("topAscSize"))
            query["topAscSize"] = ex.query("topAscSize");
        if (!ex.integer(query, "topAscSize", top))
            return;
        bool filtered = ex.request.has_param("userName");
        std::string filter = lowerAscii(ex.query("userName"));
        ex.replyText(200, ex.state.locked([&](const State::Data& data) {
            JsonWriter out;
            out.reserve(data.users.size() * 400);
            out.beginArray();
            int64_t count = 0;
            for (const auto& [id, u] : data.users) {
                if (top > 0 && count >= top)
                    break;
                if (filtered
                    && !(holds(u.name, filter) || holds(u.displayName, filter) || holds(u.sipUserName, filter)
                        || holds(u.callNumber, filter)))
                    continue;
                wire::user(out, u);
                ++count;
            }
            return out.endArray().take();
        }));
    });

    // The KSV servers' lookup of a call's party by SIP number.
    router.add("GET", kRest + "users/sipNumber/{number}", [](Exchange& ex) {
        if (!ex.requireToken())
            return;
        const std::string number = ex.args.at(0);
        auto found = ex.state.locked([&](const State::Data& data) -> std::optional<std::string> {
            for (const auto& [id, u] : data.users)
                if (!number.empty() && (u.sipUserName == number || u.callNumber == number))
                    return wire::text(wire::user, u);
            return std::nullopt;
        });
        if (!found)
            return ex.fail(404, errors::kNotFound, "No such user.");
        ex.replyText(200, *found);
    });

    router.add("GET", kRest + "users/{id}", [](Exchange& ex) {
        if (!ex.requireToken())
            return;
        auto id = ex.pathId(0, "user");
        if (!id)
            return;
        auto user = ex.state.user(*id);
        if (!user)
            return ex.fail(404, errors::kNotFound, "No such user.");
        ex.replyText(200, wire::text(wire::user, *user));
    });

    router.add("PUT", kRest + "users/{id}", [](Exchange& ex) {
        auto account = ex.requireToken();
        if (!account)
            return;
        auto id = ex.pathId(0, "user");
        if (!id)
            return;
        auto body = ex.objectBody();
        if (!body)
            return;
        for (const auto& [key, value] : body->items()) {
            if (!value.is_string())
                return ex.fail(400, errors::kBadRequest, "\"" + key + "\" must be text.");
        }
        if (*id != *account)
            return ex.fail(403, errors::kForbidden, "Only your own profile can be changed.");
        auto updated = ex.state.locked([&](State::Data& data) -> std::optional<std::string> {
            auto it = data.users.find(*id);
            if (it == data.users.end())
                return std::nullopt;
            User& u = it->second;
            for (auto [key, field] : { std::pair { "displayName", &u.displayName }, { "cellphone", &u.cellphone },
                     { "telephone", &u.telephone }, { "email", &u.email }, { "vmr", &u.vmr } }) {
                if (body->contains(key))
                    *field = (*body)[key].get<std::string>();
            }
            return wire::text(wire::user, u);
        });
        if (!updated)
            return ex.fail(404, errors::kNotFound, "No such user.");
        ex.replyText(200, *updated);
    });

    router.add("PUT", kRest + "user/{id}/password", [](Exchange& ex) {
        auto account = ex.requireToken();
        if (!account)
            return;
        auto id = ex.pathId(0, "user");
        if (!id)
            return;
        std::string type = ex.query("type");
        if (type != "changePassword" && type != "verifyPassword")
            return ex.fail(400, errors::kBadRequest, "\"type\" must be changePassword or verifyPassword.");
        auto body = ex.objectBody();
        std::string current, next;
        if (!body || !ex.text(*body, "password", current, true)
            || (type == "changePassword" && !ex.text(*body, "newPassword", next, true)))
            return;
        if (type == "changePassword" && !password::isSha1Hex(next))
            return ex.fail(400, errors::kBadRequest, "\"newPassword\" must be a SHA-1 digest.");
        if (*id != *account)
            return ex.fail(403, errors::kForbidden, "Only your own password can be changed.");
        bool matched = ex.state.locked([&](State::Data& data) {
            auto it = data.accounts.find(*id);
            if (it == data.accounts.end())
                return false;
            std::string sent = current;
            std::transform(sent.begin(), sent.end(), sent.begin(), [](unsigned char c) { return std::tolower(c); });
            if (!password::sameText(sent, it->second.passwordSha1))
                return false;
            if (type == "changePassword") {
                std::transform(next.begin(), next.end(), next.begin(), [](unsigned char c) { return std::tolower(c); });
                it->second.passwordSha1 = next;
                it->second.passwordChangeRequired = false;
            }
            return true;
        });
        if (!matched)
            return ex.fail(400, errors::kBadRequest, "校验原密码失败。");
        ex.ok();
    });

    router.add("POST", "/fileServlet", [](Exchange& ex) {
        auto account = ex.requireToken("userToken");
        if (!account)
            return;
        if (ex.query("action") != "avatar")
            return ex.fail(400, errors::kBadRequest, "\"action\" must be avatar.");
        auto picture = ex.jpegFilePart(kMaxAvatar);
        if (!picture)
            return;
        std::string url = "/userFiles/avatar/" + std::to_string(*account) + ".jpg";
        ex.state.locked([&](State::Data& data) {
            data.avatars[*account] = std::move(*picture);
            if (auto it = data.users.find(*account); it != data.users.end())
                it->second.imageURL = url;
        });
        ex.reply(200, { { "result", "ok" }, { "imageURL", url } });
    });

    router.add("GET", "/userFiles/avatar/{file}", [](Exchange& ex) {
        const std::string& file = ex.args.at(0);
        constexpr std::string_view suffix = ".jpg";
        std::optional<std::string> picture;
        if (file.size() > suffix.size() && file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0) {
            std::string digits = file.substr(0, file.size() - suffix.size());
            if (digits.find_first_not_of("0123456789") == std::string::npos && digits.size() < 19)
                picture = ex.state.avatar(std::stoll(digits));
        }
        if (!picture)
            return ex.fail(404, errors::kNotFound, "No such picture.");
        ex.response.status = 200;
        ex.response.set_content(*picture, "image/jpeg");
    });

    router.add("GET", "/", [](Exchange& ex) {
        ex.response.status = 200;
        ex.response.set_content(kHomePage, "text/html;charset=UTF-8");
    });
}

} // namespace emulator
