/*
 * Drives the meeting routes of a running emulator over its REST interface: fetching with a change
 * cursor, scheduling, changing, cancelling, controlling a running meeting, and large generated
 * data. Tests change meetings through a route or directly in emu.state(), then read them back
 * through the other side. The cursor links the calls: a client keeps the greatest lastModifiedTime
 * it has seen and gets back what changed strictly after it, while 0 asks for everything that isn't
 * deleted. Many checks name ids from the default seed, so changing that seed means changing these
 * tests.
 */
#include "Rest.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace emulator;
using emulator::test::Answer;
using emulator::test::json;
using emulator::test::Rest;

namespace {

// Two accounts are signed in so that permissions can be tested from both sides: wang owns the
// meetings being changed, and lena tries the same calls as someone else.
class MeetingRoutes : public ::testing::Test {
protected:
    void SetUp() override
    {
        emu.start();
        wang = rest.signIn("wangfang", "Fenwa#2024");
        lena = rest.signIn("lena.berg", "Fenwa#2024");
        // A fatal failure in SetUp keeps the test body from running, so a broken login shows up
        // here and not as a string of refused requests.
        ASSERT_FALSE(wang.empty() || lena.empty());
    }

    // An empty token means wang's; fetches for another account pass their own.
    Answer fetch(int64_t cursor, const std::string& token = "")
    {
        return rest.get("meetings?token=" + (token.empty() ? wang : token)
            + "&lastModifiedTime=" + std::to_string(cursor) + "&joinMode=MERTA");
    }
    // Keyed by id, so that checks don't depend on the order of the answer. Entries with the same
    // id would collapse into the last one.
    static std::map<int64_t, json> byId(const json& list)
    {
        std::map<int64_t, json> out;
        for (const auto& m : list)
            out[m["id"].get<int64_t>()] = m;
        return out;
    }
    // Gives the next cursor. An empty list yields 0, which as a cursor would ask for a full fetch.
    static int64_t newest(const json& list)
    {
        int64_t most = 0;
        for (const auto& m : list)
            most = std::max(most, m["lastModifiedTime"].get<int64_t>());
        return most;
    }
    // Keeps the order of the list, so comparing the result also checks the order. A value sent as
    // text makes get<int64_t>() throw, so the ids are shown to be numbers too.
    static std::vector<int64_t> field(const json& list, const char* key)
    {
        std::vector<int64_t> out;
        for (const auto& item : list)
            out.push_back(item[key].get<int64_t>());
        return out;
    }

    // Declared before rest, since members are built in order of declaration and rest is made from
    // emu.
    Emulator emu;
    Rest rest { emu };
    std::string wang, lena;
};

TEST_F(MeetingRoutes, FullFetchAnswersTheCompanysMeetingsInEveryState)
{
    auto answer = fetch(0);
    ASSERT_EQ(answer.status, 200);
    auto meetings = byId(answer.body);
    // The map hands out its keys in ascending order, so the list can be compared whole.
    std::vector<int64_t> ids;
    for (const auto& [id, m] : meetings)
        ids.push_back(id);
    // The account is not invited to 7005 and 7006: the server answers them all the same.
    EXPECT_EQ(ids, (std::vector<int64_t> { 7001, 7002, 7003, 7004, 7005, 7006, 7007, 7008, 7009, 7010 }));

    std::map<int64_t, std::string> statuses;
    for (const auto& [id, m] : meetings)
        statuses[id] = m["status"];
    EXPECT_EQ(statuses[7001], "ONGOING");
    EXPECT_EQ(statuses[7002], "APPROVED");
    EXPECT_EQ(statuses[7003], "FINISHED");

    const json& own = meetings[7001];
    // Comparing the whole object also catches a field that is missing or one too many.
    EXPECT_EQ(own["applicant"],
        json({ { "id", 1001 }, { "name", "wangfang" }, { "displayName", "王芳" }, { "imageURL", "" } }));
    // A contact has its own id besides that of the user it stands for: contact 5001 is user 1002,
    // 5002 is 1003, and so on in the same positions.
    EXPECT_EQ(field(own["contacts"], "id"), (std::vector<int64_t> { 5001, 5002, 5003, 5006 }));
    EXPECT_EQ(field(own["contacts"], "userId"), (std::vector<int64_t> { 1002, 1003, 1006, 1009 }));
    EXPECT_EQ(own["confPassword"], "1234");
    EXPECT_EQ(own["confType"], "MERTA");
    EXPECT_GT(own["numericId"].get<int64_t>(), 0);
    EXPECT_LE(own["startTime"].get<int64_t>(), emu.state().now());

    // Invited through Lena's contacts; in two rooms.
    EXPECT_EQ(field(meetings[7002]["contacts"], "userId")[0], 1001);
    EXPECT_EQ(meetings[7002]["endpoints"][0]["name"], "Room 1");
    EXPECT_EQ(meetings[7002]["endpoints"][1]["name"], "Room 2");
    // Traditional meetings invite users: wangfang is among 7004's, only among 7005's contacts.
    EXPECT_EQ(meetings[7004]["confType"], "TRADITIONAL");
    EXPECT_EQ(field(meetings[7004]["users"], "id"), (std::vector<int64_t> { 1001, 1003, 1010 }));
    EXPECT_EQ(meetings[7004]["users"][0]["displayName"], "王芳");
    EXPECT_EQ(field(meetings[7005]["contacts"], "userId"), (std::vector<int64_t> { 1001 }));
    EXPECT_EQ(field(meetings[7005]["users"], "id"), (std::vector<int64_t> { 1002, 1012 }));
    for (const auto& c : meetings[7006]["contacts"])
        EXPECT_NE(c["userId"], 1001);
    EXPECT_EQ(meetings[7007]["numericId"], 8201234);
    // A user without a display name is sent with an empty one; the server doesn't put the login
    // name in its place.
    EXPECT_EQ(meetings[7010]["applicant"]["displayName"], "");
    EXPECT_EQ(meetings[7010]["applicant"]["name"], "li");

    // Another company's account sees none of them.
    User outsider;
    // User and account share the id 2001. The company number is what sets this user apart from the
    // seeded ones.
    outsider.id = 2001;
    outsider.name = "outsider";
    outsider.company = 2;
    emu.state().addUser(outsider);
    Account account;
    account.id = 2001;
    account.account = "outsider";
    account.passwordSha1 = State::passwordDigest("pw");
    emu.state().addAccount(account);
    // Having nothing to see is a normal answer with an empty list, not an error.
    EXPECT_EQ(fetch(0, rest.signIn("outsider", "pw")).body, json::array());

    EXPECT_EQ(rest.get("meetings?token=" + wang + "&lastModifiedTime=0&joinMode=OTHER").code(), 4000);
    EXPECT_EQ(rest.get("meetings?token=" + wang + "&lastModifiedTime=soon").code(), 4000);
    EXPECT_EQ(rest.get("meetings?token=" + wang).body.size(), 10u); // no cursor: a full fetch
}

TEST_F(MeetingRoutes, CursorReportsChangedFinishedAndDeletedMeetingsWithTheirTimes)
{
    auto full = fetch(0);
    // The newest time already seen serves as cursor, so a fetch right after it finds nothing new.
    int64_t cursor = newest(full.body);
    EXPECT_EQ(fetch(cursor).body, json::array());

    // Pinning the clock a minute past the newest change gives the three changes exact times: t, t
    // + 10 and t + 20. Without it they could be compared only roughly.
    int64_t t = cursor + 60000;
    emu.state().setNow(t);
    ASSERT_TRUE(emu.state().updateMeeting(7002, [](Meeting& m) { m.name = "Design review (moved)"; }));
    emu.state().setNow(t + 10);
    ASSERT_TRUE(emu.state().finishMeeting(7001));
    emu.state().setNow(t + 20);
    ASSERT_TRUE(emu.state().deleteMeeting(7006));
    EXPECT_FALSE(emu.state().finishMeeting(424242));

    auto changes = fetch(cursor);
    ASSERT_EQ(changes.status, 200);
    auto changed = byId(changes.body);
    ASSERT_EQ(changed.size(), 3u);
    EXPECT_EQ(changed[7002]["lastModifiedTime"], t);
    EXPECT_EQ(changed[7002]["name"], "Design review (moved)");
    EXPECT_EQ(changed[7001]["lastModifiedTime"], t + 10);
    EXPECT_EQ(changed[7001]["status"], "FINISHED");
    EXPECT_EQ(changed[7006]["lastModifiedTime"], t + 20);
    EXPECT_EQ(changed[7006]["status"], "DELETED");
    EXPECT_FALSE(changed[7006]["contacts"].empty()); // its invitees come with it
    EXPECT_EQ(newest(changes.body), t + 20);

    // Strictly after the cursor.
    EXPECT_EQ(field(fetch(t + 10).body, "id"), (std::vector<int64_t> { 7006 }));
    EXPECT_EQ(fetch(t + 20).body, json::array());
    // A full fetch leaves the cancelled meeting out and keeps the finished one.
    auto again = byId(fetch(0).body);
    EXPECT_FALSE(again.count(7006));
    EXPECT_EQ(again[7001]["status"], "FINISHED");

    // On the real clock, changes in the same millisecond still get later times.
    emu.state().setNow(0);
    emu.state().updateMeeting(7009, [](Meeting&) {});
    emu.state().updateMeeting(7010, [](Meeting&) {});
    auto later = byId(fetch(t + 20).body);
    ASSERT_EQ(later.size(), 2u);
    EXPECT_GT(later[7010]["lastModifiedTime"].get<int64_t>(), later[7009]["lastModifiedTime"].get<int64_t>());
}

TEST_F(MeetingRoutes, ScheduleChangeAndCancel)
{
    // Taken before anything is created, so that the fetch further down reports the new meeting
    // alone.
    int64_t cursor = newest(fetch(0).body);
    int64_t tomorrow = emu.state().now() + 24 * 3600 * 1000;
    // Numbers and ids go out as text here and come back as JSON numbers in the reply.
    json body = { { "name", "设计评审 & demo" }, { "startTime", std::to_string(tomorrow) }, { "duration", "3600000" },
        { "groupId", "0" }, { "confType", "MERTA" }, { "layout", "0X0" }, { "contactIds", { "5002", "5006" } },
        { "endpointIds", json::array() }, { "confPassword", "" }, { "remarks", "带上原型" } };
    auto made = rest.post("meetings?token=" + wang, body);
    ASSERT_EQ(made.status, 201) << made.raw;
    int64_t id = made.body["id"];
    EXPECT_GT(made.body["numericId"].get<int64_t>(), 0);
    EXPECT_EQ(made.body["status"], "APPROVED");
    EXPECT_EQ(made.body["startTime"], tomorrow);
    EXPECT_EQ(made.body["duration"], 3600000);
    EXPECT_EQ(made.body["confPassword"], "");
    EXPECT_EQ(made.body["applicant"]["id"], 1001);
    EXPECT_EQ(field(made.body["contacts"], "id"), (std::vector<int64_t> { 5002, 5006 }));
    EXPECT_EQ(field(made.body["users"], "id"), (std::vector<int64_t> { 1003, 1009 })); // the contacts' users
    auto changes = fetch(cursor);
    ASSERT_EQ(changes.body.size(), 1u);
    EXPECT_EQ(changes.body[0]["id"], id);

    json now = body;
    // A start time that has been reached makes the new meeting ONGOING at once, where tomorrow's
    // was APPROVED.
    now["startTime"] = std::to_string(emu.state().now());
    now.erase("contactIds");
    now.erase("confPassword");
    auto started = rest.post("meetings?token=" + wang, now);
    EXPECT_EQ(started.body["status"], "ONGOING");
    EXPECT_EQ(started.body["contacts"], json::array());
    EXPECT_NE(started.body["numericId"], made.body["numericId"]);
    now["startTime"] = "0"; // at once
    auto atOnce = rest.post("meetings?token=" + wang, now);
    ASSERT_EQ(atOnce.status, 201) << atOnce.raw;
    EXPECT_EQ(atOnce.body["status"], "ONGOING");
    // tomorrow was "now" plus 86,400,000 ms, so the right side is that earlier "now" minus 1. The
    // start must therefore lie between the beginning of the test and the present, not at the 0
    // that was sent.
    EXPECT_GT(atOnce.body["startTime"].get<int64_t>(), tomorrow - 24 * 3600 * 1000 - 1);
    EXPECT_LE(atOnce.body["startTime"].get<int64_t>(), emu.state().now());

    // Each entry changes one field of a body that was accepted above, so the refusal can come from
    // that field alone.
    struct Refusal {
        const char* what;
        json change;
        int code;
    } refusals[] = {
        { "another account's contact", { { "contactIds", { "5015" } } }, 4000 },
        { "another account's group", { { "groupId", "304" } }, 4000 },
        { "no such room", { { "endpointIds", { 9 } } }, 4000 },
        { "over before now", { { "startTime", "1000" } }, 4000 },
        { "a type the server has not", { { "confType", "WEBINAR" } }, 4000 },
        { "no name", { { "name", "" } }, 4000 },
        { "a duration of words", { { "duration", "an hour" } }, 4000 },
    };
    for (const auto& r : refusals) {
        // A new copy for each round, as update() overwrites fields and would otherwise pile up the
        // faults.
        json bad = body;
        bad.update(r.change);
        EXPECT_EQ(rest.post("meetings?token=" + wang, bad).code(), r.code) << r.what;
    }

    body["name"] = "设计评审 (改)";
    body["contactIds"] = { "5001" };
    // The meeting is wang's, so lena gets 4003 although she is signed in and the body is valid.
    EXPECT_EQ(rest.put("meetings/" + std::to_string(id) + "?token=" + lena, body).code(), 4003);
    auto changed = rest.put("meetings/" + std::to_string(id) + "?token=" + wang, body);
    ASSERT_EQ(changed.status, 200);
    EXPECT_EQ(changed.body["name"], "设计评审 (改)");
    // Changing a meeting keeps its number; only a new meeting gets another.
    EXPECT_EQ(changed.body["numericId"], made.body["numericId"]);
    EXPECT_GT(changed.body["lastModifiedTime"].get<int64_t>(), made.body["lastModifiedTime"].get<int64_t>());
    EXPECT_EQ(rest.put("meetings/7003?token=" + wang, body).code(), 4009); // finished
    EXPECT_EQ(rest.put("meetings/424242?token=" + wang, body).code(), 4004);

    EXPECT_EQ(rest.del("meetings/" + std::to_string(id) + "?token=" + lena).code(), 4003);
    EXPECT_EQ(rest.del("meetings/" + std::to_string(id) + "?token=" + wang).body, json({ { "result", "ok" } }));
    // To the routes a cancelled meeting no longer exists, hence 4004, yet a fetch from an older
    // cursor still reports it as DELETED so that clients can drop it.
    EXPECT_EQ(rest.del("meetings/" + std::to_string(id) + "?token=" + wang).code(), 4004);
    auto cancelled = byId(fetch(changed.body["lastModifiedTime"].get<int64_t>()).body);
    EXPECT_EQ(cancelled[id]["status"], "DELETED");
}

TEST_F(MeetingRoutes, ControlAndParticipantsOfARunningMeeting)
{
    // This route takes the meeting's numericId, whereas the control routes below take its id. The
    // lookup in the state turns one into the other and needs a meeting that exists.
    auto participants = [&](int64_t meeting) {
        return rest.get("meetings/" + std::to_string(emu.state().meeting(meeting)->numericId)
            + "/simpleparticipants?token=" + wang);
    };
    auto list = participants(7001);
    ASSERT_EQ(list.status, 200);
    ASSERT_EQ(list.body.size(), 4u);
    EXPECT_EQ(list.body[0]["userId"], 1001);
    EXPECT_EQ(list.body[0]["name"], "王芳");
    // A participant with a name but no user has userId 0.
    EXPECT_EQ(list.body[3]["userId"], 0);
    EXPECT_EQ(list.body[3]["name"], "前台");
    EXPECT_EQ(participants(7007).body, json::array()); // not running
    EXPECT_EQ(rest.get("meetings/9999999/simpleparticipants?token=" + wang).code(), 4004);

    const std::string base = "meetings/7001";
    // People can be called as users, as contacts or by a bare number. The 4 already there become
    // 7, and the number comes last with itself as its name. Ids are taken as numbers or as text.
    auto call = rest.post(base + "/participants?token=" + wang,
        { { "userIds", { 1010 } }, { "contactIds", { "5007" } }, { "callNumbers", { "+8613912345678" } } });
    EXPECT_EQ(call.body, json({ { "result", "ok" } }));
    list = participants(7001);
    ASSERT_EQ(list.body.size(), 7u);
    EXPECT_EQ(list.body[6]["name"], "+8613912345678");
    EXPECT_EQ(rest.post(base + "/participants?token=" + wang, json::object()).code(), 4000);
    EXPECT_EQ(rest.post(base + "/participants?token=" + wang, { { "contactIds", { 5015 } } }).code(), 4000);

    // Copied out, because the id is still needed after the participant has been removed.
    std::string part = list.body[1]["id"];
    EXPECT_EQ(rest.put(base + "/participants/" + Rest::encode(part) + "/control/mute?token=" + wang).status, 200);
    EXPECT_TRUE(participants(7001).body[1]["audioMuted"].get<bool>());
    EXPECT_EQ(rest.put(base + "/participants/" + part + "/control/remove?token=" + wang).status, 200);
    EXPECT_EQ(participants(7001).body.size(), 6u);
    EXPECT_EQ(rest.put(base + "/participants/" + part + "/control/mute?token=" + wang).code(), 4004);
    // The participant is already gone, yet the answer is 4000 and not 4004: the control's name is
    // checked before the participant is looked up.
    EXPECT_EQ(rest.put(base + "/participants/" + part + "/control/dance?token=" + wang).code(), 4000);

    EXPECT_EQ(rest.put(base + "/control/muteAll?token=" + wang).status, 200);
    for (const auto& p : participants(7001).body)
        EXPECT_TRUE(p["audioMuted"].get<bool>());
    // Control names are case-sensitive. The meeting goes on, as the terminate at the end needs it.
    EXPECT_EQ(rest.put(base + "/control/Terminate?token=" + wang).code(), 4000);
    EXPECT_EQ(rest.put(base + "/control/?token=" + wang).status, 404); // an empty type names no control
    // Two different refusals: 4003 for a meeting of someone else, 4009 for an own meeting in the
    // wrong state.
    EXPECT_EQ(rest.put("meetings/7008/control/terminate?token=" + wang).code(), 4003); // Lena's
    EXPECT_EQ(rest.put("meetings/7007/control/lock?token=" + wang).code(), 4009); // not running

    // An invitation adds invitees (a change the next fetch reports) and calls them while it runs.
    int64_t before = emu.state().meeting(7007)->lastModifiedTime;
    EXPECT_EQ(rest.post("meetings/7007/inviteParticipants?token=" + wang, { { "userIds", { "1020" } } }).status, 200);
    // A copy of the meeting, so the checks below look at one moment. 7007 isn't running, so the
    // invited user joins the list of invitees but nobody is called.
    auto invited = *emu.state().meeting(7007);
    EXPECT_EQ(invited.userIds.back(), 1020);
    EXPECT_GT(invited.lastModifiedTime, before);
    EXPECT_TRUE(invited.participants.empty());
    EXPECT_EQ(rest.post("meetings/7009/inviteParticipants?token=" + wang, { { "userIds", { 1020 } } }).code(), 4003);

    auto ended = rest.put(base + "/control/terminate?token=" + wang, { { "reason", "done" } });
    EXPECT_EQ(ended.body, json({ { "result", "ok" } }));
    // Ending the meeting also empties its participant list, and later control or call requests are
    // refused with 4009.
    EXPECT_EQ(emu.state().meeting(7001)->status, "FINISHED");
    EXPECT_EQ(participants(7001).body, json::array());
    EXPECT_EQ(rest.put(base + "/control/terminate?token=" + wang).code(), 4009);
    EXPECT_EQ(rest.post(base + "/participants?token=" + wang, { { "userIds", { 1010 } } }).code(), 4009);
}

// Uses TEST and not the fixture, because the data is generated before the emulator starts serving.
TEST(EmulatorBulkSeed, GeneratedUsersAndMeetingsComeThroughTheRoutes)
{
    Emulator emu;
    auto users = emu.state().seedUsers(700);
    ASSERT_EQ(users.size(), 700u);
    // 600 meetings with five contacts and five users each, which the loop below confirms for every
    // one.
    auto meetings = emu.state().seedMeetings(600, 5, 5);
    ASSERT_EQ(meetings.size(), 600u);
    emu.start();
    Rest rest(emu);
    std::string token = rest.signIn("wangfang", "Fenwa#2024");

    auto directory = rest.get("users?token=" + token);
    ASSERT_EQ(directory.status, 200);
    EXPECT_EQ(directory.body.size(), 130u + 700u);
    // insert() reports false for a name already present, so generated names must differ from each
    // other and from the seeded ones.
    std::set<std::string> names;
    for (const auto& u : directory.body)
        EXPECT_TRUE(names.insert(u["name"].get<std::string>()).second) << u["name"];

    auto answer = rest.get("meetings?token=" + token + "&lastModifiedTime=0&joinMode=MERTA");
    // The ten seeded meetings plus the 600 generated ones.
    ASSERT_EQ(answer.body.size(), 610u);
    int64_t previous = 0;
    for (const auto& m : answer.body) {
        // Generated ids start at meetings.front(); smaller ones belong to the default seed and
        // have other invitees and times.
        if (m["id"].get<int64_t>() < meetings.front())
            continue;
        EXPECT_EQ(m["contacts"].size(), 5u);
        EXPECT_EQ(m["users"].size(), 5u);
        EXPECT_EQ(m["applicant"]["id"], 1001);
        // Times must rise strictly from one generated meeting to the next, though they were made
        // in quick succession. Afterwards previous holds the newest of them and serves as the
        // cursor below.
        EXPECT_GT(m["lastModifiedTime"].get<int64_t>(), previous);
        previous = m["lastModifiedTime"];
    }
    // Fifty changes: the incremental fetch answers those fifty only.
    for (size_t i = 0; i < 50; ++i)
        emu.state().updateMeeting(meetings[i * 7], [](Meeting& m) { m.remarks = "changed"; });
    auto changes = rest.get("meetings?token=" + token + "&lastModifiedTime=" + std::to_string(previous));
    EXPECT_EQ(changes.body.size(), 50u);
}

} // namespace
