#pragma once

#include "support/RuntimeFixture.h"

#include "platform/foundation/TrustStore.h"
#include "server/Emulator.h"

#include <memory>
#include <string>

namespace fenwa::test {

// A running server emulator whose CA the client trusts, on top of RuntimeFixture.
// Override emulatorOptions() for another set-up.
class EmulatorFixture : public RuntimeFixture {
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        server = std::make_unique<emulator::Emulator>(emulatorOptions());
        server->start();
        foundation::TrustStore::setCAFile(server->caFile());
    }
    void TearDown() override
    {
        RuntimeFixture::TearDown();
        server->stop();
        foundation::TrustStore::setCAFile("");
    }
    virtual emulator::Options emulatorOptions() { return {}; }

    // "https://127.0.0.1:<port>/api/rest/v2.0/" followed by the path.
    std::string restUrl(const std::string& path) const
    {
        return "https://" + server->address() + "/api/rest/v2.0/" + path;
    }
    // The whiteboard's internal edge, plain HTTP.
    std::string edgeUrl(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(server->whiteboardPort()) + path;
    }

    std::unique_ptr<emulator::Emulator> server;
};

} // namespace fenwa::test
