#include "server/State.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace emulator {

namespace {

std::string base64Url(const std::string& bytes)
{
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(n));
    while (!out.empty() && out.back() == '=')
        out.pop_back();
    for (char& c : out) {
        if (c == '+')
            c = '-';
        else if (c == '/')
            c = '_';
    }
    return out;
}

// Shaped like a JSON web token (header.payload.signature) so that clients meet the
// characters a real one carries; the emulator checks it by lookup, not by signature.
std::string makeJwt(const std::string& room)
{
    nlohmann::json payload = { { "room", room }, { "nonce", State::randomHex(8) } };
    return base64Url(R"({"alg":"HS256","typ":"JWT"})") + "." + base64Url(payload.dump()) + "."
        + base64Url(State::randomHex(32));
}

bool sameText(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace

std::string State::randomHex(size_t bytes)
{
    std::string raw(bytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(bytes)) != 1)
        throw std::runtime_error("emulator: no random bytes");
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes * 2);
    for (unsigned char c : raw) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

nlohmann::json State::defaultSeed()
{
    return nlohmann::json::parse(R"({
        "accounts": [
            { "id": 1001, "account": "wangfang", "password": "Fenwa#2024", "name": "王芳" },
            { "id": 1002, "account": "lena.berg", "password": "Fenwa#2024", "name": "Lena Berg" }
        ]
    })");
}

void State::seed(const nlohmann::json& document)
{
    if (!document.is_object())
        throw std::invalid_argument("seed: not a JSON object");
    std::map<int64_t, Account> accounts;
    if (auto it = document.find("accounts"); it != document.end()) {
        if (!it->is_array())
            throw std::invalid_argument("seed: \"accounts\" is not a list");
        for (size_t i = 0; i < it->size(); ++i) {
            const auto& record = (*it)[i];
            std::string where = "seed: accounts[" + std::to_string(i) + "]";
            if (!record.is_object() || !record.contains("id") || !record["id"].is_number_integer()
                || !record.contains("account") || !record["account"].is_string()
                || record["account"].get<std::string>().empty())
                throw std::invalid_argument(where + " needs an integer \"id\" and an \"account\" name");
            Account account;
            account.id = record["id"].get<int64_t>();
            account.account = record["account"].get<std::string>();
            account.password = record.value("password", "");
            account.name = record.value("name", account.account);
            if (!accounts.emplace(account.id, account).second)
                throw std::invalid_argument(where + " repeats id " + std::to_string(account.id));
        }
    }
    std::lock_guard lock(mutex_);
    for (auto& [id, account] : accounts)
        data_.accounts[id] = std::move(account);
}

std::optional<Account> State::findAccount(const std::string& name) const
{
    std::lock_guard lock(mutex_);
    for (const auto& [id, account] : data_.accounts) {
        if (account.account == name)
            return account;
    }
    return std::nullopt;
}

void State::addAccount(const Account& account)
{
    std::lock_guard lock(mutex_);
    data_.accounts[account.id] = account;
}

std::string State::issueToken(int64_t accountId)
{
    std::string token = randomHex(16);
    std::lock_guard lock(mutex_);
    data_.tokens[token] = accountId;
    return token;
}

void State::revokeToken(const std::string& token)
{
    std::lock_guard lock(mutex_);
    data_.tokens.erase(token);
}

std::optional<int64_t> State::accountForToken(const std::string& token) const
{
    std::lock_guard lock(mutex_);
    auto it = data_.tokens.find(token);
    if (it == data_.tokens.end() || !data_.accounts.count(it->second))
        return std::nullopt;
    return it->second;
}

std::string State::whiteboardToken(const std::string& room)
{
    std::lock_guard lock(mutex_);
    WhiteboardRoom& entry = data_.whiteboards[room];
    if (entry.jwt.empty())
        entry.jwt = makeJwt(room);
    return entry.jwt;
}

void State::setWhiteboardStarted(const std::string& room, bool started)
{
    std::lock_guard lock(mutex_);
    WhiteboardRoom& entry = data_.whiteboards[room];
    if (entry.jwt.empty())
        entry.jwt = makeJwt(room);
    entry.started = started;
}

std::optional<bool> State::whiteboardStarted(const std::string& room, const std::string& jwt) const
{
    std::lock_guard lock(mutex_);
    auto it = data_.whiteboards.find(room);
    if (jwt.empty() || it == data_.whiteboards.end() || !sameText(it->second.jwt, jwt))
        return std::nullopt;
    return it->second.started;
}

} // namespace emulator
