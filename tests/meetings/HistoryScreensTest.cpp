/*
 * Opens the call history's detail screens over a prepared call log and a scripted server, and
 * checks what they show and do. A test fills the log, opens the list, and reaches a detail either
 * by pushing it or through the list's own handlers. Queued work is then run with settleAll, while
 * pumpUntil waits where a server reply decides the outcome. Dialling and deleting are read back as
 * named operations. The history details also depend on marks in UserDefaults and on the server
 * client's user cache, which must be filled before loadPersonInfo reads it.
 */
#include "HistoryFixture.h"

#include "components/CallRecordModel.h"
#include "components/PublicUtil.h"
#include "components/User.h"
#include "meetings/CallDetailVC.h"
#include "meetings/HistoryDetailsViewController.h"
#include "server/CloudManager.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"

#include <cstdlib>
#include <ctime>

namespace {

using fenwa::test::HistoryFixture;

std::string text(const char* key) { return PublicUtil::multiLanguageString(key); }

// Keeps the list in a member, so that a test can still look at it once the detail over it has
// closed.
class HistoryScreensTest : public HistoryFixture {
protected:
    // The call detail of a peer, pushed over the list as its details button does.
    std::shared_ptr<CallDetailVC> showDetail(const std::string& peer)
    {
        list = showList();
        auto detail = std::make_shared<CallDetailVC>();
        detail->setPeer(peer);
        navigation->pushViewController(detail, false);
        settleAll();
        return detail;
    }
    // Asks the data source for the cell directly, so a row need not be scrolled into view. The
    // arguments are section then row, the reverse of IndexPath::forRow.
    static std::shared_ptr<ui::TableViewCell> cell(CallDetailVC& screen, int section, int row)
    {
        return screen.cellForRowAtIndexPath(*screen.tabview(), ui::IndexPath::forRow(row, section));
    }
    std::shared_ptr<HistoryListViewController> list;
};

TEST_F(HistoryScreensTest, TheCallDetailListsThePeersCallsByDayWithTheirOutcome)
{
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // In seconds: 19675 whole days of 86400 make 1'699'920'000, and the remaining 43200 are twelve
    // hours. The zone is fixed to UTC first, since the day sections and clock texts expected below
    // would move with the local zone.
    const uint64_t noon = 1'699'963'200; // 2023-11-14 12:00 UTC
    // Only the part before the @ decides whose call it is: 8001@h and 8001@other both belong to
    // the detail of 8001@h, while 9999@h is dropped. The last field is true for an audio call and
    // false for a video call, which picks the icon.
    setLog({
        { "8001@h", noon, 0, CallLogEntry::kNotConnected, CallLogEntry::kOutgoing, false }, // cancelled video
        { "9999@h", noon }, // another peer
        { "8001@other", noon - 3600, 0, CallLogEntry::kMissed, CallLogEntry::kIncoming, true },
        { "8001@h", noon - 86400, 3600, CallLogEntry::kConnected, CallLogEntry::kIncoming, false },
    });
    auto detail = showDetail("8001@h");
    auto& table = *detail->tabview();
    // The head has a section of its own, followed by one for each day with calls, newest day
    // first: 1 + 2 + 1 rows.
    ASSERT_EQ(detail->numberOfSections(table), 3);
    EXPECT_EQ(detail->numberOfRowsInSection(table, 0), 1);
    EXPECT_EQ(detail->numberOfRowsInSection(table, 1), 2);
    EXPECT_EQ(detail->numberOfRowsInSection(table, 2), 1);
    EXPECT_EQ(detail->heightForHeaderInSection(table, 0), 0.0);
    EXPECT_EQ(detail->heightForRowAtIndexPath(table, ui::IndexPath::forRow(0, 0)), 270.0);
    EXPECT_EQ(detail->heightForRowAtIndexPath(table, ui::IndexPath::forRow(0, 1)), 50.0);
    EXPECT_EQ(detail->title(), text("call.detail.title"));

    struct Row {
        int section, row;
        const char* icon;
        std::string status;
        std::string length;
        std::string time;
    };
    const Row rows[] = {
        { 1, 0, "icon_call_video_gray", text("call.dial"), text("call.cancel"), "12:00" },
        { 1, 1, "icon_call_audio_gray", text("call.missed"), "", "11:00" },
        { 2, 0, "icon_call_video_gray", text("call.comming"), "1 小时", "12:00" },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.status);
        auto call = std::dynamic_pointer_cast<CallDetailCell>(cell(*detail, r.section, r.row));
        ASSERT_TRUE(call);
        ASSERT_TRUE(call->statusImg()->image());
        EXPECT_EQ(call->statusImg()->image()->name(), r.icon);
        EXPECT_EQ(call->statusLbl()->text(), r.status);
        // The label names run against their content: timeLbl carries the call's length and
        // durationLbl the clock time. The length is empty for the missed call, and the cancelled
        // one shows a word instead of zero.
        EXPECT_EQ(call->timeLbl()->text(), r.length);
        EXPECT_EQ(call->durationLbl()->text(), r.time);
    }
    auto missed = std::dynamic_pointer_cast<CallDetailCell>(cell(*detail, 1, 1));
    EXPECT_EQ(missed->statusLbl()->textColor(), ui::Color::rgb255(240, 72, 72));
}

TEST_F(HistoryScreensTest, TheHeadIsNamedByTheLookupOrKeepsTheNumber)
{
    setLog({ { "8001@h" } });
    server->script("GET", "/api/rest/v2.0/users", { 200, R"([{"displayName":"Li Lei","imageURL":"/img/7.png"}])" });
    auto detail = showDetail("8001@h");
    ASSERT_TRUE(pumpUntil([&] { return detail->headName() == "Li Lei"; }));
    EXPECT_EQ(detail->imgUrl(), "https://" + cloud->currentLoginInfo()->server() + "/img/7.png");
    auto head = std::dynamic_pointer_cast<CallDetailHeadCell>(cell(*detail, 0, 0));
    ASSERT_TRUE(head);
    EXPECT_EQ(head->userName()->text(), "Li Lei");
    EXPECT_EQ(head->sipUserName(), "8001");
    EXPECT_EQ(head->avatarImg()->layer().cornerRadius(), head->avatarImg()->frame().width() / 2);

    // A failed lookup: the number, and the placeholder with the quarter-width corner.
    server->script("GET", "/api/rest/v2.0/users", { 500, "{}" });
    // A second screen is used so that the name found by the first can't carry over into the failed
    // lookup.
    auto other = std::make_shared<CallDetailVC>();
    other->setPeer("8001@h");
    navigation->pushViewController(other, false);
    settleAll();
    EXPECT_EQ(other->headName(), "8001");
    auto plain = std::dynamic_pointer_cast<CallDetailHeadCell>(cell(*other, 0, 0));
    EXPECT_EQ(plain->avatarImg()->layer().cornerRadius(), plain->avatarImg()->frame().width() / 4);
    EXPECT_EQ(plain->avatarImg()->image()->name(), "img_default.png");
}

TEST_F(HistoryScreensTest, OnAPadTheHeadFollowsTheShortSide)
{
    foundation::Device::current().setModel("iPad");
    ui::Screen::main().configure(ui::Screen::padSize, 2);
    EXPECT_DOUBLE_EQ(CallDetailVC::headHeight(), 768.0 / 750 * 460); // 471.04
    foundation::Device::current().setModel("iPhone");
    // The screen still has the pad's size here, so on a phone the height is a constant and doesn't
    // follow the screen.
    EXPECT_EQ(CallDetailVC::headHeight(), 270.0);
}

TEST_F(HistoryScreensTest, TheHeadsButtonsCallThePeerAndDeleteItsHistory)
{
    setLog({ { "A@h" }, { "8001@h" }, { "8001@h" } });
    list = showList();
    // Row 1 is the peer 8001, whose two entries follow A's single one. The selection must come
    // before detailCell, which takes no argument and opens the detail for the selected row.
    list->didSelectRowAtIndexPath(*list->tableView(), ui::IndexPath::forRow(1, 0));
    list->detailCell();
    settleAll();
    // topViewController gives a plain pointer; shared_from_this turns it into an owner, which
    // keeps the detail alive after the delete button has closed it.
    auto detail = std::dynamic_pointer_cast<CallDetailVC>(navigation->topViewController()->shared_from_this());
    ASSERT_TRUE(detail);
    auto head = std::dynamic_pointer_cast<CallDetailHeadCell>(cell(*detail, 0, 0));

    head->videoBtn()->sendActions(ui::ControlEvent::TouchUpInside);
    settleAll();
    auto dials = operationsNamed("dialOut");
    ASSERT_EQ(dials.size(), 1u);
    EXPECT_EQ(dials[0].args["number"], "8001");
    EXPECT_EQ(dials[0].args["video"], true);

    head->deleteBtn()->sendActions(ui::ControlEvent::TouchUpInside);
    settleAll();
    EXPECT_EQ(navigation->topViewController(), list.get()) << "the detail closes";
    ASSERT_EQ(list->dateMutablearray().size(), 1u);
    EXPECT_EQ(list->dateMutablearray()[0].front()->peer(), "A@h");
}

// ---- History details ----

class HistoryDetailsTest : public HistoryFixture {
protected:
    // Goes through the list's choseTerm instead of building the screen, because that path also
    // hands over the log id and leaves the click_btn_to_callinfo mark that other checks depend on.
    std::shared_ptr<HistoryDetailsViewController> showDetails(const std::string& number)
    {
        list = showList();
        list->choseTerm("log-1", number);
        settleAll();
        auto details = std::dynamic_pointer_cast<HistoryDetailsViewController>(
            navigation->topViewController()->shared_from_this());
        // ASSERT_TRUE is only allowed in a function returning void, so a wrong top screen is
        // recorded here and a null pointer goes back to the caller.
        EXPECT_TRUE(details);
        return details;
    }
    // A directory user with that SIP number, in the server client's cache.
    std::shared_ptr<User> directoryUser(const std::string& sipNumber, bool inContacts, int64_t id)
    {
        auto user = std::make_shared<User>();
        user->setUserId(id);
        user->setDisplayName("Li Lei");
        user->setSipUserName(sipNumber);
        user->setThisUserInContacts(inContacts);
        // Replaces the cached users with this one, so calling it again switches the contact flag
        // of the same user instead of adding a second. Tests call loadPersonInfo afterwards to
        // bring the change onto the screen.
        cloud->setCacheUsers(std::vector<std::shared_ptr<User>> { user });
        return user;
    }
    std::shared_ptr<HistoryListViewController> list;
};

TEST_F(HistoryDetailsTest, ADirectoryUserIsNamedAndOffersTheAddOnlyWhenNotAContact)
{
    setLog({ { "8001@h" } });
    auto details = showDetails("8001");
    EXPECT_EQ(details->callLogId(), "log-1");
    EXPECT_EQ(details->dataArray().size(), 1u);
    EXPECT_EQ(foundation::UserDefaults::standard().string("click_btn_to_callinfo"), "clickBtnToCallinfo");

    directoryUser("8001", true, 2001);
    details->loadPersonInfo();
    EXPECT_EQ(details->displayName()->text(), "Li Lei");
    EXPECT_TRUE(details->view_AddContact()->isHidden());

    directoryUser("8001", false, 2001);
    details->loadPersonInfo();
    EXPECT_FALSE(details->view_AddContact()->isHidden());
    EXPECT_EQ(details->btn_addContact()->tag(), 2001);

    // Contacts are emptied along with users so that neither cache can supply a name, which leaves
    // the number and the placeholder picture.
    cloud->setCacheUsers(std::vector<std::shared_ptr<User>> {});
    cloud->setCacheContacts(std::vector<std::shared_ptr<Contact>> {});
    details->loadPersonInfo();
    EXPECT_EQ(details->displayName()->text(), "8001");
    EXPECT_TRUE(details->view_AddContact()->isHidden());
    EXPECT_EQ(details->avatarImage()->image()->name(), "img_default.png");
}

TEST_F(HistoryDetailsTest, ASuccessfulAddHidesTheAddAreaAndMarksTheContactsChanged)
{
    emulator::User user;
    user.displayName = "Li Lei";
    user.sipUserName = "8001";
    // The user must exist on the server under the same id as in the cache, or the add below would
    // name nobody the server knows.
    const int64_t id = server->state().addUser(user);
    setLog({ { "8001@h" } });
    auto details = showDetails("8001");
    directoryUser("8001", false, id);
    details->loadPersonInfo();
    details->btn_addContact()->sendActions(ui::ControlEvent::TouchUpInside);
    ASSERT_TRUE(pumpUntil([&] { return details->view_AddContact()->isHidden(); }));
    EXPECT_EQ(foundation::UserDefaults::standard().string("add_contact_from_dial_call"), "addContactByDialCall");

    // The next reading starts from fresh caches and forgets the mark.
    details->loadPersonInfo();
    EXPECT_FALSE(foundation::UserDefaults::standard().contains("add_contact_from_dial_call"));

    // A refused add shows the server's text.
    directoryUser("8001", false, id);
    // The cached user was put back because the previous reading dropped the caches. It still
    // claims not to be a contact, so the button is offered again, although the first add has
    // already gone through on the server.
    details->loadPersonInfo();
    details->btn_addContact()->sendActions(ui::ControlEvent::TouchUpInside);
    ASSERT_TRUE(pumpUntil([&] { return !kwAlerts().empty(); }));
    EXPECT_FALSE(details->view_AddContact()->isHidden());
}

TEST_F(HistoryDetailsTest, RedialWithoutADirectoryUserCallsTheNumberWithNoCallee)
{
    auto dashboard = makeDashboard();
    setLog({ { "8001@h" } });
    auto details = showDetails("8001");
    details->callVideoEvent();
    settleAll();
    auto dials = operationsNamed("dialOut");
    ASSERT_EQ(dials.size(), 1u);
    EXPECT_EQ(dials[0].args["number"], "8001");
    EXPECT_EQ(dashboard->p2pCalledPerson(), nullptr);
}

TEST_F(HistoryDetailsTest, TheDeleteSheetRemovesThePeersHistoryOnlyOnItsDestructiveButton)
{
    // 8001@h and 8001@x count as one peer, so confirming removes two entries and leaves A's.
    setLog({ { "8001@h" }, { "A@h" }, { "8001@x" } });
    auto details = showDetails("8001");
    auto sheetShown = [] { return uitest::findByClass<ui::ActionSheet>(nullptr); };

    details->deleteCallLog();
    settleAll();
    auto sheet = sheetShown();
    ASSERT_TRUE(sheet);
    auto cancel = uitest::findByText(text("alert.button.cancel"), sheet.get());
    ASSERT_TRUE(cancel);
    EXPECT_TRUE(uitest::tap(*cancel));
    settleAll();
    EXPECT_TRUE(operationsNamed("removeCallLog").empty());
    EXPECT_EQ(navigation->topViewController(), details.get());

    details->deleteCallLog();
    settleAll();
    sheet = sheetShown();
    ASSERT_TRUE(sheet);
    auto remove = uitest::findByText(text("call.list.delRecord"), sheet.get());
    ASSERT_TRUE(remove);
    EXPECT_EQ(sheet->buttonStyle(sheet->destructiveButtonIndex()), ui::ActionSheet::ButtonStyle::Destructive);
    EXPECT_TRUE(uitest::tap(*remove));
    settleAll();
    EXPECT_EQ(operationsNamed("removeCallLog").size(), 2u) << "both of the peer's entries";
    EXPECT_EQ(navigation->topViewController(), list.get());
    ASSERT_EQ(list->dateMutablearray().size(), 1u);
}

TEST_F(HistoryDetailsTest, ContactsFetchedRefreshTheDirectoryOnlyAfterARowChoice)
{
    setLog({ { "8001@h" } });
    auto details = showDetails("8001");
    // Opening the details through the list has set the mark, so it's removed to get the state
    // without a row choice.
    foundation::UserDefaults::standard().remove("click_btn_to_callinfo");
    const size_t before = server->requests("/api/rest/v2.0/users").size();
    details->didGetContacts(std::vector<std::shared_ptr<Contact>> {});
    // A check that nothing was sent is worth something only after the queued work has run.
    settleAll();
    EXPECT_EQ(server->requests("/api/rest/v2.0/users").size(), before);

    foundation::UserDefaults::standard().setString("click_btn_to_callinfo", "clickBtnToCallinfo");
    details->didGetContacts(std::vector<std::shared_ptr<Contact>> {});
    ASSERT_TRUE(pumpUntil([&] { return server->requests("/api/rest/v2.0/users").size() > before; }));
    settleAll();
    EXPECT_EQ(details->displayName()->text(), "8001");
}

} // namespace
