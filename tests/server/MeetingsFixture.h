/*
 * Sets up a signed-in client with an emulator behind it and gives tests the means to run work to
 * its end and look at the results. SetUp issues one token and uses it on both sides, then
 * registers a listener that turns each callback into a line of text, keeping some payloads
 * besides. A test starts an operation, settles, and reads the texts or the database rows. Settling
 * has to come before reading, because callbacks and calendar work arrive after the call has
 * returned.
 */
#pragma once

#include "ServerClientFixture.h"

#include "components/ClientState.h"
#include "components/ConfCalendar.h"
#include "components/ConfContact.h"
#include "components/ConfUser.h"
#include "components/Conference.h"
#include "components/ConferenceModel.h"
#include "components/DBManager.h"
#include "components/LoginInfo.h"
#include "components/ParticipantModel.h"
#include "platform/foundation/Dispatch.h"
#include "platform/services/EventStore.h"

#include <algorithm>
#include <set>

namespace fenwa::test {

// Records the meeting callbacks besides those of RecordingListener.
class MeetingsListener : public RecordingListener {
public:
    void didFetchConferences(const ModelsOrNone<Conference>& conferences) override
    {
        // None leaves the list of an earlier call in place, so stored() is meaningful only after a
        // text with a count.
        if (!conferences) {
            record("didFetchConferences <none>");
            return;
        }
        {
            std::lock_guard lock(mutex_);
            stored_ = *conferences;
        }
        // The payload is stored before the text is recorded, so whoever sees the text can already
        // read the data. The lock is released by then and is not held while recording.
        record("didFetchConferences " + std::to_string(conferences->size()));
    }
    void didScheduleConference(const nlohmann::json& reply, bool isRightNow) override
    {
        {
            std::lock_guard lock(mutex_);
            scheduled_ = reply;
        }
        record(std::string("didScheduleConference ") + (isRightNow ? "now" : "later"));
    }
    void didCancelConference(const std::optional<std::string>& message, int64_t confId, int32_t status) override
    {
        // The status is noted before the text, so it is there once the text can be seen.
        noteStatus(status);
        record("didCancelConference " + std::to_string(confId) + " " + message.value_or("<none>"));
    }
    void didControlOnConference(const std::optional<std::string>& message, bool needForward, int32_t status) override
    {
        noteStatus(status);
        record(std::string("didControlOnConference ") + message.value_or("<none>") + (needForward ? " forward" : " stay"));
    }
    void didControlConferenceParticipant(const std::optional<std::string>& message, int32_t status) override
    {
        noteStatus(status);
        record("didControlConferenceParticipant " + message.value_or("<none>"));
    }
    void didFetchMcsParticipant(const ModelsOrNone<ParticipantModel>& participants) override
    {
        record("didFetchMcsParticipant " + (participants ? std::to_string(participants->size()) : "<none>"));
    }
    void refreshAutoJoinConf() override { record("refreshAutoJoinConf"); }
    void didFetchMcsPartNumbers(const ModelsOrNone<ParticipantModel>& participants) override
    {
        record("didFetchMcsPartNumbers " + (participants ? std::to_string(participants->size()) : "<none>"));
    }

    std::vector<std::shared_ptr<Conference>> stored() const
    {
        // The vector is copied under the lock, but the meetings in it are shared with the listener
        // and not cloned.
        std::lock_guard lock(mutex_);
        return stored_;
    }
    nlohmann::json scheduled() const
    {
        std::lock_guard lock(mutex_);
        return scheduled_;
    }

private:
    // Guards the two payloads below, which callbacks write and tests read; mutable so that the
    // const readers can lock it.
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Conference>> stored_;
    nlohmann::json scheduled_;
};

// Signed in as wangfang (account 1001) on the emulator with its seed meetings, the
// synchronisation cursor at 0 and an empty device calendar that grants access.
class MeetingsFixture : public ServerClientFixture {
protected:
    static constexpr int64_t kAccount = 1001;

    void SetUp() override
    {
        ServerClientFixture::SetUp();
        // The store is static and outlives a test, so it is emptied here as well as in TearDown.
        services::EventStore::resetForTesting();
        session = server->state().issueToken(kAccount);
        auto info = std::make_shared<LoginInfo>();
        info->setAccountId(kAccount);
        info->setServer(server->address());
        info->setIsLogined(true);
        // A failure here is fatal and ends SetUp, since no later step makes sense without the
        // login row.
        ASSERT_TRUE(db()->saveData(*info));
        cloud->setToken(session);
        // With the cursor at 0 the first sync of each test is a full one.
        ClientState::setLastModifiedTime(0);
        meetings = std::make_shared<MeetingsListener>();
        cloud->addDelegate(meetings);
    }
    void TearDown() override
    {
        // Running work is finished first; otherwise a late calendar operation could write into the
        // store after its reset. The base class comes last because settling still needs the
        // client.
        settle();
        services::EventStore::resetForTesting();
        ServerClientFixture::TearDown();
    }

    static std::shared_ptr<DBManager> db() { return DBManager::sharedInstance(); }
    int64_t cursor() const { return ClientState::lastModifiedTime(); }

    // Waits until no global task, calendar operation or main-queue item is left.
    void settle()
    {
        // Both counts are tested together, since a finished task may have queued calendar work.
        // For example, 0 tasks with 1 calendar operation goes on waiting. The last work may also
        // have posted callbacks to the main queue, and the line below runs those.
        pumpUntil([&] { return foundation::globalPendingCount() == 0 && cloud->pendingCalendarOperations() == 0; });
        foundation::RunLoop::main().runPending();
    }
    // One synchronisation through the twin, until its callbacks and calendar work are done;
    // the texts the meetings listener got.
    std::vector<std::string> sync()
    {
        // Cleared before the request, so the returned texts belong to this sync alone.
        meetings->clear();
        cloud->asyncFetchConferences();
        settle();
        return meetings->texts();
    }

    std::set<int64_t> storedIds() const
    {
        std::set<int64_t> ids;
        // A load that gives nothing counts as an empty table, so an empty set does not tell a
        // failed load from no rows.
        for (const auto& row : db()->loadTableData<ConferenceModel>().value_or(std::vector<std::shared_ptr<ConferenceModel>> {}))
            ids.insert(row->confId());
        return ids;
    }
    std::shared_ptr<ConferenceModel> storedRow(int64_t confId) const
    {
        // Null when the meeting has no row, so callers check it before use.
        return db()->loadTableFirstData<ConferenceModel>(confId);
    }
    std::vector<int64_t> contactIdsOf(int64_t confId) const
    {
        std::vector<int64_t> ids;
        for (const auto& row : db()->loadTableData<ConfContact>("where confId=?", { confId }).value_or(std::vector<std::shared_ptr<ConfContact>> {}))
            ids.push_back(row->contactId());
        // Sorted so that tests can compare with a fixed list whatever order the rows come in.
        // Duplicates are kept and show up as repeated ids.
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    std::vector<int64_t> userIdsOf(int64_t confId) const
    {
        std::vector<int64_t> ids;
        for (const auto& row : db()->loadTableData<ConfUser>("where confId=?", { confId }).value_or(std::vector<std::shared_ptr<ConfUser>> {}))
            ids.push_back(row->userId());
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    std::vector<std::shared_ptr<ConfCalendar>> links() const
    {
        return db()->loadTableData<ConfCalendar>().value_or(std::vector<std::shared_ptr<ConfCalendar>> {});
    }
    // The largest "lastModifiedTime" among the meetings the account's company sees.
    int64_t serverLatestChange() const
    {
        return server->state().locked([](const emulator::State::Data& data) {
            // Stays 0 when there are no meetings, the same value as a cursor that has not moved.
            int64_t latest = 0;
            for (const auto& [id, m] : data.meetings)
                latest = std::max(latest, m.lastModifiedTime);
            return latest;
        });
    }
    // The requests for the meetings list, in order.
    std::vector<emulator::RecordedRequest> listRequests() const { return server->requests("/api/rest/v2.0/meetings"); }

    // The token the emulator issued and the client sends. Tests revoke it here and expect it in
    // request targets and picture addresses.
    std::string session;
    std::shared_ptr<MeetingsListener> meetings;
};

} // namespace fenwa::test
