#pragma once

#include "server/Certificates.h"
#include "server/State.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace emulator {

// The local conferencing server: HTTPS on 127.0.0.1 with a certificate made at start, the
// REST interface over in-memory state, and the whiteboard server's internal edge over plain
// HTTP, and a TCP listener standing for the internal SIP server. Tests run it in-process:
//
//     emulator::Emulator emu;                  // or Emulator emu(options)
//     emu.start();                             // throws std::runtime_error when it cannot
//     foundation::TrustStore::setCAFile(emu.caFile());
//     emu.script("PUT", "/api/rest/v2.0/login", {200, R"({"token":"t"})"});
//     ... requests to "https://" + emu.address() + "/api/rest/v2.0/..." ...
//     emu.requests();                          // what arrived, in order
//     emu.stop();                              // also done by the destructor
//
// The program fenwa-server (testing/server/main.cpp) runs the same server as a process.
// Start and stop once each; every member is safe to call from any thread.

struct Options {
    // Folder that receives ca.pem (the CA to trust) and server.pem. Empty: a fresh
    // temporary folder, removed by stop().
    std::string certDir;
    int port = 0; // HTTPS port; 0 picks a free one (see port())
    int whiteboardPort = 0; // plain-HTTP internal edge; 0 picks a free one
    ServerCertificate certificate = ServerCertificate::FromCA;
    bool seed = true; // load the seed data
    nlohmann::json seedData; // the seed document; null: State::defaultSeed()

    // Key and initialisation vector of the AES password form. Their defaults are the
    // client's configuration values "Gkey" and "GIv" (resources/Info.plist); each is cut or
    // zero-filled to 16 bytes as the client does.
    std::string aesKey = "Fw9kQ2xL7mTz4RbN";
    std::string aesIv = "Jc3Vh8Ye1Pq6Ws0D";
    // The capability answer at start; State::setCapabilities changes it later.
    Capabilities capabilities;

    // The TCP listener that stands for the internal SIP server (see SipListener.h).
    bool sipListener = true;
    int sipPort = 0; // 0 picks a free one (see sipPort())

    // The secret that admits a walk's script driver to the control route (routes/Control.cpp);
    // empty: the route is not there.
    std::string controlSecret;
};

// A reply that a test puts in place of a route's own. It matches by method ("*" for any)
// and path pattern (Router's syntax: "{name}" one segment, "{*}" the rest); the newest matching
// script wins; a "once" script is used up by the first request it answers.
struct ScriptedReply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    std::chrono::milliseconds delay { 0 }; // before answering; stop() cuts it short
    bool once = false;
    std::vector<std::pair<std::string, std::string>> headers {}; // e.g. {"Location", "..."}
};

// A request as it arrived.
struct RecordedRequest {
    std::string method;
    std::string path; // percent-decoded, without the query
    std::string target; // path and query exactly as sent
    std::multimap<std::string, std::string> query; // decoded
    std::vector<std::pair<std::string, std::string>> headers; // ordered by name
    std::string body; // raw bytes, multipart bodies included
    bool secure = true; // false: it came to the plain-HTTP whiteboard edge

    std::string header(const std::string& name) const; // first of that name (any case), or ""
    size_t headerCount(const std::string& name) const;
    std::string queryValue(const std::string& name) const;
};

class Emulator {
public:
    explicit Emulator(Options options = {});
    ~Emulator();
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;

    void start();
    void stop();

    std::string host() const { return "127.0.0.1"; }
    int port() const; // the bound HTTPS port
    int whiteboardPort() const; // the bound plain-HTTP port
    int sipPort() const; // the SIP listener's port; 0 when it is off
    // Whether the SIP listener accepts connections (on) or its port refuses them (off).
    bool setSipReachable(bool reachable);
    std::string address() const; // "127.0.0.1:<port>", as a user would type the server
    std::string certDir() const; // valid once start() has returned
    std::string caFile() const; // <certDir>/ca.pem

    State& state();
    const Options& options() const;

    void script(const std::string& method, const std::string& pathPattern, ScriptedReply reply);
    void clearScripts();

    std::vector<RecordedRequest> requests() const;
    // The requests whose path matches the pattern, in order.
    std::vector<RecordedRequest> requests(const std::string& pathPattern) const;
    void clearRequests();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace emulator
