// The account's SIP terminal profile and what the server tells about itself.
//
//   GET terminalProfile?token
//       -> {"id", "sipUserName", "sipAuthorizationName", "sipPassword", "internalSipServer",
//          "internalSipProtocol", "externalSipServer", "externalSipProtocol"}; a server the
//          profile does not name is left out with its protocol. 404 4004 when the account
//          has no profile.
//   GET systemInfo?token -> {"drbVersion", "serverTime"}
//   GET latestAppVersion?appType=T[&appLanguage=L]      no token; the type in any case
//       -> {"version", "packageName", "downloadUrl", "publishTime", "description",
//          "urgentUpgrade"}; 400 4000 without a type, 404 4004 for a type with no release.
//          One description for every language.
//   POST|GET /lookup?id=I    the application store's look-up (outside the REST base), no
//       token -> {"resultCount", "results": [{"version"}]}; no results for an unknown id.
#include "server/Emulator.h"
#include "server/Router.h"
#include "server/routes/Routes.h"

#include <algorithm>

namespace emulator {

namespace {

const std::string kRest = kRestBase;

} // namespace

void addDirectoryRoutes(Router& router)
{
    router.add("GET", kRest + "terminalProfile", [](Exchange& ex) {
        auto account = ex.requireToken();
        if (!account)
            return;
        auto profile = ex.state.terminalProfile(*account);
        if (!profile)
            return ex.fail(404, errors::kNotFound, "The account has no terminal profile.");
        nlohmann::json answer = { { "id", *account }, { "sipUserName", profile->sipUserName },
            { "sipAuthorizationName", profile->sipAuthorizationName }, { "sipPassword", profile->sipPassword } };
        if (!profile->internalSipServer.empty()) {
            answer["internalSipServer"] = profile->internalSipServer;
            answer["internalSipProtocol"] = profile->internalSipProtocol;
        }
        if (!profile->externalSipServer.empty()) {
            answer["externalSipServer"] = profile->externalSipServer;
            answer["externalSipProtocol"] = profile->externalSipProtocol;
        }
        ex.reply(200, answer);
    });

    router.add("GET", kRest + "systemInfo", [](Exchange& ex) {
        if (!ex.requireToken())
            return;
        ex.reply(200, ex.state.locked([](const State::Data& data) {
            return nlohmann::json { { "drbVersion", data.drbVersion }, { "serverTime", data.now() } };
        }));
    });

    router.add("GET", kRest + "latestAppVersion", [](Exchange& ex) {
        std::string type = ex.query("appType");
        if (type.empty())
            return ex.fail(400, errors::kBadRequest, "\"appType\" is required.");
        std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::tolower(c); });
        auto answer = ex.state.locked([&](const State::Data& data) -> std::optional<nlohmann::json> {
            auto it = data.appVersions.find(type);
            return it == data.appVersions.end() ? std::nullopt : std::optional(it->second);
        });
        if (!answer)
            return ex.fail(404, errors::kNotFound, "There is no release for this app type.");
        ex.reply(200, *answer);
    });

    auto lookup = [](Exchange& ex) {
        const std::string id = ex.query("id");
        auto version = ex.state.locked([&](const State::Data& data) -> std::optional<std::string> {
            auto it = data.storeVersions.find(id);
            return it == data.storeVersions.end() ? std::nullopt : std::optional(it->second);
        });
        nlohmann::json results = nlohmann::json::array();
        if (version)
            results.push_back({ { "version", *version } });
        ex.reply(200, { { "resultCount", results.size() }, { "results", results } });
    };
    router.add("POST", "/lookup", lookup);
    router.add("GET", "/lookup", lookup);
}

} // namespace emulator
