// Capability query, sign-in and sign-out, device registration, the in-call control query,
// the call push and the feedback service.
//
//   GET  license                                   no token
//        -> {"appServerType", "featureControl": {"passwordEncryptionWithAES",
//            "enableChangePassword", "enableConfCtrlInCall"}}   (booleans)
//   PUT  login {"account", "password", "language"}  no token
//        The password in either form: the engine's (SHA-1, 40 hexadecimal digits) or the
//        AES form (Password.h), whichever the capability answer asks for: a client whose
//        password the engine changed signs in again in the engine's form.
//        -> 200 {"token", "passwordChangeRequired", "profile": {"id", "name", "displayName",
//           "email", "telephone", "cellphone", "imageURL", "company", "systemmanager",
//           "callNumber", "vmr", "sipUserName", "sipAuthName", "passwordModifiedByUser"
//           ("true"/"false")}, "terminalProfile": {"appServerType", "urlSuffixForPC",
//           "urlSuffixForMobile", "qos_DSCP"}}
//        -> 400 2001 unknown account or wrong password (the same answer for both),
//           400 2010 disabled account, 400 2020 expired account (told only after the
//           password matched), 400 4000 no account or password.
//   PUT  logout?token                               -> {"result": "ok"}; the token ends
//   POST terminals?token {"platform", "deviceToken", "deviceVoipToken", "deviceSN",
//        "deviceName", "description", "language", "brand", "appVersion", "osVersion",
//        "ipAddress"}: every value text, "platform" required; one registration per
//        account and "deviceSN", replaced by the next   -> {"result": "ok"}
//   GET  ongoingmeetings/controllable?numericId&token
//        -> {"controllable", "numericId"}: true while the meeting of that number runs, the
//           account scheduled it and the capability answer enables in-call control
//   POST pushService?token {"receiverUserId", "videoCall", "launchTime", "useVoipToken"}
//        (texts) -> {"result": "ok"}; 404 4004 for an unknown receiver. Kept, not sent on.
//   POST /api/rest/v1.0/feedbacks?token {"userId", "userName", "appType", "appVersion",
//        "content", "createTime"} (texts) -> 201 {"result": "ok", "id"}
//
// Every route that takes a token answers 401 with 1010 when it is missing or ended.
#include "server/Emulator.h"
#include "server/Password.h"
#include "server/Router.h"
#include "server/routes/Routes.h"

namespace emulator {

namespace {

const std::string kRest = kRestBase;

// Every value of the body must be text; "required" keys must be present.
bool allText(Exchange& ex, const nlohmann::json& body, std::initializer_list<const char*> required)
{
    for (const auto& [key, value] : body.items()) {
        if (!value.is_string()) {
            ex.fail(400, errors::kBadRequest, "\"" + key + "\" must be text.");
            return false;
        }
    }
    for (const char* key : required) {
        std::string ignored;
        if (!ex.text(body, key, ignored, true))
            return false;
    }
    return true;
}

nlohmann::json loginAnswer(const State::Data& data, const Account& account, const std::string& token)
{
    const User& u = data.users.at(account.id);
    nlohmann::json profile = {
        { "id", account.id },
        { "name", u.name },
        { "displayName", u.displayName },
        { "email", u.email },
        { "telephone", u.telephone },
        { "cellphone", u.cellphone },
        { "imageURL", u.imageURL },
        { "company", u.company },
        { "systemmanager", u.systemManager },
        { "callNumber", u.callNumber },
        { "vmr", u.vmr },
        { "sipUserName", u.sipUserName },
        { "sipAuthName", u.sipAuthName },
        { "passwordModifiedByUser", account.passwordChangeRequired ? "false" : "true" },
    };
    bool ksv = data.capabilities.appServerType == "KSV";
    nlohmann::json terminal = {
        { "appServerType", data.capabilities.appServerType },
        { "urlSuffixForPC", ksv ? "/webapp/#/" : "" },
        { "urlSuffixForMobile", ksv ? "/mobile/#/" : "" },
        { "qos_DSCP", "46" },
    };
    return { { "token", token }, { "passwordChangeRequired", account.passwordChangeRequired },
        { "profile", std::move(profile) }, { "terminalProfile", std::move(terminal) } };
}

} // namespace

void addSessionRoutes(Router& router)
{
    router.add("GET", kRest + "license", [](Exchange& ex) {
        Capabilities c = ex.state.capabilities();
        ex.reply(200,
            { { "appServerType", c.appServerType },
                { "featureControl",
                    { { "passwordEncryptionWithAES", c.passwordEncryptionWithAES },
                        { "enableChangePassword", c.enableChangePassword },
                        { "enableConfCtrlInCall", c.enableConfCtrlInCall } } } });
    });

    router.add("PUT", kRest + "login", [](Exchange& ex) {
        auto body = ex.objectBody();
        std::string name, sent, language;
        if (!body || !ex.text(*body, "account", name, true) || !ex.text(*body, "password", sent, true)
            || !ex.text(*body, "language", language))
            return;
        const Options& options = ex.emulator.options();
        auto account = ex.state.findAccount(name);
        // A digest is compared for an unknown account too, so that its answer takes as long.
        std::string kept = account ? account->passwordSha1 : password::sha1Hex("");
        bool matches = password::matches(sent, kept, options.aesKey, options.aesIv);
        if (!account || !matches)
            return ex.fail(400, errors::kWrongPassword, "The account or password is incorrect.");
        if (account->status == AccountStatus::Disabled)
            return ex.fail(400, errors::kAccountDisabled, "The account has been disabled.");
        if (account->status == AccountStatus::Expired)
            return ex.fail(400, errors::kAccountExpired, "The account has expired.");
        std::string token = ex.state.issueToken(account->id);
        ex.reply(200, ex.state.locked([&](const State::Data& data) { return loginAnswer(data, *account, token); }));
    });

    router.add("PUT", kRest + "logout", [](Exchange& ex) {
        if (!ex.requireToken())
            return;
        ex.state.revokeToken(ex.query("token"));
        ex.ok();
    });

    router.add("POST", kRest + "terminals", [](Exchange& ex) {
        auto account = ex.requireToken();
        if (!account)
            return;
        auto body = ex.objectBody();
        if (!body || !allText(ex, *body, { "platform" }))
            return;
        ex.state.locked([&](State::Data& data) {
            std::string serial = body->value("deviceSN", "");
            std::erase_if(data.terminals,
                [&](const Received& r) { return r.accountId == *account && r.body.value("deviceSN", "") == serial; });
            data.terminals.push_back({ *account, data.now(), *body });
        });
        ex.ok();
    });

    router.add("GET", kRest + "ongoingmeetings/controllable", [](Exchange& ex) {
        auto account = ex.requireToken();
        if (!account)
            return;
        int64_t number = 0;
        nlohmann::json query = { { "numericId", ex.query("numericId") } };
        if (!ex.integer(query, "numericId", number, true))
            return;
        bool controllable = ex.state.locked([&](const State::Data& data) {
            if (!data.capabilities.enableConfCtrlInCall)
                return false;
            for (const auto& [id, m] : data.meetings) {
                if (m.numericId == number && !m.deleted)
                    return m.status == "ONGOING" && m.applicantId == *account;
            }
            return false;
        });
        ex.reply(200, { { "controllable", controllable }, { "numericId", std::to_string(number) } });
    });

    router.add("POST", kRest + "pushService", [](Exchange& ex) {
        auto account = ex.requireToken();
        if (!account)
            return;
        auto body = ex.objectBody();
        int64_t receiver = 0;
        if (!body || !allText(ex, *body, { "receiverUserId" }) || !ex.integer(*body, "receiverUserId", receiver))
            return;
        bool known = ex.state.locked([&](State::Data& data) {
            if (!data.users.count(receiver))
                return false;
            data.pushes.push_back({ *account, data.now(), *body });
            return true;
        });
        if (!known)
            return ex.fail(404, errors::kNotFound, "No such user.");
        ex.ok();
    });

    router.add("POST", "/api/rest/v1.0/feedbacks", [](Exchange& ex) {
        auto account = ex.requireToken();
        if (!account)
            return;
        auto body = ex.objectBody();
        if (!body || !allText(ex, *body, {}))
            return;
        size_t id = ex.state.locked([&](State::Data& data) {
            data.feedbacks.push_back({ *account, data.now(), *body });
            return data.feedbacks.size();
        });
        ex.reply(201, { { "result", "ok" }, { "id", id } });
    });
}

} // namespace emulator
