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

// The server's "errorCode" values besides the sign-in's own.
namespace errors {
constexpr int kTokenInvalid = 1010; // missing, ended or unknown token
constexpr int kWrongPassword = 2001; // sign-in: unknown account or wrong password
constexpr int kAccountDisabled = 2010; // sign-in: the account is disabled
constexpr int kAccountExpired = 2020; // sign-in: the account has expired
constexpr int kBadRequest = 4000; // a body or parameter the route cannot use
constexpr int kForbidden = 4003; // the account may not do this
constexpr int kNotFound = 4004; // no such record (or not one the account may see)
constexpr int kConflict = 4009; // the record is not in a state that allows it
constexpr int kTooLarge = 4013;
} // namespace errors

// One part of a multipart form.
struct FormPart {
    std::string name; // the form field
    std::string filename; // empty when the part names none
    std::string contentType; // empty when the part names none
    std::string body;
};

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
    void replyText(int status, std::string jsonText); // a body already written as JSON
    // {"errorCode": code, "errorInfo": info}; code 0 leaves "errorCode" out.
    void fail(int status, int errorCode, const std::string& info);
    void ok(); // 200 {"result": "ok"}

    // The account of the token in the query parameter (normally "token"). When it is
    // missing or no longer valid, answers 401 with "errorCode" 1010 and returns none: the
    // handler then just returns.
    std::optional<int64_t> requireToken(const char* parameter = "token");

    // The request's content type, also for a multipart form.
    std::string contentType() const;
    // The parts of a multipart form body; none (after answering 400) when the body is not one.
    std::optional<std::vector<FormPart>> formParts();
    // The JPEG in the form's part named "file", of at most maxBytes; none (after answering
    // 400 or 413) when the body, the part or the picture is not that.
    std::optional<std::string> jpegFilePart(size_t maxBytes);
    // The body as a JSON object; none (after answering 400) when it is not one.
    std::optional<nlohmann::json> objectBody();
    // A path piece that names a record by its number; none (after answering 404) when it
    // is not a decimal number.
    std::optional<int64_t> pathId(size_t index, const char* what);

    // Body fields. Each leaves `out` as it is when the key is absent or null (answering 400
    // when it is required) and answers 400 naming the key when its value has another type;
    // false when it answered. Texts must be JSON strings; integers may be numbers or
    // decimal texts; id lists are lists of either.
    bool text(const nlohmann::json& body, const char* key, std::string& out, bool required = false);
    bool integer(const nlohmann::json& body, const char* key, int64_t& out, bool required = false);
    bool idList(const nlohmann::json& body, const char* key, std::vector<int64_t>& out, bool required = false);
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

// cpp-httplib reads a multipart body into its parsed parts and drops the bytes; the
// request log and the upload routes need the bytes as sent, so the type travels under
// this name meanwhile.
inline constexpr const char* kHeldContentType = "X-Emulator-Held-Content-Type";

} // namespace emulator
