/*
 * Shows the contact detail card and the pop-up card, works their buttons and callbacks, and checks
 * the labels, layout, dials, server requests and navigation that result. Each test hands a card
 * either a Contact or a User before its view is shown, then taps and pumps the event loop until
 * the effect arrives. The detail card is pushed over a blank root and the pop-up is presented over
 * one, so a card that has closed shows in the navigation stack or in its presenting controller.
 * The call manager, the screen and the network status are shared between tests, so earlier dials
 * are discounted and the other two are restored afterwards.
 */
#include "ContactsFixture.h"

#include "contacts/ContactDetailViewController.h"
#include "contacts/ContactsInterfaces.h"
#include "contacts/popContactTableViewController.h"

#include "components/ClientState.h"
#include "components/PublicUtil.h"
#include "components/User.h"
#include "engine/GlobalManager.h"
#include "server/CloudManager.h"
#include "zrsdk/ZREngineObj.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"

namespace {

using fenwa::test::ContactsFixture;

class CardsTest : public ContactsFixture {
protected:
    void SetUp() override
    {
        ContactsFixture::SetUp();
        ContactsInterfaces::registerInterfaceFiles();
        // The member is still 0 here, because the test framework builds a new fixture object for
        // each test. So dials() returns all earlier dials, and their number becomes the mark from
        // which this test counts.
        dialsBefore = dials().size();
    }
    void TearDown() override
    {
        // Single tests switch to a larger screen or to cellular. TearDown also runs after a failed
        // assertion, so the next test finds the usual screen and Wi-Fi.
        ui::Screen::main().reset();
        foundation::Reachability::setSimulatedStatus(foundation::ReachabilityStatus::reachableViaWiFi);
        // The monitor keeps its own status and has to be told to read the simulated one again.
        NetworkStatusMonitor::getInstance()->updateNetworkStatus();
        ContactsFixture::TearDown();
    }
    // The first id is that of the contact entry, the second that of the person behind it. The card
    // compares the latter with the signed-in user to recognize one's own entry.
    static std::shared_ptr<Contact> contactOf(int64_t id, int64_t userId, const std::string& number)
    {
        auto c = std::make_shared<Contact>();
        c->setContactId(id);
        c->setUserId(userId);
        c->setName("Lena Berg");
        c->setCallNumber(number);
        return c;
    }
    // No display name is set, so the cards have to fall back to the account name "liuyang". The
    // flag decides whether adding is offered.
    static std::shared_ptr<User> userOf(int64_t id, bool inContacts)
    {
        auto u = std::make_shared<User>();
        u->setUserId(id);
        u->setName("liuyang");
        u->setSipUserName("61004");
        u->setThisUserInContacts(inContacts);
        return u;
    }
    // A pushed card over a blank root.
    std::shared_ptr<ContactDetailViewController> showCard(std::shared_ptr<Contact> contact, std::shared_ptr<User> user)
    {
        auto card = std::make_shared<ContactDetailViewController>();
        // Contact and user are set before the push, since the card chooses its buttons and labels
        // from them when it is shown.
        card->setSelectedContact(std::move(contact));
        card->setSelectedEnterpriseContact(std::move(user));
        card->setIsContentView(true);
        // The blank root keeps the stack at 2 while the card is shown and at 1 once it has left.
        navigation = showInNavigation(std::make_shared<ui::ViewController>());
        navigation->pushViewController(card, false);
        // Lays the views out now, so that tests can read frames straight away.
        window->layoutIfNeeded();
        uitest::pump();
        return card;
    }
    // The dials since the test began (the call manager outlives a test).
    std::vector<ZROperation> dials() const
    {
        std::vector<ZROperation> out;
        size_t seen = 0;
        // The count goes up only for "dialOut", as && skips the right side for other operations.
        // With 2 earlier dials, the first two matches are passed over and the third is returned.
        for (auto& op : GlobalManager::shareManager()->zrengiObj()->operations())
            if (op.name == "dialOut" && seen++ >= dialsBefore)
                out.push_back(op);
        return out;
    }
    // How many dials the call manager had recorded before this test; see SetUp for why it must
    // start at 0.
    size_t dialsBefore = 0;

    std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(CardsTest, TheBottomBarAndDeleteButtonFollowWhoIsShown)
{
    // The bar holds the call buttons for another contact and the add button for a user who is not
    // one yet. One's own entry, and a user already in the contacts, get neither.
    struct Case {
        const char* who;
        std::shared_ptr<Contact> contact;
        std::shared_ptr<User> user;
        bool callBar, addButton, deleteShown;
    };
    const Case cases[] = {
        { "other contact", contactOf(5001, 1002, "61002"), nullptr, true, false, true },
        { "own contact", contactOf(5099, 1001, "61001"), nullptr, false, false, false },
        { "user not a contact", nullptr, userOf(1004, false), false, true, false },
        { "user contact", nullptr, userOf(1002, true), false, false, false },
    };
    for (const Case& c : cases) {
        auto card = showCard(c.contact, c.user);
        // The superview is compared because a button can exist without being placed in the bar.
        EXPECT_EQ(card->callBar()->superview() == card->bottomBar().get(), c.callBar) << c.who;
        EXPECT_EQ(card->addButton()->superview() == card->bottomBar().get(), c.addButton) << c.who;
        EXPECT_EQ(!card->delContactBtn()->isHidden(), c.deleteShown) << c.who;
        // The bar belongs to the table view, so it would scroll away with the content if the card
        // did not move it.
        EXPECT_EQ(card->bottomBar()->superview(), card->tableView()) << c.who;
    }
    auto shown = showCard(nullptr, userOf(1004, false));
    EXPECT_EQ(shown->nameLabel()->text(), "liuyang") << "no display name: the account name";
    EXPECT_EQ(shown->callNumber()->text(), "61004");
    // The shared instance is the card shown last, not the first one created.
    EXPECT_EQ(ContactDetailViewController::sharedInstance(), shown);
}

TEST_F(CardsTest, TheBarRestsAboveTheScreenBottomAndFollowsScrollsAndStatusBarChanges)
{
    // 667 - 64 for the bar is 603. On the 812 screen another 34 stay free at the bottom, which
    // gives 714. A status bar of 40 moves the bar up by 20 on both screens, to 583 and 694.
    struct Case {
        double screen, statusBar, y;
    };
    for (const Case& c : { Case { 667, 20, 603 }, Case { 667, 40, 583 }, Case { 812, 44, 714 }, Case { 812, 40, 694 } })
        EXPECT_EQ(ContactDetailViewController::restingBarY(c.screen, c.statusBar), c.y) << c.screen << "/" << c.statusBar;

    // The screen is configured before the card is built, because its frames are computed from the
    // screen size.
    ui::Screen::main().configure(ui::Screen::phoneXSize, 3);
    auto card = showCard(contactOf(5001, 1002, "61002"), nullptr);
    EXPECT_EQ(card->bottomBar()->frame(), ui::Rect(0, 714, 375, 64));
    card->tableView()->setContentOffset(ui::Point(0, 30));
    card->didScroll(*card->tableView());
    // 714 + 30: in the table's coordinates the bar has to move down by the scrolled distance to
    // stay in place on the screen.
    EXPECT_EQ(card->bottomBar()->frame().y(), 744);
    foundation::NotificationCenter::defaultCenter().post(
        ContactDetailViewController::kStatusBarWillChange, nullptr, { { "height", 40 } });
    // The notice puts the bar at the resting place for a height of 40; the scroll offset of 30 is
    // not added.
    EXPECT_EQ(card->bottomBar()->frame().y(), 694);
}

TEST_F(CardsTest, OnCellularACallWaitsForContinue)
{
    foundation::Reachability::setSimulatedStatus(foundation::ReachabilityStatus::reachableViaWWAN);
    NetworkStatusMonitor::getInstance()->updateNetworkStatus();
    // Checks the premise: on any other status the tap would not have to ask first.
    ASSERT_EQ(NetworkStatusMonitor::getInstance()->getNetworkStatus(), 1u);
    auto card = showCard(contactOf(5001, 1002, "61002"), nullptr);
    // Starts from false, so that a true value later can only come from the confirmed call.
    card->setIsClickVideoCall(false);
    card->videoButton()->sendActions(ui::ControlEvent::TouchUpInside);
    ASSERT_FALSE(kwAlerts().empty());
    auto ask = kwAlerts().back();
    EXPECT_EQ(ask->titleLabel()->text(), "Mobile data");
    // Button 0 declines. Pumping until all is settled before the check also catches a dial that
    // would come late.
    ask->dismissWithClickedButtonIndex(0, false);
    settleAll();
    EXPECT_TRUE(dials().empty());
    EXPECT_FALSE(card->isClickVideoCall());

    card->videoButton()->sendActions(ui::ControlEvent::TouchUpInside);
    kwAlerts().back()->dismissWithClickedButtonIndex(1, false);
    // The dial follows some time after the answer, so the test waits for it instead of checking at
    // once.
    ASSERT_TRUE(pumpUntil([&] { return !dials().empty(); }));
    EXPECT_TRUE(card->isClickVideoCall());
    // The number is searched for in the JSON text of the arguments, which leaves the argument's
    // name and position open.
    EXPECT_EQ(dials().front().args.dump().find("61002") != std::string::npos, true) << dials().front().args.dump();
    settleAll();
    // The call ends, so that its windows leave the screen.
    GlobalManager::shareManager()->zrengiObj()->hangUp();
    settleAll();
}

TEST_F(CardsTest, NoCallNumberOrADirectoryUserStartsNothing)
{
    auto card = showCard(contactOf(5001, 1002, ""), nullptr);
    card->audioButton()->sendActions(ui::ControlEvent::TouchUpInside);
    ASSERT_TRUE(pumpUntil([] { return uitest::findByText("This contact has no call number yet") != nullptr; }));
    EXPECT_TRUE(dials().empty());

    auto user = showCard(nullptr, userOf(1004, false));
    // Called directly, because the card of such a user has no call buttons to tap.
    user->startCall(true);
    ASSERT_FALSE(kwAlerts().empty());
    EXPECT_EQ(kwAlerts().back()->messageLabel()->text(), "Add this user to your contacts to call them");
    settleAll();
    EXPECT_TRUE(dials().empty());
}

TEST_F(CardsTest, AddAndDeleteLeaveTheCardOnSuccessOnly)
{
    auto card = showCard(nullptr, userOf(1004, false));
    card->viewDidAppear(false);
    card->addButton()->sendActions(ui::ControlEvent::TouchUpInside);
    // The card is popped only when the server has answered, so the wait ends with the blank root
    // alone on the stack.
    ASSERT_TRUE(pumpUntil([&] { return navigation->viewControllers().size() == 1; }));
    size_t posts = 0;
    // The same address also serves other methods. Only the POST requests are counted, and one tap
    // must send exactly one.
    for (auto& r : server->requests("/api/rest/v2.0/contacts"))
        posts += r.method == "POST";
    EXPECT_EQ(posts, 1u);

    // A refused delete without a text is not taken for success.
    auto other = showCard(contactOf(5001, 1002, "61002"), nullptr);
    // The answer is passed in as if it had come from the server. The last call below has no text
    // either but does close the card, so it is the status that decides.
    other->didDelContact(std::nullopt, 500);
    // The second showCard made a new navigation controller, so these are its root and the card;
    // the stack of the first card no longer matters.
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_EQ(kwAlerts().back()->messageLabel()->text(), "The contact could not be deleted");
    other->didDelContact(std::string("1010"), 401);
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    other->didDelContact(std::nullopt, 200);
    uitest::pump();
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(CardsTest, TheAvatarZoomsFromWhereItIsAndReturns)
{
    auto card = showCard(contactOf(5001, 1002, "61002"), nullptr);
    // A scrolled table makes the avatar's place on the screen differ from its place in the table.
    card->tableView()->setContentOffset(ui::Point(0, 20));
    const ui::Rect avatar = card->imageURL()->frame();
    card->zoomImage();
    ASSERT_TRUE(card->fullImageView());
    // The zoom starts where the avatar is seen: its y in the cell, plus the row's y in the table,
    // less the 20 scrolled. Without the subtraction it would start 20 points too low.
    EXPECT_EQ(card->zoomStartFrame().y(), avatar.y() + card->tableView()->rectForRowAtIndexPath(ui::IndexPath::forRow(0, 0)).y() - 20);
    // Long enough for the enlargement to finish; the frame has to equal the whole screen by then.
    uitest::advance(0.6);
    EXPECT_EQ(card->fullImageView()->frame(), ui::Screen::main().bounds());
    EXPECT_TRUE(ui::Application::shared().isStatusBarHidden());
    card->narrowImage();
    // The status bar is back as soon as narrowing begins, whereas the picture is removed only
    // after its animation, hence the second wait.
    EXPECT_FALSE(ui::Application::shared().isStatusBarHidden());
    uitest::advance(0.4);
    EXPECT_FALSE(card->fullImageView()->superview());
}

// --- The pop-up card ---

class PopCardTest : public CardsTest {
protected:
    // Presents the card over a blank root without animation. As long as it is shown it has a
    // presenting controller, which the tests use to see whether it was dismissed.
    std::shared_ptr<popContactTableViewController> present(std::shared_ptr<Contact> contact, std::shared_ptr<User> user)
    {
        auto card = std::make_shared<popContactTableViewController>();
        card->setSelectedContact(std::move(contact));
        card->setSelectedEnterpriseContact(std::move(user));
        auto root = std::make_shared<ui::ViewController>();
        navigation = showInNavigation(root);
        root->presentViewController(card, false);
        uitest::pump();
        // Asking for the view makes sure it is loaded, so that its labels exist when the test
        // reads them.
        card->view();
        return card;
    }
};

TEST_F(PopCardTest, AContactOutsideTheDirectoryShowsEmptyLabelsAndTextFields)
{
    // The seed's reception entry has null e-mail, telephones and status.
    auto reception = cloud->getContactById(5014);
    ASSERT_TRUE(reception);
    auto card = present(reception, nullptr);
    EXPECT_EQ(card->nameLabel()->text(), "前台");
    EXPECT_EQ(card->emailLabel()->text(), "");
    EXPECT_EQ(card->telephoneLabel()->text(), "");
    EXPECT_EQ(card->cellphoneLabel()->text(), "");
    // The null values have become empty texts in the contact itself, so the labels need no check
    // of their own.
    EXPECT_EQ(reception->email(), "");
    EXPECT_EQ(reception->status(), "");
    EXPECT_EQ(card->callNumber()->text(), "8000");
}

TEST_F(PopCardTest, AvatarAddressesRelativeGetTheServerRootAbsoluteStayAndNoneKeepsTheDefault)
{
    struct Case {
        std::string stored, shown;
    };
    const std::string root = cloud->rootHttpsUrlBase();
    // An address that starts with a slash gets the server's root in front, and a full address is
    // used as it is. An empty one must not turn into the bare root, which would be loaded as a
    // picture.
    const Case cases[] = {
        { "/userFiles/avatar/1002.jpg", root + "/userFiles/avatar/1002.jpg" },
        { "https://cdn.example/a.jpg", "https://cdn.example/a.jpg" },
        { "", "" },
    };
    for (const Case& c : cases) {
        auto contact = contactOf(5001, 1002, "61002");
        contact->setImageURL(c.stored);
        auto card = present(contact, nullptr);
        // The image view's accessibility label carries the address, so it can be checked without a
        // download.
        EXPECT_EQ(card->imageURL()->accessibilityLabel(), c.shown) << c.stored;
        if (c.stored.empty()) {
            EXPECT_EQ(card->imageURL()->image()->name(), "img_default@2x.png");
        }
    }
}

TEST_F(PopCardTest, AUserNotYetAContactGetsTheBlockingAddThatDismissesOnSuccess)
{
    auto known = present(nullptr, userOf(1002, true));
    // A user already in the contacts gets no add bar at all, and so no space is kept free for it.
    EXPECT_FALSE(known->myView());
    EXPECT_EQ(known->tableView()->contentInset().bottom, 0);

    auto card = present(nullptr, userOf(1004, false));
    ASSERT_TRUE(card->addContactBtn());
    // The inset equals the height of the bar, so the last rows can be scrolled out from under it.
    EXPECT_EQ(card->tableView()->contentInset().bottom, 64);
    EXPECT_EQ(card->myView()->frame(), ui::Rect(0, 667 - 64, 375, 64));
    EXPECT_EQ(card->nameLabel()->text(), "liuyang");
    EXPECT_EQ(card->userName()->text(), "liuyang");
    card->addContactBtn()->sendActions(ui::ControlEvent::TouchUpInside);
    EXPECT_EQ(server->requests("/api/rest/v2.0/contacts").back().method, "POST") << "sent before the tap returns";
    uitest::pump();
    // A dismissed card no longer has a presenting controller.
    EXPECT_FALSE(card->presentingViewController());

    // Refused (already a contact now): the card stays.
    auto again = present(nullptr, userOf(1004, false));
    // This User object still says that the person is not a contact, so the button is offered
    // again. The refusal comes from the server, which has kept the first add.
    again->addContactBtn()->sendActions(ui::ControlEvent::TouchUpInside);
    uitest::pump();
    EXPECT_TRUE(again->presentingViewController());
}

} // namespace
