/*
 * Checks the group list, the screen of one group and the card of a member. showList opens the
 * list; showGroup fetches the groups from the emulator and pushes the chosen one over a plain
 * root, so that leaving the screen shows as a stack of one. Changes go out through the screen's
 * own methods and the tests compare the requests sent with the members, name or title shown
 * afterwards. Some reply handlers are also called directly with a text and a status, to try
 * answers without a round trip.
 */
#include "ContactsFixture.h"

#include "contacts/AddViewController.h"
#include "contacts/ContactCell.h"
#include "contacts/ContactsInterfaces.h"
#include "contacts/GroupViewController.h"
#include "contacts/groupDetailViewController.h"
#include "contacts/popContactTableViewController.h"

#include "components/Group.h"
#include "controls/KWAlertView.h"
#include "components/PublicUtil.h"
#include "server/CloudManager.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

namespace {

using fenwa::test::ContactsFixture;

const char* const kGroups = "/api/rest/v2.0/groups";

class GroupScreensTest : public ContactsFixture {
protected:
    void SetUp() override
    {
        ContactsFixture::SetUp();
        ContactsInterfaces::registerInterfaceFiles();
    }
    void TearDown() override
    {
        // Undoes the screen size that the card test configures. Done here and not in that test, it
        // also happens when an assertion ends the test early.
        ui::Screen::main().reset();
        ContactsFixture::TearDown();
    }
    static nlohmann::json group(int64_t id, const std::string& name, nlohmann::json contacts = nlohmann::json::array())
    {
        // Account 1001, the signed-in one, owns each group built here.
        return { { "id", id }, { "name", name }, { "ownerId", 1001 }, { "contacts", contacts } };
    }
    std::shared_ptr<GroupViewController> showList()
    {
        auto list = std::make_shared<GroupViewController>();
        navigation = showInNavigation(list);
        // Settles instead of waiting for rows, because a list without groups is a valid outcome
        // too.
        settleAll();
        return list;
    }
    static std::vector<std::string> sections(const GroupViewController& list)
    {
        std::vector<std::string> out;
        for (const auto& section : list.dataSource()) {
            std::string text = section->firstLetter() + ":";
            for (const auto& row : section->sectionArray())
                text += " " + std::static_pointer_cast<Group>(row)->name();
            out.push_back(text);
        }
        return out;
    }
    // The seed's group 301 (four members) on its own screen.
    std::shared_ptr<groupDetailViewController> showGroup(int64_t id = 301)
    {
        // Asks for the groups directly and waits for the result. An id that is not among them
        // leaves the group null, and that null is what the screen is given.
        auto groups = cloud->getGroups();
        EXPECT_TRUE(groups);
        std::shared_ptr<Group> chosen;
        for (const auto& g : groups.value_or(std::vector<std::shared_ptr<Group>> {}))
            if (g->groupId() == id)
                chosen = g;
        auto screen = std::make_shared<groupDetailViewController>();
        screen->setGroup(chosen);
        // The plain root gives the group screen something to return to: two controllers while it
        // is open, one after it has left.
        navigation = showInNavigation(std::make_shared<ui::ViewController>());
        navigation->pushViewController(screen, false);
        uitest::pump();
        return screen;
    }
    static std::vector<int64_t> memberIds(const groupDetailViewController& screen)
    {
        std::vector<int64_t> out;
        // Collects contact ids, not user ids; the add and remove requests work with the same ids.
        for (const auto& c : screen.group()->contacts().models<Contact>())
            out.push_back(c->contactId());
        return out;
    }
    static std::shared_ptr<MultiSelectItem> item(int64_t contactId)
    {
        // Only the id is set, which is enough for the picker's result to be compared with the
        // members.
        auto it = std::make_shared<MultiSelectItem>();
        it->setItemId(contactId);
        return it;
    }

    std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(GroupScreensTest, GroupsSortByLetterWithTheHashSectionLastAndAnEmptyListShowsTheEmptyView)
{
    server->script("GET", kGroups,
        { 200, nlohmann::json::array({ group(1, "beta"), group(2, "#ops"), group(3, "Alpha"), group(4, "7x") }).dump() });
    auto list = showList();
    // A digit gets its own section here, unlike in the contacts tab, where digits go to #. In
    // plain character order # would come before 7, so its last place is a rule of its own.
    EXPECT_EQ(sections(*list), (std::vector<std::string> { "7: 7x", "A: Alpha", "B: beta", "#: #ops" }));
    auto* table = list->tableView();
    auto* empty = table->viewWithTag(GroupViewController::kEmptyViewTag);
    // Before the first empty list the view may be missing or merely hidden; either will do.
    EXPECT_TRUE(!empty || empty->isHidden());

    // No answer (an empty list) keeps the list; the server's empty list shows the empty view.
    list->didGetGroups(std::vector<std::shared_ptr<Group>> {});
    EXPECT_EQ(list->dataSource().size(), 4u);
    // No value is how the server's empty list arrives, while a set but empty vector means that no
    // answer came. Swapping the two would wipe the list after a failed request.
    list->didGetGroups(std::nullopt);
    EXPECT_TRUE(list->dataSource().empty());
    // Looked up again, since the view may not have existed the first time.
    empty = table->viewWithTag(GroupViewController::kEmptyViewTag);
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->isHidden());
}

TEST_F(GroupScreensTest, DissolvingIsJudgedByTheReplyStatus)
{
    auto list = showList();
    // Drops the fetch made by showList, so the counts below start at zero.
    server->clearRequests();
    list->didDelGroup(std::nullopt, 500);
    settleAll();
    EXPECT_TRUE(server->requests(kGroups).empty()) << "a failure without a text is no success";
    // The text is missing in both calls and only the status differs: 500 sends nothing, 200
    // fetches the list once.
    list->didDelGroup(std::nullopt, 200);
    settleAll();
    EXPECT_EQ(server->requests(kGroups).size(), 1u);

    // From the group screen's menu at once; it leaves on success only.
    auto screen = showGroup();
    // The failure is used up by one request, so the first dissolve is refused and the second
    // reaches the emulator's normal answer.
    server->script("DELETE", "/api/rest/v2.0/groups/{id}", { 500, "" , "application/json", {}, true });
    screen->dissolve();
    settleAll();
    // Still the root and the group screen, so the refused request has not closed it.
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    screen->dissolve();
    ASSERT_TRUE(pumpUntil([&] { return navigation->viewControllers().size() == 1; }));
    EXPECT_EQ(server->requests("/api/rest/v2.0/groups/301").back().method, "DELETE");
}

TEST_F(GroupScreensTest, TheRenameNeedsMoreThanSpacesKeepsThemAndAFailureRestoresTheOldName)
{
    struct Case {
        const char* text;
        bool enabled;
    };
    // Spaces count for nothing when the button is judged, but they are not removed from the name:
    // " x " is accepted as it stands.
    for (const Case& c : { Case { "", false }, Case { "   ", false }, Case { " x ", true }, Case { "产品", true } })
        EXPECT_EQ(groupDetailViewController::alertViewShouldEnableFirstOtherButton(c.text), c.enabled) << c.text;

    auto screen = showGroup();
    EXPECT_EQ(screen->title(), "产品组");
    screen->showRename();
    ASSERT_TRUE(screen->renameAlert());
    EXPECT_EQ(screen->renameField()->text(), "产品组");
    screen->renameField()->setText("   ");
    // The event is sent by hand after the text is set, so that the button is judged again.
    screen->renameField()->sendActions(ui::ControlEvent::EditingChanged);
    EXPECT_FALSE(screen->renameAlert()->otherButton()->isEnabled());
    screen->renameField()->setText(" Product ");
    screen->renameField()->sendActions(ui::ControlEvent::EditingChanged);
    EXPECT_TRUE(screen->renameAlert()->otherButton()->isEnabled());
    // Button 1 confirms the new name.
    screen->renameAlert()->dismissWithClickedButtonIndex(1, false);
    settleAll();
    auto puts = server->requests("/api/rest/v2.0/groups/301");
    ASSERT_FALSE(puts.empty());
    EXPECT_EQ(nlohmann::json::parse(puts.back().body)["name"], " Product ");
    EXPECT_EQ(screen->title(), " Product ");

    server->script("PUT", "/api/rest/v2.0/groups/{id}", { 400, R"({"errorCode": 4000, "errorInfo": "名称无效"})" });
    // Calls the handler directly with a name, past the field and the button state, now that the
    // server refuses the rename.
    screen->alertViewClickedButtonAtIndex(1, "Nope");
    settleAll();
    // The name returns to the last accepted one, " Product ", and not to the name the group had
    // when the screen opened.
    EXPECT_EQ(screen->group()->name(), " Product ");
    EXPECT_EQ(screen->title(), " Product ");
    EXPECT_TRUE(uitest::findByText("名称无效"));
}

TEST_F(GroupScreensTest, MembersShowTheOwnerAndOnlyNewIdsAreSent)
{
    auto screen = showGroup(302); // members 5001, 5005, 5010
    auto& table = *screen->tableView();
    // Three members and the row for adding in front, so member i stands in row i + 1.
    ASSERT_EQ(screen->numberOfRowsInSection(table, 0), 4);
    auto add = std::dynamic_pointer_cast<ContactCell>(screen->cellForRowAtIndexPath(table, ui::IndexPath::forRow(0, 0)));
    EXPECT_EQ(add->nameLabel()->text(), "Add members");
    EXPECT_FALSE(add->icon_arrow_img()->isHidden());

    // The picker gets the members as fixed rows.
    screen->didSelectRowAtIndexPath(table, ui::IndexPath::forRow(0, 0));
    auto picker = std::dynamic_pointer_cast<AddViewController>(navigation->viewControllers().back());
    ASSERT_TRUE(picker);
    // The picker is closed again before its results are handed to the group screen by direct
    // calls.
    navigation->popViewController(false);
    uitest::pump();

    server->clearRequests();
    screen->reloadCotrollerViewAddItems({ item(5001), item(5005), item(5010) });
    settleAll();
    EXPECT_TRUE(server->requests("/api/rest/v2.0/groups/302/contacts").empty()) << "nothing new, nothing sent";
    // 5010 is already a member and is left out, so two ids are sent and the group grows from 3 to
    // 5.
    screen->reloadCotrollerViewAddItems({ item(5010), item(5002), item(5003) });
    ASSERT_TRUE(pumpUntil([&] { return memberIds(*screen).size() == 5; }));
    auto posts = server->requests("/api/rest/v2.0/groups/302/contacts");
    ASSERT_EQ(posts.size(), 1u);
    // The ids are sent as strings, in the order they were picked.
    EXPECT_EQ(nlohmann::json::parse(posts[0].body)["contactIds"], nlohmann::json({ "5002", "5003" }));
}

TEST_F(GroupScreensTest, RemovalsReloadOnSuccessAndATokenFailureOrAFailedReloadChangesNothing)
{
    auto screen = showGroup(); // 5002, 5003, 5006, 5007
    const auto before = memberIds(*screen);
    ASSERT_EQ(before.size(), 4u);

    server->clearRequests();
    // 1010 with status 401 is the token failure: its text must not reach the user and the members
    // are not fetched again.
    screen->didDelContactFromGroup(std::string("1010"), 401);
    settleAll();
    EXPECT_TRUE(server->requests("/api/rest/v2.0/groups/301").empty()) << "no reload";
    EXPECT_FALSE(uitest::findByText("1010"));

    // The lookup fails: the members shown stay.
    server->script("GET", "/api/rest/v2.0/groups/{id}", { 500, "", "application/json", {}, true });
    // This lookup uses up the scripted failure, so the reload after the removal below gets a
    // normal answer.
    screen->reloadMembers();
    EXPECT_EQ(memberIds(*screen), before);

    auto members = screen->group()->contacts().models<Contact>();
    screen->delContactFromGroup(members[0]);
    // The screen is asked again on each pass, because the reload after the reply is what brings
    // the count from 4 to 3.
    ASSERT_TRUE(pumpUntil([&] { return memberIds(*screen).size() == 3; }));

    // A member row shows the owner's mark when it is the owner.
    auto owner = screen->group()->contacts().models<Contact>()[0];
    // The owner is compared by user id, so the contact id would not do here.
    screen->group()->setOwnerId(owner->userId());
    screen->tableView()->reloadData();
    // The cell is not needed: building it is what sets the owner flag on the contact. Row 1 is the
    // first member, behind the row for adding.
    screen->cellForRowAtIndexPath(*screen->tableView(), ui::IndexPath::forRow(1, 0));
    EXPECT_TRUE(owner->isGroupOwner());
}

TEST_F(GroupScreensTest, TheMemberCardComesFromTheTallSceneOnAn812PointScreen)
{
    struct Case {
        ui::Size screen;
        const char* identifier;
    };
    // The tall size comes last and stays configured, so the card opened below comes from the tall
    // scene.
    for (const Case& c : { Case { ui::Screen::phoneSize, "popContactPage" }, Case { ui::Screen::phoneXSize, "popContactPagex" } }) {
        ui::Screen::main().configure(c.screen, 2);
        EXPECT_STREQ(popContactTableViewController::identifierForScreen(), c.identifier);
    }
    auto screen = showGroup();
    auto member = screen->group()->contacts().models<Contact>().front();
    screen->openCard(member);
    // Gives the presentation time to finish before the presented controller is read.
    uitest::advance(1);
    auto card = dynamic_cast<popContactTableViewController*>(navigation->presentedViewController());
    ASSERT_TRUE(card);
    EXPECT_EQ(card->selectedContact(), member);
    // A member fills the contact slot and leaves the enterprise slot empty, the reverse of a card
    // opened from the directory.
    EXPECT_FALSE(card->selectedEnterpriseContact());
    EXPECT_EQ(card->modalPresentationStyle(), ui::ModalPresentationStyle::FullScreen);
}

} // namespace
