/*
 * Drives the history list the way the app does, through row selection, posted notifications and
 * button events, and checks the rows it shows and the operations the engine records. A typical
 * test fills the engine's call log, shows the list, acts, lets queued work settle and then reads
 * the result. The log has to be set before the list is shown, or be followed by the update
 * notification, for the rows to reflect it. Recorded operations add up until they are cleared, so
 * tests with several rounds clear them in between.
 */
#include "HistoryFixture.h"

#include "components/PublicUtil.h"
#include "meetings/CallDetailVC.h"
#include "meetings/HistoryListViewController.h"
#include "server/CloudManager.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

#include "platform/foundation/Dispatch.h"

#include <cstdlib>
#include <set>
#include <ctime>

namespace {

using fenwa::test::HistoryFixture;

std::string text(const char* key) { return PublicUtil::multiLanguageString(key); }

class HistoryListTest : public HistoryFixture {
protected:
    // Asks the controller for the cell directly, without going through the table's own display.
    // The result is null when the row holds another kind of cell, such as the action row, so
    // callers assert on it before use.
    std::shared_ptr<HistoryCell> row(HistoryListViewController& list, int r)
    {
        return std::dynamic_pointer_cast<HistoryCell>(list.cellForRowAtIndexPath(*list.tableView(), ui::IndexPath::forRow(r, 0)));
    }
    // The peer number of each row; "-" for the action row.
    static std::vector<std::string> rows(const HistoryListViewController& list)
    {
        // The controller marks the action row with an empty group. That test must come first, as
        // front() on an empty group is undefined.
        std::vector<std::string> out;
        for (const auto& group : list.dateMutablearray())
            out.push_back(group.empty() ? "-" : CallLogGroups::peerNumber(group.front()->peer()));
        return out;
    }
    void select(HistoryListViewController& list, int r) { list.didSelectRowAtIndexPath(*list.tableView(), ui::IndexPath::forRow(r, 0)); }
    void post(const char* name)
    {
        // Handlers may leave work on the queues, so the settling belongs to the post: a check made
        // right after it would otherwise run too early.
        foundation::NotificationCenter::defaultCenter().post(name);
        settleAll();
    }
    std::vector<int64_t> removedIds() const
    {
        // Ids are listed in the order of the calls, and include all removals since the operations
        // were last cleared.
        std::vector<int64_t> out;
        for (const auto& op : operationsNamed("removeCallLog"))
            out.push_back(op.args["id"].get<int64_t>());
        return out;
    }
};

TEST_F(HistoryListTest, RowsShowTheFirstEntryWithTheirCountsAndIcons)
{
    // The log forms three groups: A has entries 0 and 2, B has 1, 3 and 4, C has 5 to 7. Each
    // starts with a different kind of call, outgoing, incoming and missed, which decides the icon
    // and which labels show.
    setLog({
        { "A@h", 0, 0, CallLogEntry::kConnected, CallLogEntry::kOutgoing }, // outgoing first, at time 0
        { "B@h" }, { "A@h", 5, 0, CallLogEntry::kMissed }, { "B@h" }, { "B@h" },
        { "C@h", 7, 0, CallLogEntry::kMissed }, { "C@h", 8, 0, CallLogEntry::kMissed }, { "C@h" },
    });
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    auto list = showList();
    EXPECT_EQ(rows(*list), (std::vector<std::string> { "A", "B", "C" }));
    // -1 means that no action row is open.
    EXPECT_EQ(list->indexPathRow(), -1);

    struct Expected {
        bool countShown;
        std::string count;
        const char* icon;
    };
    // A group led by a missed call counts its missed calls, so C shows 2 although it has three
    // entries, while B has none missed and shows its total of 3. A's label is hidden but still
    // filled with its one missed call, which is why the text is checked for it too.
    const Expected expected[] = {
        { false, text("call.note.missedLeft") + "1" + text("call.note.missedRight"), "call_outgoing_new.png" },
        { true, text("call.note.missedLeft") + "3" + text("call.note.Right"), "call_incoming_new.png" },
        { true, text("call.note.missedLeft") + "2" + text("call.note.missedRight"), "call_incoming_miss.png" },
    };
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        auto cell = row(*list, r);
        ASSERT_TRUE(cell);
        EXPECT_EQ(!cell->displayNameLabel()->isHidden(), expected[r].countShown);
        EXPECT_EQ(cell->userNameLabel()->isHidden(), !expected[r].countShown);
        EXPECT_EQ(cell->outGoingLabel()->isHidden(), expected[r].countShown);
        EXPECT_EQ(cell->displayNameLabel()->text(), expected[r].count);
        ASSERT_TRUE(cell->stateImage()->image());
        EXPECT_EQ(cell->stateImage()->image()->name(), expected[r].icon);
        EXPECT_EQ(cell->avatarImage()->image()->name(), "img_default.png");
    }
    // A start time of 0 shows the current time (the manual clock's 2023-11-14 22:13:20 UTC).
    EXPECT_EQ(row(*list, 0)->callTimeTxt()->text(), "11/14 22:13");
    EXPECT_EQ(list->heightForRowAtIndexPath(*list->tableView(), ui::IndexPath::forRow(0, 0)), 92.0);
}

TEST_F(HistoryListTest, TheLookupNamesTheRowItStartedForOnly)
{
    server->script("GET", "/api/rest/v2.0/users",
        { 200, R"([{"displayName":"Li Lei","imageURL":"/img/7.png"}])" });
    setLog({ { "8001@h" }, { "8002@h" } });
    auto list = showList();
    auto first = row(*list, 0);
    // The lookup answers asynchronously, so the name is waited for. The same cell object must be
    // kept, since it is the one the answer fills in.
    ASSERT_TRUE(pumpUntil([&] { return first->userNameLabel()->text() == "Li Lei"; }));
    EXPECT_EQ(first->outGoingLabel()->text(), "Li Lei");
    // A set, because asking for a cell again may start another lookup for the same number. What
    // matters is who was asked for, not how often.
    std::set<std::string> asked;
    for (const auto& request : server->requests("/api/rest/v2.0/users"))
        asked.insert(request.queryValue("userName"));
    EXPECT_EQ(asked, (std::set<std::string> { "8001", "8002" }));

    // A row given to another peer before its answer keeps the new peer's number: the slow
    // answer for 8001 comes last and is dropped.
    server->script("GET", "/api/rest/v2.0/users",
        { 200, R"([{"displayName":"Late"}])", "application/json", std::chrono::milliseconds(300) });
    const size_t before = server->requests("/api/rest/v2.0/users").size();
    auto cell = row(*list, 0);
    cell->setUserImgServer("", "", "8001");
    // The slow reply must already belong to the request for 8001 before the script changes.
    // Without this wait that request could get the empty list instead, and no late answer would
    // exist to be dropped.
    ASSERT_TRUE(pumpUntil([&] { return server->requests("/api/rest/v2.0/users").size() > before; }));
    server->script("GET", "/api/rest/v2.0/users", { 200, "[]" });
    cell->setUserImgServer("", "", "8002");
    // Waits until the slow answer has come in too. Checked earlier, the label would read 8002 even
    // if the late name were about to overwrite it.
    ASSERT_TRUE(pumpUntil([&] { return foundation::globalPendingCount() == 0; }));
    settleAll();
    EXPECT_EQ(cell->userNameLabel()->text(), "8002");
}

TEST_F(HistoryListTest, ATapOpensTheActionRowAndAnyNextTapOnlyClosesIt)
{
    setLog({ { "1@h" }, { "2@h" }, { "3@h" }, { "4@h" }, { "5@h" } });
    auto list = showList();
    select(*list, 2);
    // The action row goes in right below the tapped one, so a tap on row 2 puts it at index 3 and
    // moves "4" and "5" down by one. indexPathRow keeps the tapped row, not the action row.
    EXPECT_EQ(rows(*list), (std::vector<std::string> { "1", "2", "3", "-", "4", "5" }));
    EXPECT_EQ(list->indexPathRow(), 2);
    EXPECT_TRUE(std::dynamic_pointer_cast<AttachedCell>(
        list->cellForRowAtIndexPath(*list->tableView(), ui::IndexPath::forRow(3, 0))));
    // With the action row open, index 5 is the peer "5". The tap closes the open row and does not
    // open one for "5".
    select(*list, 5);
    EXPECT_EQ(rows(*list), (std::vector<std::string> { "1", "2", "3", "4", "5" }));
    select(*list, 3); // the action row itself closes too
    select(*list, 3);
    EXPECT_EQ(rows(*list), (std::vector<std::string> { "1", "2", "3", "4", "5" }));
}

TEST_F(HistoryListTest, ActionsReachThePeerTheyWereOpenedForAfterARebuild)
{
    // The fixture numbers entries by position, so A is 1, the first B is 2 and C is 4. The second
    // B gets no id, which leaves it without anything to remove it by.
    setLog({ { "A@h" }, { "B@h" }, { "B@h", 9, 0, CallLogEntry::kConnected, CallLogEntry::kIncoming, false, std::nullopt },
        { "C@h" } });
    auto list = showList();
    select(*list, 1); // B

    // A call ends: the log gains an entry at the top and the rows are rebuilt.
    setLog({ { "D@h", 1, 0, CallLogEntry::kConnected, CallLogEntry::kIncoming, false, 10 }, { "A@h" }, { "B@h" },
        { "B@h", 9, 0, CallLogEntry::kConnected, CallLogEntry::kIncoming, false, std::nullopt }, { "C@h" } });
    post(GlobalManager::kUpdateCallHistory);
    EXPECT_EQ(rows(*list), (std::vector<std::string> { "D", "A", "B", "C" }));

    // The rebuild has closed the action row and moved B from row 1 to row 2, yet the action still
    // has to find B by its peer. Going by the old row would hit A.
    post("deleteCell");
    // In the new log A is 2 and B is 3, because D takes up a position although it brings its own
    // id 10. The expected 3 therefore tells B from A, whose removal would show as 2.
    EXPECT_EQ(removedIds(), std::vector<int64_t> { 3 }) << "B's entry with an id; not A at the old row";
    EXPECT_EQ(rows(*list), (std::vector<std::string> { "D", "A", "B", "C" })) << "B's entry without an id stays";

    // The peer is gone altogether: a delete does nothing.
    setLog({ { "A@h" } });
    post(GlobalManager::kUpdateCallHistory);
    // Drops the removal recorded above, which would otherwise make the check for an empty list
    // fail.
    engine->clearOperations();
    post("deleteCell");
    EXPECT_TRUE(removedIds().empty());
}

TEST_F(HistoryListTest, TheActionRowCallsAndDetailsUseTheGroupsFirstEntry)
{
    // The second peer has a host, which shows the difference between the two actions: the call
    // dials the bare number 8001, while the details keep the full address.
    setLog({ { "A@h" }, { "8001@conf.example", 5, 30, CallLogEntry::kConnected, CallLogEntry::kOutgoing, true } });
    auto list = showList();
    select(*list, 1);
    // The tap was on row 1, so the action row is at index 2.
    auto action = std::dynamic_pointer_cast<AttachedCell>(list->cellForRowAtIndexPath(*list->tableView(), ui::IndexPath::forRow(2, 0)));
    ASSERT_TRUE(action);
    action->audioBtn()->sendActions(ui::ControlEvent::TouchUpInside);
    settleAll();
    auto dials = operationsNamed("dialOut");
    // An ASSERT, since the lines below read the first element.
    ASSERT_EQ(dials.size(), 1u);
    EXPECT_EQ(dials[0].args["number"], "8001");
    EXPECT_EQ(dials[0].args["video"], false);

    action->detailBtn()->sendActions(ui::ControlEvent::TouchUpInside);
    settleAll();
    // The top controller may be missing, so it is tested before shared_from_this is called on it.
    // The cast then gives null if another screen is on top, and the next line stops the test.
    auto detail = std::dynamic_pointer_cast<CallDetailVC>(navigation->topViewController() ? navigation->topViewController()->shared_from_this() : nullptr);
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->peer(), "8001@conf.example");
    EXPECT_EQ(detail->displayName(), "name of 8001@conf.example");
    EXPECT_TRUE(detail->hidesBottomBarWhenPushed());
}

TEST_F(HistoryListTest, TheDialBoxJoinsWhatIsTyped)
{
    auto list = showList();
    auto& box = *list->confNumberText();

    // Keys do nothing while the box is empty.
    post("numVideoMeeting");
    EXPECT_TRUE(operationsNamed("dialOut").empty());

    box.setText("123*456");
    // The dial keys pass the text on as typed, with the part after the * and without a host. The
    // enter button is different: it adds the SIP server to the number.
    post("numAudioMeeting");
    auto dials = operationsNamed("dialOut");
    ASSERT_EQ(dials.size(), 1u);
    EXPECT_EQ(dials[0].args["number"], "123*456");
    EXPECT_EQ(dials[0].args["video"], false);
    EXPECT_TRUE(kwAlerts().empty()) << "no confirmation on Wi-Fi";

    // An empty box on the enter button: the alert, no join.
    box.setText("");
    list->enterRoom();
    settleAll();
    EXPECT_TRUE(uitest::findByText(HistoryListViewController::kEmptyNumberMessage));
}

TEST_F(HistoryListTest, TheEnterButtonDialsAtTheSipServerThroughTheDashboard)
{
    // The enter button dials through the dashboard, so one has to exist before the list is used.
    // The local pointer keeps it alive to the end of the test.
    auto dashboard = makeDashboard();
    auto list = showList();
    struct Case {
        std::optional<std::string> sipServer;
        std::vector<std::string> dialled;
    };
    const Case cases[] = {
        { "sip.example", { "123@sip.example" } },
        { "", {} }, // no SIP server: an empty dial string dials nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sipServer.value_or("none"));
        // Both cases share one engine, so the dial of the first would otherwise be counted in the
        // second.
        engine->clearOperations();
        cloud->setSipServerAddress(c.sipServer);
        list->confNumberText()->setText("123");
        list->enterRoom();
        settleAll();
        std::vector<std::string> dialled;
        for (const auto& op : operationsNamed("dialOut")) {
            dialled.push_back(op.args["number"].get<std::string>());
            // This runs once per dial, so the case without a SIP server checks nothing here and
            // relies on the comparison below.
            EXPECT_EQ(op.args["video"], true);
        }
        EXPECT_EQ(dialled, c.dialled);
        // The button must be usable again whether or not anything was dialled, or a failed attempt
        // would block the next one.
        EXPECT_TRUE(list->btn_enterRoom()->isEnabled());
    }
}

TEST_F(HistoryListTest, OnCellularEveryDialBoxJoinWaitsForTheConfirmation)
{
    auto dashboard = makeDashboard();
    cloud->setSipServerAddress("sip.example");
    setNetwork(foundation::ReachabilityStatus::reachableViaWWAN);
    auto list = showList();
    list->confNumberText()->setText("123*456");

    post("numVideoMeeting");
    // The alert has to be there and the dial must not: the join waits for the answer. Button 0
    // cancels and button 1 continues.
    ASSERT_EQ(kwAlerts().size(), 1u);
    EXPECT_TRUE(operationsNamed("dialOut").empty());
    kwAlerts().front()->dismissWithClickedButtonIndex(0, false); // cancel
    settleAll();
    EXPECT_TRUE(operationsNamed("dialOut").empty());

    post("numVideoMeeting");
    ASSERT_FALSE(kwAlerts().empty());
    // The newest alert is taken from the back, so this works whether or not the cancelled one is
    // still listed.
    kwAlerts().back()->dismissWithClickedButtonIndex(1, false); // continue
    settleAll();
    ASSERT_EQ(operationsNamed("dialOut").size(), 1u);
    EXPECT_EQ(operationsNamed("dialOut")[0].args["number"], "123*456");

    // The enter path: the network goes while the confirmation shows; the button comes back.
    engine->clearOperations();
    list->enterRoom();
    settleAll();
    ASSERT_FALSE(kwAlerts().empty());
    // The order is the point here: the alert was raised on cellular, and the network is gone by
    // the time it is confirmed. Confirming must then dial nothing and still enable the button
    // again.
    setNetwork(foundation::ReachabilityStatus::notReachable);
    kwAlerts().back()->dismissWithClickedButtonIndex(1, false);
    settleAll();
    EXPECT_TRUE(operationsNamed("dialOut").empty());
    EXPECT_TRUE(list->btn_enterRoom()->isEnabled());
}

} // namespace
