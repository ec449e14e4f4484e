/*
 * Gives route handlers their view of a request and picks the handler for it. Router turns path
 * patterns into regular expressions when they are added; find() then yields a handler with the
 * captured path pieces, which the handler sees as Exchange::args. The Exchange readers that return
 * none or false after a bad token, body, field or path piece have already written the error answer
 * through fail(), so the handler must return at once and not reply again. The multipart readers
 * build on each other: jpegFilePart() uses formParts(), which uses contentType() and
 * headerParameter().
 */
#include "server/Router.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace emulator {

namespace {

bool equalsIgnoringCase(const std::string& a, const std::string& b)
{
    // Unequal sizes end here, so the loop can index b with a's positions.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The casts matter: std::tolower is undefined for a negative char, which a byte above 0x7F
        // can be.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Strips spaces and tabs only; line ends stay. Text that is all blanks gives an empty string, and
// the early return keeps substr from throwing on npos.
std::string trim(const std::string& text)
{
    size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return {};
    size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

} // namespace

std::string Exchange::query(const std::string& name) const
{
    return request.get_param_value(name);
}

std::string Exchange::header(const std::string& name) const
{
    return request.get_header_value(name);
}

// Goes through the Cookie headers in order and returns the first pair of that name, compared with
// case. The split is at the first "=", so "a=1; t=x=y" asked for "t" gives "x=y". An absent cookie
// and an empty one both give an empty string.
std::string Exchange::cookie(const std::string& name) const
{
    size_t count = request.get_header_value_count("Cookie");
    for (size_t i = 0; i < count; ++i) {
        std::string line = request.get_header_value("Cookie", i);
        size_t start = 0;
        // A line ending in ";" leaves start equal to the size, where substr still gives an empty
        // piece; that piece has no "=" and ends the loop.
        while (start <= line.size()) {
            size_t end = line.find(';', start);
            std::string pair = trim(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
            size_t equals = pair.find('=');
            if (equals != std::string::npos && trim(pair.substr(0, equals)) == name)
                return trim(pair.substr(equals + 1));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
    }
    return {};
}

std::optional<nlohmann::json> Exchange::json() const
{
    // The last argument turns parse exceptions off, so bad input comes back as a discarded value.
    // A bare number, text or null is valid JSON but is refused too.
    auto value = nlohmann::json::parse(request.body, nullptr, false);
    if (value.is_discarded() || !(value.is_object() || value.is_array()))
        return std::nullopt;
    return value;
}

void Exchange::reply(int status, const nlohmann::json& body)
{
    response.status = status;
    // dump() throws when a string in the body is not valid UTF-8, so texts put into an answer must
    // be UTF-8.
    response.set_content(body.dump(), "application/json;charset=UTF-8");
}

void Exchange::replyText(int status, std::string jsonText)
{
    response.status = status;
    response.set_content(std::move(jsonText), "application/json;charset=UTF-8");
}

void Exchange::fail(int status, int errorCode, const std::string& info)
{
    nlohmann::json body = { { "errorInfo", info } };
    if (errorCode != 0)
        body["errorCode"] = errorCode;
    reply(status, body);
}

void Exchange::ok()
{
    reply(200, { { "result", "ok" } });
}

std::optional<int64_t> Exchange::requireToken(const char* parameter)
{
    std::string token = query(parameter);
    // An empty token is not looked up at all; it goes straight to the 401.
    if (auto account = token.empty() ? std::nullopt : state.accountForToken(token))
        return account;
    fail(401, errors::kTokenInvalid, "The token is invalid or has expired.");
    return std::nullopt;
}

std::string Exchange::contentType() const
{
    // A multipart request may carry its real type under the held name, so that one is asked first.
    std::string held = request.get_header_value(kHeldContentType);
    return held.empty() ? request.get_header_value("Content-Type") : held;
}

namespace {

// The value of a parameter ("boundary", "name", ...) of a header value, without quotes.
std::string headerParameter(const std::string& value, const std::string& name)
{
    // Starting at the first ";" skips the main value. For form-data; name="file"; filename="a.jpg"
    // the pieces tried are name="file" and then filename="a.jpg". The comparison takes the whole
    // piece name, so "name" does not match "filename".
    size_t start = value.find(';');
    while (start != std::string::npos) {
        size_t end = value.find(';', start + 1);
        std::string piece
            = trim(value.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1));
        size_t equals = piece.find('=');
        if (equals != std::string::npos && equalsIgnoringCase(trim(piece.substr(0, equals)), name)) {
            std::string v = trim(piece.substr(equals + 1));
            if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
                v = v.substr(1, v.size() - 2);
            return v;
        }
        start = end;
    }
    return {};
}

} // namespace

std::optional<std::string> Exchange::jpegFilePart(size_t maxBytes)
{
    // Refuses an oversized body before formParts() copies its parts. The extra 64 KiB leave room
    // for boundaries, part headers and small fields; the exact limit is checked on the part itself
    // below.
    if (request.body.size() > maxBytes + 64 * 1024) {
        fail(413, errors::kTooLarge, "The picture is larger than 5 MiB.");
        return std::nullopt;
    }
    auto parts = formParts();
    if (!parts)
        return std::nullopt;
    auto file = std::find_if(parts->begin(), parts->end(), [](const FormPart& p) { return p.name == "file"; });
    if (file == parts->end()) {
        fail(400, errors::kBadRequest, "The form has no part named file.");
        return std::nullopt;
    }
    if (file->body.size() > maxBytes) {
        fail(413, errors::kTooLarge, "The picture is larger than 5 MiB.");
        return std::nullopt;
    }
    // A JPEG starts with the bytes FF D8 FF. Only this start is checked, the rest of the picture
    // is not decoded.
    if (file->body.size() < 4 || file->body.compare(0, 3, "\xFF\xD8\xFF") != 0) {
        fail(400, errors::kBadRequest, "The picture is not a JPEG.");
        return std::nullopt;
    }
    return std::move(file->body);
}

std::optional<std::vector<FormPart>> Exchange::formParts()
{
    std::string type = contentType();
    std::string boundary = headerParameter(type, "boundary");
    if (type.rfind("multipart/form-data", 0) != 0 || boundary.empty()) {
        fail(400, errors::kBadRequest, "The body is not a multipart form.");
        return std::nullopt;
    }
    const std::string& body = request.body;
    const std::string delimiter = "--" + boundary;
    std::vector<FormPart> parts;
    size_t at = body.find(delimiter);
    // The body must open with the delimiter; text ahead of it, or no delimiter at all, is refused.
    if (at != 0) {
        fail(400, errors::kBadRequest, "The multipart form does not begin with its boundary.");
        return std::nullopt;
    }
    for (;;) {
        // At the top of each round "at" is the position of a delimiter. "--" after it closes the
        // form, a line end opens another part, and anything else is malformed.
        at += delimiter.size();
        if (body.compare(at, 2, "--") == 0)
            return parts; // the closing delimiter
        if (body.compare(at, 2, "\r\n") != 0)
            break;
        at += 2;
        size_t headersEnd = body.find("\r\n\r\n", at);
        if (headersEnd == std::string::npos)
            break;
        FormPart part;
        size_t line = at;
        while (line < headersEnd) {
            // headersEnd itself points at a line end, so this search finds one there at the
            // latest.
            size_t end = body.find("\r\n", line);
            if (end > headersEnd)
                end = headersEnd;
            std::string header = body.substr(line, end - line);
            size_t colon = header.find(':');
            if (colon != std::string::npos) {
                std::string name = trim(header.substr(0, colon));
                std::string value = trim(header.substr(colon + 1));
                if (equalsIgnoringCase(name, "Content-Disposition")) {
                    part.name = headerParameter(value, "name");
                    part.filename = headerParameter(value, "filename");
                } else if (equalsIgnoringCase(name, "Content-Type")) {
                    part.contentType = value;
                }
            }
            line = end + 2;
        }
        size_t content = headersEnd + 4;
        // The line end before a delimiter belongs to the delimiter, not to the content. Searching
        // for both together keeps it out of the part's body and lets the boundary text occur
        // inside a line of binary data.
        size_t next = body.find("\r\n" + delimiter, content);
        if (next == std::string::npos)
            break;
        part.body = body.substr(content, next - content);
        parts.push_back(std::move(part));
        // Skips that line end, so "at" is on the delimiter again.
        at = next + 2;
    }
    // Reached by each break above; parts already read are dropped, so a cut-off form gives
    // nothing.
    fail(400, errors::kBadRequest, "The multipart form is malformed.");
    return std::nullopt;
}

std::optional<nlohmann::json> Exchange::objectBody()
{
    auto value = nlohmann::json::parse(request.body, nullptr, false);
    if (value.is_discarded() || !value.is_object()) {
        fail(400, errors::kBadRequest, "The body is not a JSON object.");
        return std::nullopt;
    }
    return value;
}

namespace {

std::optional<int64_t> decimal(const std::string& text)
{
    // At most 18 characters, sign included, keep the value below 10^18, which fits int64_t, so the
    // sum below cannot overflow. A lone "-" and a leading "+" are refused; "007" gives 7.
    if (text.empty() || text.size() > 18)
        return std::nullopt;
    size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size())
        return std::nullopt;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return text[0] == '-' ? -value : value;
}

std::optional<int64_t> integerOf(const nlohmann::json& value)
{
    // A number written with a fraction, even 3.0, is not an integer here and is refused.
    if (value.is_number_integer())
        return value.get<int64_t>();
    if (value.is_string())
        return decimal(value.get<std::string>());
    return std::nullopt;
}

} // namespace

std::optional<int64_t> Exchange::pathId(size_t index, const char* what)
{
    // The index counts from 0 and must be one the route's pattern captures, as at() throws
    // otherwise. Zero and negative numbers get the same 404 as text.
    auto id = decimal(args.at(index));
    if (!id || *id <= 0) {
        fail(404, errors::kNotFound, std::string("No such ") + what + ".");
        return std::nullopt;
    }
    return id;
}

bool Exchange::text(const nlohmann::json& body, const char* key, std::string& out, bool required)
{
    auto it = body.find(key);
    if (it == body.end() || it->is_null()) {
        if (required)
            fail(400, errors::kBadRequest, std::string("\"") + key + "\" is required.");
        // An optional field that is absent counts as success with "out" untouched, so callers put
        // their default there first.
        return !required;
    }
    if (!it->is_string()) {
        fail(400, errors::kBadRequest, std::string("\"") + key + "\" must be text.");
        return false;
    }
    out = it->get<std::string>();
    return true;
}

bool Exchange::integer(const nlohmann::json& body, const char* key, int64_t& out, bool required)
{
    auto it = body.find(key);
    if (it == body.end() || it->is_null()) {
        if (required)
            fail(400, errors::kBadRequest, std::string("\"") + key + "\" is required.");
        return !required;
    }
    auto value = integerOf(*it);
    if (!value) {
        fail(400, errors::kBadRequest, std::string("\"") + key + "\" must be a whole number.");
        return false;
    }
    out = *value;
    return true;
}

bool Exchange::idList(const nlohmann::json& body, const char* key, std::vector<int64_t>& out, bool required)
{
    auto it = body.find(key);
    if (it == body.end() || it->is_null()) {
        if (required)
            fail(400, errors::kBadRequest, std::string("\"") + key + "\" is required.");
        return !required;
    }
    // Ids are gathered apart and moved to "out" only when the whole list is good, so a bad entry
    // leaves "out" unchanged. An empty list is good and empties "out", unlike an absent key.
    std::vector<int64_t> ids;
    bool good = it->is_array();
    for (size_t i = 0; good && i < it->size(); ++i) {
        auto id = integerOf((*it)[i]);
        good = id.has_value();
        if (good)
            ids.push_back(*id);
    }
    if (!good) {
        fail(400, errors::kBadRequest, std::string("\"") + key + "\" must be a list of ids.");
        return false;
    }
    out = std::move(ids);
    return true;
}

// For example "/a/{id}/b.c" becomes "/a/([^/]+)/b\.c". "{*}" becomes "(.*)", which also matches an
// empty rest. A "{" without a "}" is taken literally.
std::regex Router::compile(const std::string& pattern)
{
    std::string expression;
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == '{') {
            size_t close = pattern.find('}', i);
            if (close != std::string::npos) {
                expression += pattern.compare(i, close - i + 1, "{*}") == 0 ? "(.*)" : "([^/]+)";
                // The loop's own step then moves past the "}".
                i = close;
                continue;
            }
        }
        if (std::strchr("\\^$.|?*+()[]{}", c))
            expression += '\\';
        expression += c;
    }
    return std::regex(expression);
}

void Router::add(const std::string& method, const std::string& pattern, Handler handler, unsigned listeners)
{
    routes_.push_back({ method, compile(pattern), listeners, std::move(handler) });
}

// Tries routes in the order they were added and the first fit wins, so a specific path must be
// added before a wider pattern that also covers it. GET routes answer HEAD as well. The handler
// pointer points into routes_, so a later add() may invalidate it.
Router::Match Router::find(const std::string& method, const std::string& path, Listener listener) const
{
    Match match;
    std::smatch groups;
    for (const Route& route : routes_) {
        // The listeners are bits: a route added for AnyListener (3) passes for Edge, as 3 & 2 is
        // not 0. regex_match needs the whole path to fit, not a part of it.
        if (!(route.listeners & listener) || !std::regex_match(path, groups, route.regex))
            continue;
        bool sameMethod = equalsIgnoringCase(route.method, method) || (method == "HEAD" && route.method == "GET");
        if (!sameMethod) {
            // The search goes on, as a later route may have the same path with the right method.
            // Callers should look at the handler first, since this flag can be set on a match too.
            match.pathKnown = true;
            continue;
        }
        match.handler = &route.handler;
        // Group 0 is the whole path, so the pieces start at 1.
        for (size_t i = 1; i < groups.size(); ++i)
            match.args.push_back(groups[i].str());
        return match;
    }
    return match;
}

} // namespace emulator
