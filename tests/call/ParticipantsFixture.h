/*
 * Runs the cloud client against an emulator started in SetUp, so participant fetches go over a
 * real address with a real token. A test picks the people with seat, which rewrites the emulator's
 * own meeting record, and reads back the requested paths with participantQueries. The token issued
 * in SetUp is shared by the client and by the login info that setServerKind builds.
 */
#pragma once

#include "engine/CallFixture.h"

#include "components/LoginInfo.h"
#include "components/ParticipantModel.h"
#include "platform/foundation/TrustStore.h"
#include "server/Emulator.h"

#include <memory>
#include <string>
#include <vector>

namespace fenwa::test {

// The call manager signed in as wangfang on the emulator, whose meeting 7001 runs with
// the participants a test gives it.
class ParticipantsFixture : public CallFixture {
protected:
    static constexpr int64_t kMeeting = 7001;

    void SetUp() override
    {
        CallFixture::SetUp();
        server = std::make_unique<emulator::Emulator>();
        server->start();
        // The address and CA file exist once the server has started. This setting is static, so
        // TearDown sets it again.
        foundation::TrustStore::setCAFile(server->caFile());
        session = server->state().issueToken(1001);
        cloud->setServerAddress(server->address());
        cloud->setToken(session);
        setServerKind("");
        // Request paths carry this numeric id, not the key 7001.
        number = std::to_string(server->state().meeting(kMeeting)->numericId);
    }
    void TearDown() override
    {
        // The base goes down while the server still runs.
        CallFixture::TearDown();
        server->stop();
        foundation::TrustStore::setCAFile("");
    }

    void setServerKind(const std::string& kind)
    {
        // A fresh login info with the same account and token lets a test change the server kind
        // midway.
        auto account = std::make_shared<LoginInfo>();
        account->setAccountId(1001);
        account->setServer(server->address());
        account->setToken(session);
        account->setAppServerType(kind);
        cloud->setCurrentLoginInfo(account);
    }
    // The running meeting's people: (name, with video), in this order.
    void seat(const std::vector<std::pair<std::string, bool>>& people)
    {
        server->state().updateMeeting(kMeeting, [&](emulator::Meeting& m) {
            m.participants.clear();
            int n = 0;
            for (const auto& [name, video] : people) {
                emulator::Participant p;
                p.id = number + "-" + std::to_string(++n);
                // n is already raised, so the first person gets 1001, the signed-in account, and
                // the second 1002.
                p.userId = 1001 + n - 1;
                p.name = name;
                p.videoMode = video;
                m.participants.push_back(p);
            }
        });
    }
    // Every query the emulator got for the participants of a meeting number.
    std::vector<std::string> participantQueries() const
    {
        std::vector<std::string> out;
        for (const auto& r : server->requests("/api/rest/v2.0/meetings/{number}/simpleparticipants"))
            out.push_back(r.path);
        return out;
    }

    std::unique_ptr<emulator::Emulator> server;
    std::string session;
    std::string number;
};

} // namespace fenwa::test
