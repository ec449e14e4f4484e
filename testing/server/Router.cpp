#include "server/Router.h"

#include <cctype>
#include <cstring>

namespace emulator {

namespace {

bool equalsIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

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

std::string Exchange::cookie(const std::string& name) const
{
    size_t count = request.get_header_value_count("Cookie");
    for (size_t i = 0; i < count; ++i) {
        std::string line = request.get_header_value("Cookie", i);
        size_t start = 0;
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
    auto value = nlohmann::json::parse(request.body, nullptr, false);
    if (value.is_discarded() || !(value.is_object() || value.is_array()))
        return std::nullopt;
    return value;
}

void Exchange::reply(int status, const nlohmann::json& body)
{
    response.status = status;
    response.set_content(body.dump(), "application/json;charset=UTF-8");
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

std::optional<int64_t> Exchange::requireToken()
{
    std::string token = query("token");
    if (auto account = token.empty() ? std::nullopt : state.accountForToken(token))
        return account;
    fail(401, 1010, "The token is invalid or has expired.");
    return std::nullopt;
}

std::regex Router::compile(const std::string& pattern)
{
    std::string expression;
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == '{') {
            size_t close = pattern.find('}', i);
            if (close != std::string::npos) {
                expression += pattern.compare(i, close - i + 1, "{*}") == 0 ? "(.*)" : "([^/]+)";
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

Router::Match Router::find(const std::string& method, const std::string& path, Listener listener) const
{
    Match match;
    std::smatch groups;
    for (const Route& route : routes_) {
        if (!(route.listeners & listener) || !std::regex_match(path, groups, route.regex))
            continue;
        bool sameMethod = equalsIgnoringCase(route.method, method) || (method == "HEAD" && route.method == "GET");
        if (!sameMethod) {
            match.pathKnown = true;
            continue;
        }
        match.handler = &route.handler;
        for (size_t i = 1; i < groups.size(); ++i)
            match.args.push_back(groups[i].str());
        return match;
    }
    return match;
}

} // namespace emulator
