#pragma once

#include "server/State.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace emulator {

class Emulator;

// The two listeners: the HTTPS conferencing server (which also serves the whiteboard's
// external edge) and the whiteboard's internal edge over plain HTTP.
enum Listener : unsigned { Secure = 1, Edge = 2, AnyListener = 3 };

// One request being answered by a built-in route.
struct Exchange {
    const httplib::Request& request;
    httplib::Response& response;
    std::vector<std::string> args; // the pattern's "{...}" pieces, in order, percent-decoded
    State& state;
    const Emulator& emulator;
    Listener listener;

    std::string query(const std::string& name) const;
    std::string header(const std::string& name) const;
    std::string cookie(const std::string& name) const;
    // The body as a JSON object or list; none when it is not JSON.
    std::optional<nlohmann::json> json() const;

    void reply(int status, const nlohmann::json& body);
    // {"errorCode": code, "errorInfo": info}; code 0 leaves "errorCode" out.
    void fail(int status, int errorCode, const std::string& info);
    void ok(); // 200 {"result": "ok"}

    // The account of the "token" query parameter. When it is missing or no longer valid,
    // answers 401 with "errorCode" 1010 and returns none: the handler then just returns.
    std::optional<int64_t> requireToken();
};

// Built-in routes. A pattern is a literal path in which "{name}" stands for one path
// segment and "{*}" for the rest of the path; every other character matches itself.
class Router {
public:
    using Handler = std::function<void(Exchange&)>;

    void add(const std::string& method, const std::string& pattern, Handler handler, unsigned listeners = Secure);

    struct Match {
        const Handler* handler = nullptr;
        std::vector<std::string> args;
        bool pathKnown = false; // some route has this path, for another method
    };
    Match find(const std::string& method, const std::string& path, Listener listener) const;

    // The regular expression of a pattern (shared with the scripted replies).
    static std::regex compile(const std::string& pattern);

private:
    struct Route {
        std::string method;
        std::regex regex;
        unsigned listeners;
        Handler handler;
    };
    std::vector<Route> routes_;
};

// The REST base that every conferencing-server route hangs under.
inline constexpr const char* kRestBase = "/api/rest/v2.0/";

} // namespace emulator
