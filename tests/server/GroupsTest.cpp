/*
 * Exercises the group calls of the cloud client: listing, details, renaming, dissolving, and
 * adding or removing members. The tests check three sides of a call: the request the server
 * recorded, the group state it holds afterwards, and the callbacks the listener wrote down.
 * Successful member changes also make the client fetch the group list again, which is measured by
 * counting list requests. Reading groups back through serverGroup is such a request as well, so
 * the order of counting and reading matters.
 */
#include "DirectoryFixture.h"

#include "components/Conference.h"

#include <chrono>

using emulator::ScriptedReply;
using json = nlohmann::json;
using namespace std::chrono_literals;

namespace {

class GroupsTest : public fenwa::test::DirectoryFixture {
protected:
    void SetUp() override
    {
        DirectoryFixture::SetUp();
        // Signs in after the base setup, because the sign-in needs the server and client it
        // prepares. Each test thus starts with a stored row and no held record.
        signIn(false);
    }
    // Builds a group with nothing but an id, which is enough for the calls that only address a
    // group.
    static std::shared_ptr<Group> group(int64_t id)
    {
        auto g = std::make_shared<Group>();
        g->setGroupId(id);
        return g;
    }
    static std::vector<int64_t> memberIds(const Group& g)
    {
        std::vector<int64_t> out;
        for (const auto& c : g.contacts().models<Contact>())
            out.push_back(c->contactId());
        return out;
    }
    // None and an empty list both become an empty vector, so a test that must tell them apart
    // checks the optional itself.
    static std::vector<int64_t> idsOf(const ModelsOrNone<Contact>& contacts)
    {
        std::vector<int64_t> out;
        for (const auto& c : contacts.value_or(std::vector<std::shared_ptr<Contact>> {}))
            out.push_back(c->contactId());
        return out;
    }
    // Fetches the list on each call, so the result reflects the server's present state. It also
    // raises groupListFetches by one and gives null if the id is not listed.
    std::shared_ptr<Group> serverGroup(int64_t id)
    {
        for (const auto& g : cloud->getGroups().value_or(std::vector<std::shared_ptr<Group>> {}))
            if (g->groupId() == id)
                return g;
        return nullptr;
    }
    static std::shared_ptr<MultiSelectItem> item(int64_t id)
    {
        auto i = std::make_shared<MultiSelectItem>();
        i->setItemId(id);
        return i;
    }
    // Counts requests for the list itself. The tests expect a rise of exactly 1 after a member
    // change, so requests to longer paths such as /groups/301/contacts must not be included.
    size_t groupListFetches() const { return server->requests("/api/rest/v2.0/groups").size(); }
};

TEST_F(GroupsTest, TheGroupsComeInTheServersOrderWithTheirMembersAsContacts)
{
    auto groups = cloud->getGroups();
    ASSERT_TRUE(groups);
    ASSERT_EQ(groups->size(), 3u);
    EXPECT_EQ((*groups)[0]->groupId(), 301);
    EXPECT_EQ((*groups)[0]->name(), "产品组");
    EXPECT_EQ((*groups)[0]->ownerId(), 1001);
    EXPECT_EQ(memberIds(*(*groups)[0]), (std::vector<int64_t> { 5002, 5003, 5006, 5007 }));
    EXPECT_EQ((*groups)[1]->name(), "Design team");
    // 5014 is a number outside the directory (no user): left out of the group.
    EXPECT_EQ(memberIds(*(*groups)[2]), (std::vector<int64_t> { 5004 }));
    auto member = (*groups)[0]->contacts().models<Contact>().at(0);
    EXPECT_GT(member->userId(), 0);
    EXPECT_FALSE(member->name().empty());

    EXPECT_EQ(run([&] { cloud->asyncGetGroups(); }, 1), (std::vector<std::string> { "didGetGroups 301 302 303" }));

    // The group details keep every member.
    EXPECT_EQ(idsOf(cloud->getGroupById(*group(303))), (std::vector<int64_t> { 5004, 5014 }));
}

TEST_F(GroupsTest, MembersWithoutADirectoryUserOrNullAreLeftOutOfTheListButNotOfTheDetails)
{
    // Of the five members, only 1 and 4 have a positive userId, so the list keeps these two. The
    // details keep all five in order, and the null one appears with contact id 0.
    const json members = json::array({ { { "id", 1 }, { "userId", 1002 }, { "name", "Lena Berg" } },
        { { "id", 2 }, { "userId", 0 }, { "name", "前台" } }, nullptr, { { "id", 3 }, { "userId", -4 } },
        { { "id", 4 }, { "userId", 1003 }, { "name", "张伟" } } });
    server->script("GET", "/api/rest/v2.0/groups",
        { 200, json::array({ { { "id", 9 }, { "name", "Mixed" }, { "contacts", members } }, "not a group" }).dump() });
    server->script("GET", "/api/rest/v2.0/groups/9", { 200, json { { "id", 9 }, { "contacts", members } }.dump() });

    auto groups = cloud->getGroups();
    ASSERT_TRUE(groups);
    // The reply also holds the text "not a group", which is skipped without spoiling the group
    // beside it.
    ASSERT_EQ(groups->size(), 1u);
    EXPECT_EQ(memberIds(*groups->at(0)), (std::vector<int64_t> { 1, 4 }));

    auto details = cloud->getGroupById(*group(9));
    ASSERT_TRUE(details);
    EXPECT_EQ(idsOf(details), (std::vector<int64_t> { 1, 2, 0, 3, 4 })) << "the null member as an empty record";
}

TEST_F(GroupsTest, FailedAndEmptyGroupAnswers)
{
    struct Row {
        const char* label;
        ScriptedReply reply;
        double wait;
        bool expectList; // an empty list rather than none
        std::vector<std::string> calls;
    };
    // The first row delays its reply by 2 seconds against a wait of 0.3, so it times out. The 401
    // row expects two reports, first the HTTP status and then the errorCode 1010 from the body.
    const std::vector<Row> rows = {
        { "no answer within the wait", { 200, "[]", "application/json", 2s }, 0.3, true,
            { "httpFailed 0", "didGetGroups" } },
        { "500", { 500, R"({"errorInfo":"down"})" }, 5, false, { "httpFailed 500", "didGetGroups <none>" } },
        { "token no longer valid", { 401, R"({"errorCode":1010,"errorInfo":"token"})" }, 5, false,
            { "httpFailed 401", "httpFailed 1010", "didGetGroups <none>" } },
        { "an empty list", { 200, "[]" }, 5, false, { "didGetGroups <none>" } },
        { "no list", { 200, R"({"result":"ok"})" }, 5, false, { "didGetGroups <none>" } },
        { "contacts nested 30,000 deep",
            { 200, R"([{"id":1,"name":"g","contacts":)" + std::string(30'000, '[') + std::string(30'000, ']') + "}]" },
            5, true, { "httpFailed 0", "didGetGroups" } }, // refused whole, as no usable reply
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        server->script("GET", "/api/rest/v2.0/groups", row.reply);
        // Set for each row, because the short wait of the first would otherwise carry over to the
        // others.
        HttpUtil::setWait(row.wait);
        auto groups = cloud->getGroups();
        EXPECT_EQ(groups.has_value(), row.expectList);
        if (groups) {
            EXPECT_TRUE(groups->empty());
        }
        // The blocking call can report httpFailed too. Those events are let through first, so they
        // don't mix with the ones run collects for the async call.
        settle();
        EXPECT_EQ(run([&] { cloud->asyncGetGroups(); }, row.calls.size()), row.calls);
    }
}

TEST_F(GroupsTest, RenamingAGroupReachesTheServer)
{
    auto g = group(302);
    g->setName("Design & Research");
    // A message of none means success here; a text would be the server's reason for refusing.
    EXPECT_EQ(run([&] { cloud->asyncUpdateGroups(g); }, 1), (std::vector<std::string> { "didUpdateGroup <none>" }));
    EXPECT_EQ(serverGroup(302)->name(), "Design & Research");
    auto request = server->requests("/api/rest/v2.0/groups/302").back();
    EXPECT_EQ(request.method, "PUT");
    // The whole body is compared, so the request may carry the name only, without the id or the
    // members. The & must arrive unchanged.
    EXPECT_EQ(json::parse(request.body), (json { { "name", "Design & Research" } }));

    // The server's refusal comes back as its message.
    g->setName(" ");
    EXPECT_EQ(run([&] { cloud->asyncUpdateGroups(g); }, 2),
        (std::vector<std::string> { "httpFailed 400", "didUpdateGroup The group needs a name." }));
    // The refused blank name left the earlier rename in place on the server.
    EXPECT_EQ(serverGroup(302)->name(), "Design & Research");
}

TEST_F(GroupsTest, DissolvingAGroupRemovesItOnTheServer)
{
    EXPECT_EQ(run([&] { cloud->asyncDelGroup(301); }, 1), (std::vector<std::string> { "didDelGroup <none>" }));
    EXPECT_FALSE(serverGroup(301));
    // The seed has three groups for this account, and 301 is gone.
    EXPECT_EQ(cloud->getGroups()->size(), 2u);

    EXPECT_EQ(run([&] { cloud->asyncDelGroup(301); }, 2),
        (std::vector<std::string> { "httpFailed 404", "didDelGroup No such group." }));

    // A 2xx without "result" is still done as far as the caller can tell.
    server->script("DELETE", "/api/rest/v2.0/groups/{id}", { 200, "{}" });
    // None stands for success, although the reply holds no "result" to confirm it.
    EXPECT_EQ(cloud->delGroup(302), std::nullopt);
}

TEST_F(GroupsTest, AddingPickedContactsSendsTheirIdsAsTextAndRefreshesTheGroups)
{
    std::vector<std::shared_ptr<MultiSelectItem>> picked { item(5001), item(5004) };
    // Taken before the call, since the refresh it triggers is measured against this number.
    const size_t fetchesBefore = groupListFetches();
    EXPECT_EQ(run([&] { cloud->asyncAddContantsToGroup(nullptr, group(301), picked); }, 1),
        (std::vector<std::string> { "didAddContantsToGroup <none> 5001 5004" }));
    auto request = server->requests("/api/rest/v2.0/groups/301/contacts").back();
    EXPECT_EQ(json::parse(request.body), (json { { "contactIds", { "5001", "5004" } } }));
    EXPECT_EQ(groupListFetches(), fetchesBefore + 1) << "the groups are fetched again before the callback";
    // The new members follow the four existing ones in the order they were picked. This read is
    // itself a list fetch, which is why the count was compared before it.
    EXPECT_EQ(memberIds(*serverGroup(301)), (std::vector<int64_t> { 5002, 5003, 5006, 5007, 5001, 5004 }));

    // A contact of someone else: the server's message, no refresh.
    const size_t fetchesNow = groupListFetches();
    EXPECT_EQ(cloud->addContantsToGroup(nullptr, *group(301), { item(5015) }),
        std::optional<std::string>("5015 is not one of your contacts."));
    // A refused change must not cost another list fetch, so the count stays where it was just
    // before the call.
    EXPECT_EQ(groupListFetches(), fetchesNow);
}

TEST_F(GroupsTest, AConferencesContactIdsAreSentAsTheyAre)
{
    // The scripted success answers whatever ids are sent, so the test can look at the request body
    // alone.
    server->script("POST", "/api/rest/v2.0/groups/{id}/contacts", { 200, R"({"result":"ok"})" });
    auto conference = std::make_shared<Conference>();
    conference->setContactIds(json::array({ 7, "12" }));
    // With a conference given, its ids replace the picked items: 99 is not sent, and 7 stays a
    // number while "12" stays text.
    EXPECT_EQ(cloud->addContantsToGroup(conference, *group(302), { item(99) }), std::nullopt);
    EXPECT_EQ(json::parse(server->requests("/api/rest/v2.0/groups/302/contacts").back().body),
        (json { { "contactIds", { 7, "12" } } }));

    // Without a conference the ids come from the items, and each is turned into text, so 7 is sent
    // as "7".
    EXPECT_EQ(cloud->addContantsToGroup(nullptr, *group(302), { item(7), item(12) }), std::nullopt);
    EXPECT_EQ(json::parse(server->requests("/api/rest/v2.0/groups/302/contacts").back().body),
        (json { { "contactIds", { "7", "12" } } }));
}

TEST_F(GroupsTest, AddingWithAnEndedTokenReportsTwiceAndWithholdsTheCallback)
{
    server->state().revokeToken(session);
    // Both reports stem from one refused call: the HTTP status 401 and the errorCode 1010. The
    // listener gets no didAddContantsToGroup.
    EXPECT_EQ(run([&] { cloud->asyncAddContantsToGroup(nullptr, group(301), { item(5001) }); }, 2),
        (std::vector<std::string> { "httpFailed 401", "httpFailed 1010" }));
}

TEST_F(GroupsTest, RemovingAMemberReachesTheServerAndRefreshesTheGroups)
{
    const size_t fetchesBefore = groupListFetches();
    EXPECT_EQ(run([&] { cloud->asyncDelContactFromGroup(group(301), 5003); }, 1),
        (std::vector<std::string> { "didDelContactFromGroup <none>" }));
    // Compared before serverGroup is used below, as that would add a fetch of its own.
    EXPECT_EQ(groupListFetches(), fetchesBefore + 1);
    EXPECT_EQ(memberIds(*serverGroup(301)), (std::vector<int64_t> { 5002, 5006, 5007 }));

    // 5003 is no longer a member, so the same call is now refused and its callback carries the
    // server's text.
    EXPECT_EQ(run([&] { cloud->asyncDelContactFromGroup(group(301), 5003); }, 2),
        (std::vector<std::string> {
            "httpFailed 404", "didDelContactFromGroup The contact is not a member of the group." }));

    // The form with texts: each id stays one path segment.
    cloud->delContactGroup("301", "5002");
    EXPECT_EQ(memberIds(*serverGroup(301)), (std::vector<int64_t> { 5006, 5007 }));
    // Clears the earlier reports, so that the first text checked below belongs to the next call.
    events->clear();
    cloud->delContactGroup("301/contacts/5006", "x");
    settle();
    auto last = server->requests().back();
    // The slashes inside the first argument must be sent as %2F. Left as they are,
    // "301/contacts/5006" would split into three path segments and address something else.
    EXPECT_NE(last.target.find("groups/301%2Fcontacts%2F5006/contacts/x?"), std::string::npos) << last.target;
    EXPECT_EQ(memberIds(*serverGroup(301)), (std::vector<int64_t> { 5006, 5007 }));
    EXPECT_EQ(events->texts().at(0), "httpFailed 404");
}

TEST_F(GroupsTest, TheGroupDetailsReportOnlyATokenFailure)
{
    // A group that doesn't exist gives none, and so does the ended token further down; only the
    // reports differ.
    EXPECT_EQ(cloud->getGroupById(*group(999)), std::nullopt);
    settle();
    server->state().revokeToken(session);
    EXPECT_EQ(cloud->getGroupById(*group(301)), std::nullopt);
    settle();
    // Nothing was cleared between the two calls, so this list covers both: the unknown group
    // reported nothing, and the ended token reported 1010 without a separate 401.
    EXPECT_EQ(events->texts(), (std::vector<std::string> { "httpFailed 1010" }));
}

} // namespace
