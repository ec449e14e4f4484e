/*
 * These tests send meeting commands through the client to the emulator and check both ends: the
 * request as the server received it, and the reply or listener calls that come back. The async
 * calls answer through the listener, while their direct counterparts return the result and leave
 * only httpFailed to the listener. In an answer, no message means success and a text means
 * failure, so a failure without text from the server still has to produce one. Scripted replies
 * stand in for server behaviour that the emulator would not show by itself, such as empty errors
 * and slow answers.
 */
#include "MeetingsFixture.h"

#include "components/PublicUtil.h"

using emulator::ScriptedReply;
using json = nlohmann::json;

namespace {

class MeetingsCommands : public fenwa::test::MeetingsFixture {
protected:
    // Runs the operation and waits for the listener's texts (httpFailed included).
    std::vector<std::string> run(const std::function<void()>& operation)
    {
        // Texts left from earlier calls are dropped first, so the result holds only what this
        // operation caused.
        meetings->clear();
        operation();
        settle();
        return meetings->texts();
    }
    json lastBody(const std::string& pattern) const
    {
        // Gives null when nothing was requested. Parsing without exceptions turns a broken body
        // into a discarded value, so a comparison fails instead of the test being thrown out.
        auto requests = server->requests(pattern);
        return requests.empty() ? json() : json::parse(requests.back().body, nullptr, false);
    }
    // The meeting must exist in the emulator, since the result is dereferenced unchecked.
    int64_t numberOf(int64_t confId) const { return server->state().meeting(confId)->numericId; }
    // Only the server forgets the token. The client keeps sending it, which is what leads to the
    // 1010 answers.
    void expireToken() { server->state().revokeToken(session); }
};

TEST_F(MeetingsCommands, SchedulingSendsTheMeetingAndStoresTheAnswer)
{
    auto meeting = std::make_shared<Conference>();
    meeting->setName("Kick-off");
    meeting->setStartTime(server->state().now() + 3600000);
    meeting->setDuration(1800000);
    meeting->setContactIds(json::array({ "5001", "5002" }));
    meeting->setRemarks("Agenda");
    // The second argument comes back in the callback: false is recorded as "later".
    EXPECT_EQ(run([&] { cloud->asyncScheduleConference(meeting, false); }),
        (std::vector<std::string> { "didScheduleConference later" }));

    auto posted = server->requests("/api/rest/v2.0/meetings");
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].method, "POST");
    // The whole body is compared, so an extra or missing field fails too. Times and durations
    // travel as text, and unset fields such as the password are still sent, as empty values.
    EXPECT_EQ(lastBody("/api/rest/v2.0/meetings"),
        (json { { "name", "Kick-off" }, { "startTime", std::to_string(meeting->startTime()) },
            { "duration", "1800000" }, { "groupId", "0" }, { "confType", "MERTA" }, { "layout", "0X0" },
            { "contactIds", { "5001", "5002" } }, { "endpointIds", json::array() }, { "confPassword", "" },
            { "remarks", "Agenda" } }));

    json reply = meetings->scheduled();
    EXPECT_EQ(reply["errorInfo"], "");
    EXPECT_EQ(reply["status"], "APPROVED");
    EXPECT_EQ(reply["startTime"], meeting->startTime());
    ASSERT_TRUE(reply["confId"].is_number());
    const int64_t id = reply["confId"];
    EXPECT_EQ(reply["numericId"], numberOf(id));
    auto row = storedRow(id);
    ASSERT_TRUE(row);
    // The request carried only 5001 and 5002. The row joins each of them to a second id with an
    // underscore and separates the pairs with a space.
    EXPECT_EQ(row->contactIds(), "5001_1002 5002_1003");
    EXPECT_EQ(row->applicantName(), "王芳");
    EXPECT_EQ(row->name(), "Kick-off");

    // A change goes by PUT to the meeting; without contacts no "contactIds" is sent.
    meeting->setConfId(id);
    meeting->setName("Kick-off, later");
    meeting->setContactIds(json::array());
    // A meeting id that is set turns the same call from a POST on the list into a PUT on that
    // meeting.
    EXPECT_EQ(cloud->scheduleConference(*meeting)["errorInfo"], "");
    auto put = server->requests("/api/rest/v2.0/meetings/{id}");
    ASSERT_EQ(put.size(), 1u);
    EXPECT_EQ(put[0].method, "PUT");
    EXPECT_EQ(put[0].path, "/api/rest/v2.0/meetings/" + std::to_string(id));
    EXPECT_FALSE(lastBody("/api/rest/v2.0/meetings/{id}").contains("contactIds"));
    EXPECT_EQ(storedRow(id)->name(), "Kick-off, later");
}

TEST_F(MeetingsCommands, SchedulingFailuresCarryAMessageAndOneHttpFailed)
{
    Conference missing;
    missing.setConfId(42);
    missing.setName("Nowhere");
    missing.setStartTime(server->state().now() + 3600000);
    missing.setDuration(600000);
    // The direct call returns its reply at once, but httpFailed arrives through the main queue.
    // Settling before the texts are read keeps it from being missed or counted in the next case.
    auto failed = [&] {
        meetings->clear();
        json reply = cloud->scheduleConference(missing);
        settle();
        return std::make_pair(reply, meetings->texts());
    };

    auto [notFound, notFoundCalls] = failed();
    EXPECT_EQ(server->requests().back().path, "/api/rest/v2.0/meetings/42");
    EXPECT_EQ(notFound["errorInfo"], "No such meeting.");
    // The server's own code is passed on in the reply, while the listener gets the HTTP status
    // 404.
    EXPECT_EQ(notFound["errorCode"], 4004);
    EXPECT_EQ(notFoundCalls, (std::vector<std::string> { "httpFailed 404" }));
    EXPECT_FALSE(storedRow(42));

    server->script("PUT", "/api/rest/v2.0/meetings/{id}", { 500, "", "text/plain", {}, true });
    auto [bare, bareCalls] = failed();
    EXPECT_EQ(bare["errorInfo"], PublicUtil::multiLanguageString("error.requestFailed"))
        << "a failure without the server's text is still a failure";
    EXPECT_FALSE(bare["errorInfo"].get<std::string>().empty());
    EXPECT_EQ(bareCalls, (std::vector<std::string> { "httpFailed 500" }));

    expireToken();
    auto [token, tokenCalls] = failed();
    // A rejected token puts the number itself into errorInfo as text, so callers can recognise it
    // there.
    EXPECT_EQ(token["errorInfo"], "1010");
    EXPECT_EQ(tokenCalls, (std::vector<std::string> { "httpFailed 1010" }));

    // A successful answer without a number gives a reply without one.
    server->script("PUT", "/api/rest/v2.0/meetings/{id}",
        { 200, R"({"id":42,"startTime":5,"duration":6,"status":"APPROVED","confPassword":""})", "application/json", {},
            true });
    auto [ok, okCalls] = failed();
    // Equality covers the whole object, so a numericId of null or 0 would fail as well. The
    // server's "id" appears as "confId".
    EXPECT_EQ(ok,
        (json { { "startTime", 5 }, { "duration", 6 }, { "status", "APPROVED" }, { "confId", 42 },
            { "confPassword", "" }, { "errorInfo", "" } }));
    EXPECT_TRUE(okCalls.empty());
}

TEST_F(MeetingsCommands, CancellingAnswersTheServersTextOrNoneAndSendsNoHttpFailed)
{
    // The list holds one entry only, which also proves that no httpFailed was sent.
    EXPECT_EQ(run([&] { cloud->asyncCancelConference(7007); }),
        (std::vector<std::string> { "didCancelConference 7007 <none>" }));
    EXPECT_TRUE(server->state().meeting(7007)->deleted);
    EXPECT_EQ(server->requests().back().method, "DELETE");

    EXPECT_EQ(run([&] { cloud->asyncCancelConference(7002); }),
        (std::vector<std::string> {
            "didCancelConference 7002 Only the person who scheduled the meeting may change it." }));

    // The meetings list deletes its stored row on none: a failure never answers none.
    server->script("DELETE", "/api/rest/v2.0/meetings/{id}", { 502, "", "text/plain", {}, true });
    EXPECT_EQ(cloud->cancelConference(7001), PublicUtil::multiLanguageString("error.requestFailed"));
    // The wait of 0.3 s is shorter than the scripted delay of 2 s, so the client gives up before
    // the answer comes. Even though that answer would be a 200, the caller gets a failure text.
    HttpUtil::setWait(0.3);
    server->script(
        "DELETE", "/api/rest/v2.0/meetings/{id}", { 200, "{}", "application/json", std::chrono::seconds(2), true });
    EXPECT_EQ(cloud->cancelConference(7001), PublicUtil::multiLanguageString("error.unConnectedServer"));
    // Both requests for 7001 were met by scripted replies, so the emulator never carried out the
    // deletion.
    EXPECT_FALSE(server->state().meeting(7001)->deleted);
}

TEST_F(MeetingsCommands, ControlOfTheWholeMeeting)
{
    struct Row {
        const char* type;
        std::string call;
        const char* target; // the path as sent
    };
    // The order matters: "terminate" ends the meeting and has to be last, since the rows before it
    // need it still running. They also show that case counts, that an empty type leaves a bare
    // slash, and that a space is sent as %20. Only the successful end asks the listener to go
    // forward.
    const std::vector<Row> rows = {
        { "Terminate", "didControlOnConference Unknown control \"Terminate\". stay",
            "/api/rest/v2.0/meetings/7001/control/Terminate?token=" },
        { "", "didControlOnConference No such resource. stay", "/api/rest/v2.0/meetings/7001/control/?token=" },
        { "mute all", "didControlOnConference Unknown control \"mute all\". stay",
            "/api/rest/v2.0/meetings/7001/control/mute%20all?token=" },
        { "terminate", "didControlOnConference <none> forward",
            "/api/rest/v2.0/meetings/7001/control/terminate?token=" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        EXPECT_EQ(run([&] { cloud->asyncControlConference(7001, row.type); }), (std::vector<std::string> { row.call }));
        // The token is the last part of the target, so it can simply be appended to the expected
        // path.
        EXPECT_EQ(server->requests().back().target, row.target + session);
    }
    EXPECT_EQ(server->state().meeting(7001)->status, "FINISHED");

    expireToken();
    // httpFailed comes before the answer to the command, and the failed command does not ask to go
    // forward.
    EXPECT_EQ(run([&] { cloud->asyncControlConference(7001, "lock"); }),
        (std::vector<std::string> { "httpFailed 1010", "didControlOnConference 1010 stay" }));
    // The participant command reports the status too.
    EXPECT_EQ(run([&] { cloud->asyncControlConferenceParticipant("x", 7001, "mute"); }),
        (std::vector<std::string> { "httpFailed 401", "httpFailed 1010", "didControlConferenceParticipant 1010" }));
}

TEST_F(MeetingsCommands, ParticipantsOfARunningMeeting)
{
    // The participant list is asked for by the meeting's number, whereas control, invitation and
    // removal use its id.
    const std::string number = std::to_string(numberOf(7001));
    EXPECT_EQ(run([&] { cloud->asyncFetchMcsParticipants(number, true); }),
        (std::vector<std::string> { "didFetchMcsParticipant 4" }));
    auto list = cloud->fetchMcsParticipants(number);
    ASSERT_TRUE(list && list->size() == 4);
    EXPECT_EQ((*list)[0]->name(), "王芳");
    EXPECT_TRUE((*list)[0]->videoMode());
    EXPECT_EQ((*list)[0]->imageURL(), "https://" + server->address() + "/userFiles/avatar/1001.jpg?v=" + session);
    EXPECT_EQ((*list)[3]->name(), "前台");
    // The flag only chooses the callback: true answers didFetchMcsParticipant, false
    // didFetchMcsPartNumbers, with the same four people.
    EXPECT_EQ(run([&] { cloud->asyncFetchMcsParticipants(number, false); }),
        (std::vector<std::string> { "didFetchMcsPartNumbers 4" }));
    EXPECT_EQ(run([&] { cloud->asyncFetchMcsParticipants(std::to_string(numberOf(7002)), true); }),
        (std::vector<std::string> { "didFetchMcsParticipant <none>" }))
        << "an empty list is none";

    // Invite, mute and remove; a participant id is a text of the path.
    EXPECT_EQ(cloud->inviteParticipants(7001, { { "userIds", { 1011 } } }), std::nullopt);
    // Four people plus the one just invited make five.
    list = cloud->fetchMcsParticipants(number);
    ASSERT_TRUE(list && list->size() == 5);
    // This is a copy taken after the invitation, so its last entry is the newcomer, whose id is
    // used for muting and for removal.
    auto people = server->state().meeting(7001)->participants;
    EXPECT_EQ(cloud->controlConferenceParticipant(people.back().id, 7001, "mute"), std::nullopt);
    EXPECT_TRUE(server->state().meeting(7001)->participants.back().muted);
    EXPECT_EQ(cloud->removePart(7001, people.back().id), std::nullopt);
    EXPECT_EQ(server->state().meeting(7001)->participants.size(), 4u);
    // The slash and the space are escaped, which keeps the id one piece of the path: a/b c becomes
    // a%2Fb%20c. Unescaped, the slash would split it and address another resource.
    EXPECT_TRUE(cloud->controlConferenceParticipant("a/b c", 7001, "mute").has_value());
    EXPECT_NE(server->requests().back().target.find("/participants/a%2Fb%20c/control/mute?"), std::string::npos);
    // A piece of dots stays a piece: it never steps up to the meeting (".." and
    // "terminate" would end it) or to the meetings.
    EXPECT_TRUE(cloud->controlConferenceParticipant("..", 7001, "terminate").has_value());
    EXPECT_NE(server->requests().back().target.find("/participants/%2E%2E/control/terminate?"), std::string::npos);
    EXPECT_EQ(server->state().meeting(7001)->status, "ONGOING");
    EXPECT_FALSE(cloud->fetchMcsParticipants("1/2"));
    EXPECT_NE(server->requests().back().target.find("/meetings/1%2F2/simpleparticipants?"), std::string::npos);
    EXPECT_FALSE(cloud->fetchMcsParticipants(".."));
    EXPECT_NE(server->requests().back().target.find("/meetings/%2E%2E/simpleparticipants?"), std::string::npos);
    settle(); // their httpFailed
    // 7003 is finished, so the invitation is refused with a text; the running 7001 below accepts
    // its contact and answers none.
    EXPECT_EQ(run([&] {
        cloud->asyncAddPart(7003, { { "userIds", { 1011 } } });
    }),
        (std::vector<std::string> { "didControlConferenceParticipant The meeting is not in progress." }));
    EXPECT_EQ(run([&] {
        cloud->asyncAddContact(7001, { { "contactIds", { 5004 } } });
    }),
        (std::vector<std::string> { "didControlConferenceParticipant <none>" }));

    // With the server kind "KSV" nothing is asked and nothing answers.
    auto info = cloud->currentLoginInfo();
    info->setAppServerType("KSV");
    cloud->setCurrentLoginInfo(info);
    // Earlier requests are dropped so that an empty record proves this call sent nothing.
    server->clearRequests();
    // Callers must not wait for an answer here, as neither callback comes, not even with none.
    EXPECT_TRUE(run([&] { cloud->asyncFetchMcsParticipants(number, true); }).empty());
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(MeetingsCommands, RefreshAutoJoinConfReachesTheOtherListenersOnce)
{
    // The client listens to itself while it chooses the SIP server.
    cloud->addDelegate(cloud);
    EXPECT_EQ(run([&] { cloud->refreshAutoJoinConf(); }), (std::vector<std::string> { "refreshAutoJoinConf" }));
    // Running the loop a little longer gives a second, late callback the chance to show itself
    // before the count is checked.
    foundation::RunLoop::main().runFor(0.05);
    EXPECT_EQ(meetings->count(), 1u);
    // Undoes the registration above, so the client does not go on receiving its own callbacks.
    cloud->removeDelegate(cloud.get());
}

} // namespace
