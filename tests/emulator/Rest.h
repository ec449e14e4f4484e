/*
 * Sends test requests to a running emulator over HTTPS and turns each reply into a status, the raw
 * text and parsed JSON. The request helpers share one client, which is created on first use and
 * checks the server's certificate against the emulator's own CA file. A failed connection or a
 * body that is not JSON becomes a plain value that a test can compare. The static helpers build
 * the two password forms used at sign-in: a SHA-1 hex digest and Base64 AES ciphertext.
 */
#pragma once

#include "server/Emulator.h"

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <memory>
#include <string>

namespace emulator::test {

using json = nlohmann::json;

// An answer of the emulator, decoded.
struct Answer {
    int status = 0; // 0: no answer
    std::string raw;
    json body; // null when the body is not JSON

    // The object check comes first because value() throws on a null or array body. A result of 0
    // can mean that the field is absent or that no JSON object came back, so tests look at status
    // too.
    int code() const { return body.is_object() ? body.value("errorCode", 0) : 0; }
    std::string info() const { return body.is_object() ? body.value("errorInfo", "") : ""; }
    bool ok() const { return status >= 200 && status < 300; }
};

// The REST interface through cpp-httplib's own client, so that none of the client's code
// stands between the tests and the server. A path without a leading "/" is taken under
// "/api/rest/v2.0/".
class Rest {
public:
    // The emulator may start later: the connection is made on the first request.
    explicit Rest(const Emulator& emu)
        : emu_(emu)
    {
    }

    Answer get(const std::string& path) { return decode(client().Get(full(path))); }
    Answer del(const std::string& path) { return decode(client().Delete(full(path))); }
    Answer put(const std::string& path, const json& body = nullptr) { return send("PUT", path, body); }
    Answer post(const std::string& path, const json& body = nullptr) { return send("POST", path, body); }
    Answer raw(const std::string& method, const std::string& path, const std::string& body, const std::string& type)
    {
        httplib::Request request;
        request.method = method;
        request.path = full(path);
        request.body = body;
        request.set_header("Content-Type", type);
        return decode(client().send(request));
    }

    // A session token by the engine's password form.
    std::string signIn(const std::string& account, const std::string& password)
    {
        // Sends the digest, not the clear text. A refused sign-in returns an empty string without
        // failing the test, so a caller that depends on the session has to check for it.
        auto answer = put("login", { { "account", account }, { "password", sha1Hex(password) }, { "language", "en" } });
        return answer.ok() ? answer.body.value("token", "") : "";
    }

    static std::string encode(const std::string& text) { return httplib::detail::encode_query_param(text); }

    static std::string sha1Hex(const std::string& text)
    {
        unsigned char digest[SHA_DIGEST_LENGTH];
        SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
        std::string out;
        static const char digits[] = "0123456789abcdef";
        for (unsigned char c : digest) {
            out.push_back(digits[c >> 4]);
            out.push_back(digits[c & 15]);
        }
        return out;
    }

    // The client's AES form: AES-128-CBC over the text and 1 to 16 zero bytes, Base64.
    // With pkcs7 set, the standard padding instead (a form the server must refuse).
    static std::string aes(const std::string& text, const std::string& key, const std::string& iv, bool pkcs7 = false)
    {
        std::string plain = text;
        // "Fenwa#2024" has 10 bytes and gets 6 zeros; a text of 16 bytes gets 16 more, giving two
        // blocks.
        if (!pkcs7)
            plain.append(16 - text.size() % 16, '\0');
        // The arrays start zeroed, so a shorter key or vector is filled up with zeros and a longer
        // one is cut at 16 bytes.
        unsigned char k[16] = {}, v[16] = {};
        std::copy_n(key.begin(), std::min<size_t>(16, key.size()), k);
        std::copy_n(iv.begin(), std::min<size_t>(16, iv.size()), v);
        EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
        EVP_EncryptInit_ex(context, EVP_aes_128_cbc(), nullptr, k, v);
        // With padding off, OpenSSL accepts only whole blocks at the final step; the zeros
        // appended above guarantee them.
        EVP_CIPHER_CTX_set_padding(context, pkcs7 ? 1 : 0);
        // Standard padding can lengthen the text by up to one block, hence 16 spare bytes; the
        // resize below drops what was not written.
        std::string cipher(plain.size() + 16, '\0');
        int n = 0, tail = 0;
        EVP_EncryptUpdate(context, reinterpret_cast<unsigned char*>(cipher.data()), &n,
            reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size()));
        EVP_EncryptFinal_ex(context, reinterpret_cast<unsigned char*>(cipher.data()) + n, &tail);
        EVP_CIPHER_CTX_free(context);
        cipher.resize(static_cast<size_t>(n + tail));
        // Base64 writes 4 characters for each 3 bytes begun, and EVP_EncodeBlock adds a
        // terminating NUL that its return value leaves out. For 16 cipher bytes that is 24
        // characters in a buffer of 25.
        std::string out(4 * ((cipher.size() + 2) / 3) + 1, '\0');
        int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
            reinterpret_cast<const unsigned char*>(cipher.data()), static_cast<int>(cipher.size()));
        out.resize(static_cast<size_t>(length));
        return out;
    }

private:
    static std::string full(const std::string& path) { return path.rfind('/', 0) == 0 ? path : kBase + path; }

    Answer send(const std::string& method, const std::string& path, const json& body)
    {
        // A null body, the default of put and post, is sent as empty text and not as the word
        // "null".
        std::string text = body.is_null() ? "" : body.dump();
        return raw(method, path, text, "application/json;charset=UTF-8");
    }

    static Answer decode(const httplib::Result& result)
    {
        Answer answer;
        if (!result)
            return answer;
        answer.status = result->status;
        answer.raw = result->body;
        // With exceptions turned off, a parse failure yields a discarded value, which is replaced
        // by null so that code() and info() see an ordinary non-object.
        answer.body = json::parse(result->body, nullptr, false);
        if (answer.body.is_discarded())
            answer.body = nullptr;
        return answer;
    }

    httplib::SSLClient& client()
    {
        if (!client_) {
            client_ = std::make_unique<httplib::SSLClient>("127.0.0.1", emu_.port());
            client_->set_ca_cert_path(emu_.caFile().c_str());
            client_->enable_server_certificate_verification(true);
        }
        return *client_;
    }

    static constexpr const char* kBase = "/api/rest/v2.0/";
    // Held by reference, so the emulator must outlive this object.
    const Emulator& emu_;
    std::unique_ptr<httplib::SSLClient> client_;
};

} // namespace emulator::test
