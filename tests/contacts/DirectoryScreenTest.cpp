/*
 * Checks the directory of users: its sections, the card behind a row, adding a user as a contact,
 * and the search. showDirectory scripts the users, shows the screen and waits for its list. After
 * that the tests press the add control, type through the search bar's delegate method, or hand
 * answers straight to the screen where the order of arrival matters. Adds and searches are
 * answered later, so several tests change the screen between request and answer and check that the
 * answer still reaches the right user, or no one.
 */
#include "ContactsFixture.h"

#include "contacts/ContactCell.h"
#include "contacts/ContactDetailViewController.h"
#include "contacts/ContactsInterfaces.h"
#include "contacts/EnterpriseContactViewController.h"
#include "contacts/MultiSelectSearchResultTableViewCell.h"

#include "components/User.h"
#include "controls/JKSearchBar.h"
#include "components/PublicUtil.h"
#include "server/CloudManager.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace {

using fenwa::test::ContactsFixture;

const char* const kUsers = "/api/rest/v2.0/users";

class DirectoryScreenTest : public ContactsFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first: it resets the interface, signs in and opens the window the
        // screens are shown in.
        ContactsFixture::SetUp();
        ContactsInterfaces::registerInterfaceFiles();
    }
    static nlohmann::json user(int64_t id, const std::string& name, const std::string& display)
    {
        return { { "id", id }, { "name", name }, { "displayName", display } };
    }
    // The directory shown with the users answered, once its list has been built.
    std::shared_ptr<EnterpriseContactViewController> showDirectory(const std::vector<nlohmann::json>& users)
    {
        // Scripted before the screen exists, because showing it sends the request. The list passed
        // in must not be empty, since the wait below ends only when the data source has a section.
        server->script("GET", kUsers, { 200, nlohmann::json(users).dump() });
        auto screen = std::make_shared<EnterpriseContactViewController>();
        navigation = showInNavigation(screen);
        EXPECT_TRUE(pumpUntil([&] { return !server->requests(kUsers).empty() && !screen->dataSource().empty(); }));
        settleAll();
        return screen;
    }
    static std::vector<std::string> sections(const EnterpriseContactViewController& screen)
    {
        std::vector<std::string> out;
        for (const auto& section : screen.dataSource()) {
            // Prints the name and not the display name, so a user created as zs / 张三 appears as
            // "zs".
            std::string text = section->firstLetter() + ":";
            for (const auto& row : section->sectionArray())
                text += " " + std::static_pointer_cast<User>(row)->name();
            out.push_back(text);
        }
        return out;
    }
    // The clear control laid over the row's right end.
    static std::shared_ptr<ui::Button> addControl(ui::TableViewCell& cell)
    {
        // Returns null if the row has no such control, which is how the row for an empty search
        // result is recognised.
        for (const auto& sub : cell.contentView().subviews())
            if (sub->accessibilityIdentifier() == "addControl")
                return std::dynamic_pointer_cast<ui::Button>(sub);
        return nullptr;
    }
    std::shared_ptr<ui::TableViewCell> cellAt(EnterpriseContactViewController& screen, int section, int row)
    {
        // The arguments are section and row, the reverse of forRow.
        return screen.cellForRowAtIndexPath(*screen.tableView(), ui::IndexPath::forRow(row, section));
    }
    std::vector<emulator::RecordedRequest> posts() const
    {
        std::vector<emulator::RecordedRequest> out;
        // Fetching the contacts and adding one use the same path, so the method has to tell them
        // apart.
        for (auto& r : server->requests("/api/rest/v2.0/contacts"))
            if (r.method == "POST")
                out.push_back(r);
        return out;
    }
    void type(EnterpriseContactViewController& screen, const std::string& text)
    {
        // The field and the delegate get the same text; the delegate method is called by hand, as
        // a keystroke would cause it.
        screen.jkSearchBar()->setText(text);
        screen.searchBarTextDidChange(*screen.jkSearchBar(), text);
    }

    std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(DirectoryScreenTest, UsersFallIntoLetterSectionsWithoutTitlesOrIndex)
{
    // alice has an empty display name and is filed by her name instead.
    auto screen = showDirectory({ user(11, "bob", "Bob"), user(12, "zs", "张三"), user(13, "alice", "") });
    EXPECT_EQ(sections(*screen), (std::vector<std::string> { "A: alice", "B: bob", "Z: zs" }));
    auto& table = *screen->tableView();
    EXPECT_TRUE(screen->sectionIndexTitles(table).empty());
    EXPECT_FALSE(screen->titleForHeaderInSection(table, 0).has_value());
    EXPECT_EQ(screen->heightForRowAtIndexPath(table, ui::IndexPath::forRow(0, 0)), 65.0);

    // A row opens the card for its user, as a pushed page.
    screen->didSelectRowAtIndexPath(table, ui::IndexPath::forRow(0, 1));
    auto card = std::dynamic_pointer_cast<ContactDetailViewController>(navigation->viewControllers().back());
    ASSERT_TRUE(card);
    // There is no menu section here, so section 1 is B. The card receives the user in the
    // enterprise slot and leaves the contact slot empty.
    EXPECT_EQ(card->selectedEnterpriseContact()->name(), "bob");
    EXPECT_FALSE(card->selectedContact());
    EXPECT_TRUE(card->isContentView());
}

TEST_F(DirectoryScreenTest, AddingAUserCoversTheScreenMarksTheUserAndRefetches)
{
    // The contact's userId 1002 equals the id of the first directory user; that match, not the
    // contact id 1, makes the row inert.
    answerContacts(nlohmann::json::array({ contact(1, 1002, "Lena Berg") }));
    auto screen = showDirectory({ user(1002, "lena.berg", "Lena Berg"), user(1004, "liuyang", "Liu Yang") });
    auto& defaults = foundation::UserDefaults::standard();
    // Both marks are cleared so that the values checked at the end can come only from this add.
    defaults.remove("add_contact_from_conf");
    defaults.remove("add_contact_from_dial_call");

    // The contact's row is inert; the other user's control sends the add.
    auto lena = addControl(*cellAt(*screen, 0, 0));
    ASSERT_TRUE(lena);
    EXPECT_FALSE(EnterpriseContactViewController::markOf(*lena).active);
    // Also forgets the directory's first fetch, so that one request for the users further down is
    // proof of a refetch.
    server->clearRequests();
    lena->sendActions(ui::ControlEvent::TouchUpInside);
    settleAll();
    EXPECT_TRUE(posts().empty());

    auto liu = addControl(*cellAt(*screen, 0, 1));
    ASSERT_TRUE(liu);
    // The tag is the user id plus 2000, here 3004.
    EXPECT_EQ(liu->tag(), 1004 + 2000);
    // The delay of 300 ms holds the answer back while the cover is checked.
    server->script("POST", "/api/rest/v2.0/contacts",
        { 201, R"({"id": 77, "userId": 1004, "name": "Liu Yang"})", "application/json", std::chrono::milliseconds(300) });
    liu->sendActions(ui::ControlEvent::TouchUpInside);
    // Looked up right after the press, without pumping, so the cover has to be in place before the
    // action returns. The pointer is used again in the wait below, which relies on the cover being
    // hidden and not destroyed.
    auto* cover = navigation->view()->viewWithTag(1001);
    ASSERT_TRUE(cover);
    EXPECT_FALSE(cover->isHidden());
    EXPECT_EQ(screen->targetUserId(), 1004);
    ASSERT_TRUE(pumpUntil([&] { return server->requests(kUsers).size() >= 1 && cover->isHidden(); }));
    settleAll();
    auto sent = posts();
    ASSERT_EQ(sent.size(), 1u);
    // The id travels as a string although the directory gives it as a number. The null default
    // turns a missing field into a failed comparison instead of an exception.
    EXPECT_EQ(nlohmann::json::parse(sent[0].body).value("userId", nlohmann::json()), "1004");
    EXPECT_EQ(defaults.string("add_contact_from_conf"), "addContactBack");
    EXPECT_EQ(defaults.string("add_contact_from_dial_call"), "addContactByDialCall");
}

TEST_F(DirectoryScreenTest, AnAddInSearchModeMarksTheRowOfThatUserEvenAfterTheResultsMoved)
{
    auto screen = showDirectory({ user(1004, "liuyang", "Liu Yang") });
    // The results are set directly, without a search. Sorting puts Liu Yang in row 0 and Olaf in
    // row 1.
    screen->showSearchResult(std::vector<std::shared_ptr<User>> { User::createModelFromDic(user(1005, "olaf", "Olaf")),
        User::createModelFromDic(user(1004, "liuyang", "Liu Yang")) });
    auto control = addControl(*cellAt(*screen, 0, 0)); // sorted: "L" before "O"
    ASSERT_TRUE(control);
    // The control carries the user id, and that is what must lead the answer back to the user.
    EXPECT_EQ(EnterpriseContactViewController::markOf(*control).userId, 1004);
    control->sendActions(ui::ControlEvent::TouchUpInside);
    // The results change before the answer: a new one sits at the tapped row.
    screen->showSearchResult(std::vector<std::shared_ptr<User>> { User::createModelFromDic(user(1005, "a", "A")),
        User::createModelFromDic(user(1004, "liuyang", "Liu Yang")) });
    settleAll();
    ASSERT_TRUE(screen->isSearchMode());
    // User 1004 has moved from row 0 to row 1 while the add was under way; marking by row would
    // have hit user 1005.
    const auto& rows = *screen->searchResult();
    EXPECT_FALSE(rows[0]->thisUserInContacts()) << "the row index is not the user";
    EXPECT_TRUE(rows[1]->thisUserInContacts());
    auto cell = std::dynamic_pointer_cast<MultiSelectSearchResultTableViewCell>(cellAt(*screen, 0, 1));
    EXPECT_TRUE(cell->addContentBtn()->isHidden());
    EXPECT_FALSE(cell->addedTipsLabel()->isHidden());
}

TEST_F(DirectoryScreenTest, RefusedAddsShowTheServerTextExceptTheTokenMarker)
{
    auto screen = showDirectory({ user(1004, "liuyang", "Liu Yang") });
    struct Case {
        std::optional<std::string> message;
        bool alert;
    };
    // The status is 409 in all three cases, so the message alone decides: a text is shown, while
    // the marker 1010 and a missing message stay silent.
    for (const Case& c : { Case { "已经是联系人", true }, Case { "1010", false }, Case { std::nullopt, false } }) {
        // Alerts left from the previous case would make the check for an empty stack meaningless.
        for (auto& open : kwAlerts())
            open->dismiss(nullptr, false);
        screen->didAddContact(c.message, 409);
        EXPECT_EQ(!kwAlerts().empty(), c.alert) << c.message.value_or("<none>");
        if (c.alert) {
            EXPECT_EQ(kwAlerts().back()->messageLabel()->text(), *c.message);
        }
    }
}

TEST_F(DirectoryScreenTest, TheSearchTextTravelsAsOneQueryValue)
{
    auto screen = showDirectory({ user(1004, "liuyang", "Liu Yang") });
    server->clearRequests();
    server->script("GET", kUsers, { 200, nlohmann::json::array({ user(1005, "olaf", "Olaf") }).dump() });
    // Unescaped, the & would start a second parameter named topAscSize and the # would cut off the
    // rest as a fragment.
    type(*screen, "a&topAscSize=1#");
    ASSERT_TRUE(pumpUntil([&] { return screen->isSearchMode(); }));
    auto sent = server->requests(kUsers);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].queryValue("userName"), "a&topAscSize=1#");
    EXPECT_EQ(sent[0].query.count("topAscSize"), 0u);
}

TEST_F(DirectoryScreenTest, AnOlderAnswerNeverReplacesANewerOne)
{
    auto screen = showDirectory({ user(1004, "liuyang", "Liu Yang") });
    // The first keystroke's answer is slow, the second's quick.
    server->script("GET", kUsers, { 200, nlohmann::json::array({ user(1002, "lena", "Lena") }).dump() });
    // Scripted last but used first, and only once: "o" gets olaf after 500 ms, then "l" falls back
    // to the quick answer with lena.
    server->script("GET", kUsers,
        { 200, nlohmann::json::array({ user(1005, "olaf", "Olaf") }).dump(), "application/json",
            std::chrono::milliseconds(500), true });
    type(*screen, "o");
    // The directory's own fetch counts as one, so two requests mean that "o" has taken the slow
    // answer. Typing "l" earlier could give the slow answer to the wrong keystroke.
    ASSERT_TRUE(pumpUntil([&] { return server->requests(kUsers).size() >= 2; }));
    type(*screen, "l");
    ASSERT_TRUE(pumpUntil([&] { return screen->isSearchMode(); }));
    // Waits out the slow answer; without this the check would pass before olaf had a chance to
    // replace lena.
    settleAll();
    ASSERT_EQ(screen->searchResult()->size(), 1u);
    EXPECT_EQ(screen->searchResult()->front()->name(), "lena");

    // Straight: a later number wins whatever the arrival order.
    screen->searchAnswered(100, std::vector<std::shared_ptr<User>> { User::createModelFromDic(user(1, "new", "")) });
    // 99 arrives after 100 and is dropped. This needs 100 to lie above the numbers the typed
    // searches have used, or "new" would be refused as well.
    screen->searchAnswered(99, std::vector<std::shared_ptr<User>> { User::createModelFromDic(user(2, "old", "")) });
    EXPECT_EQ(screen->searchResult()->front()->name(), "new");
}

TEST_F(DirectoryScreenTest, NobodyFoundShowsOneInertGreyRowAndClearKeepsResultsWhileCancelLeaves)
{
    auto screen = showDirectory({ user(1004, "liuyang", "Liu Yang") });
    server->script("GET", kUsers, { 200, "[]" });
    type(*screen, "zzz");
    ASSERT_TRUE(pumpUntil([&] { return screen->isSearchMode(); }));
    auto& table = *screen->tableView();
    // The row count is 1 although the result is empty, so a row index must not be used on the
    // result unchecked; the tap on this row below has to do nothing.
    ASSERT_EQ(screen->numberOfRowsInSection(table, 0), 1);
    auto cell = std::dynamic_pointer_cast<MultiSelectSearchResultTableViewCell>(cellAt(*screen, 0, 0));
    EXPECT_EQ(cell->contentLabel()->text(), "No matching user");
    EXPECT_EQ(cell->contentLabel()->textColor(), ui::Color::rgb255(145, 145, 145));
    EXPECT_FALSE(addControl(*cell));
    screen->didSelectRowAtIndexPath(table, ui::IndexPath::forRow(0, 0));
    EXPECT_EQ(navigation->topViewController(), screen.get());

    // The clear button sends "": the results stay.
    server->clearRequests();
    screen->jkSearchBar()->setText("");
    screen->searchBarTextDidChange(*screen->jkSearchBar(), "");
    settleAll();
    EXPECT_TRUE(server->requests(kUsers).empty());
    EXPECT_TRUE(screen->isSearchMode());
    screen->searchBarCancelButtonClicked(*screen->jkSearchBar());
    EXPECT_FALSE(screen->isSearchMode());
    // Back to the directory itself, whose one user makes one letter section.
    EXPECT_EQ(screen->numberOfSections(table), 1);
}

TEST_F(DirectoryScreenTest, AClosedScreenIsNeverCalled)
{
    std::weak_ptr<EnterpriseContactViewController> gone;
    {
        auto screen = showDirectory({ user(1004, "liuyang", "Liu Yang") });
        // Leaves a search under way while the screen is being closed.
        type(*screen, "li");
        gone = screen;
        // The window and the fixture's member each hold the navigation controller and through it
        // the screen, so both must let go; the local pointer ends with the block.
        window->setRootViewController(nullptr);
        navigation.reset();
    }
    // Checked without pumping first, so not even the unanswered search may keep the screen alive.
    EXPECT_TRUE(gone.expired());
    // These calls bring further user and add answers after the screen has gone.
    cloud->asyncGetUsers(0);
    cloud->asyncAddContact(1005);
    settleAll(); // a call into the freed screen would fail under the sanitizer
}

} // namespace
