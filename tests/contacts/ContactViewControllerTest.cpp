/*
 * Checks the contacts tab through what its list shows: the letter sections behind the menu, the
 * avatars, the first load and the delete. The contact list is scripted on the emulator before the
 * tab appears, because showing the tab starts the fetch. Three of the tests put an empty cache in
 * place and call showTab, which waits until the list is built, and then read the data source or
 * ask the tab for cells directly. The first-load test has no cache and shows the tab by hand, so
 * that it can look at the time before the answer.
 */
#include "ContactsFixture.h"

#include "contacts/ContactCell.h"
#include "contacts/ContactViewController.h"

#include "controls/KWAlertView.h"
#include "server/CloudManager.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/services/ImageDownloader.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageCodec.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace {

using fenwa::test::ContactsFixture;

class ContactViewControllerTest : public ContactsFixture {
protected:
    // The tab shown with its native list built.
    std::shared_ptr<ContactViewController> showTab()
    {
        auto tab = std::make_shared<ContactViewController>();
        navigation = showInNavigation(tab);
        // EXPECT and not ASSERT, because an ASSERT leaves the function without a value and this
        // one has to return the tab. After a time-out the test therefore goes on, possibly with
        // the data source still unset.
        EXPECT_TRUE(pumpUntil([&] { return tab->dataSource().has_value() && !table(*tab).isHidden(); }));
        settleAll();
        return tab;
    }
    static ui::TableView& table(ContactViewController& tab) { return *tab.tableView(); }
    // The sections as "letter: names".
    static std::vector<std::string> sections(const ContactViewController& tab)
    {
        // Needs a set data source, which is dereferenced unchecked. The menu section has an empty
        // letter, so its text begins with a bare colon, and its rows are cast like the others, so
        // they must be Contacts as well.
        std::vector<std::string> out;
        for (const auto& section : *tab.dataSource()) {
            std::string text = section->firstLetter() + ":";
            for (const auto& row : section->sectionArray())
                text += " " + std::static_pointer_cast<Contact>(row)->name();
            out.push_back(text);
        }
        return out;
    }

    std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(ContactViewControllerTest, ContactsFallIntoLetterSectionsAfterTheMenu)
{
    // User 1001 is the signed-in account, which makes Wang Fang the own entry. The other names try
    // the filing with lower case, Chinese, digits and an accented capital.
    answerContacts({ contact(1, 11, "Bob"), contact(2, 12, "alice"), contact(3, 13, "张三"), contact(4, 14, "123"),
        contact(5, 15, "Émile"), contact(6, 1001, "Wang Fang") });
    // An empty list still counts as a cache. With no cache at all the tab would load behind the
    // overlay.
    cloud->setCacheContacts(std::vector<std::shared_ptr<Contact>> {});
    auto tab = showTab();
    // 张三 is filed under Z, while 123 and Émile share the # section, which comes after the letters
    // although the character itself sorts before them.
    EXPECT_EQ(sections(*tab), (std::vector<std::string> { ": My groups Add contacts", "A: alice", "B: Bob",
                                  "W: Wang Fang", "Z: 张三", "#: 123 Émile" }));
    EXPECT_EQ(tab->sectionTitles(), (std::vector<std::string> { "A", "B", "W", "Z", "#" }));
    auto& list = table(*tab);
    EXPECT_EQ(list.sectionIndexTitles(), tab->sectionTitles());
    // Z is title 3 in A, B, W, Z, #, and the untitled menu takes section 0, so the answer is 3 + 1
    // = 4.
    EXPECT_EQ(tab->sectionForSectionIndexTitle(list, "Z", 3), 4) << "the index skips the menu";
    EXPECT_EQ(tab->heightForHeaderInSection(list, 0), 0.0);
    EXPECT_EQ(tab->heightForHeaderInSection(list, 4), 20.0);

    // The own entry reads "Me" and cannot be swiped; another contact can.
    auto own = std::dynamic_pointer_cast<ContactCell>(tab->cellForRowAtIndexPath(list, ui::IndexPath::forRow(0, 3)));
    ASSERT_TRUE(own);
    EXPECT_EQ(own->descLabel()->text(), "Me");
    // forRow takes the row first and then the section: (0, 3) is Wang Fang, (0, 2) is Bob and (0,
    // 0) the first menu row.
    EXPECT_FALSE(tab->canEditRowAtIndexPath(list, ui::IndexPath::forRow(0, 3)));
    EXPECT_TRUE(tab->canEditRowAtIndexPath(list, ui::IndexPath::forRow(0, 2)));
    EXPECT_FALSE(tab->canEditRowAtIndexPath(list, ui::IndexPath::forRow(0, 0)));
    auto bob = std::dynamic_pointer_cast<ContactCell>(tab->cellForRowAtIndexPath(list, ui::IndexPath::forRow(0, 2)));
    EXPECT_EQ(bob->descLabel()->text(), "");
    auto menu = std::dynamic_pointer_cast<ContactCell>(tab->cellForRowAtIndexPath(list, ui::IndexPath::forRow(0, 0)));
    EXPECT_EQ(menu->descLabel()->text(), "") << "a menu row is nobody's own entry";
    EXPECT_EQ(menu->contactImageView()->image()->name(), "img_groups.png");
    // The tab was made with make_shared, yet the shared instance has to be this same object.
    EXPECT_EQ(ContactViewController::sharedInstance(), tab);
}

TEST_F(ContactViewControllerTest, AContactsAvatarReplacesThePlaceholderOnceFetched)
{
    // The downloader is one shared object, so it is reset here and again at the end to keep its
    // state from passing between tests.
    services::ImageDownloader::shared().reset();
    auto picture = ui::Image::withColor(ui::Color::rgb255(10, 120, 200), { 24, 24 });
    server->script("GET", "/images/bob.png", { 200, *ui::ImageCodec::encodePNG(*picture), "image/png" });
    auto bob = contact(1, 11, "Bob");
    bob["imageURL"] = "https://" + server->address() + "/images/bob.png";
    answerContacts({ bob, contact(2, 12, "Cy") });
    cloud->setCacheContacts(std::vector<std::shared_ptr<Contact>> {});
    auto tab = showTab();
    auto& list = table(*tab);
    auto cellOf = [&](int section) {
        return std::dynamic_pointer_cast<ContactCell>(tab->cellForRowAtIndexPath(list, ui::IndexPath::forRow(0, section)));
    };
    auto bobCell = cellOf(1);
    ASSERT_TRUE(bobCell);
    // Read before the wait below, since the fetched picture replaces the image this name comes
    // from.
    const std::string placeholder = bobCell->contactImageView()->image()->name();
    EXPECT_FALSE(placeholder.empty());
    // The scripted picture is 24 pixels wide, which tells it from the placeholder. The wait
    // watches the cell already held, so the picture must arrive in that cell without a new one
    // being asked for.
    ASSERT_TRUE(pumpUntil([&] { return bobCell->contactImageView()->image()->pixelWidth() == 24 * 1; }));
    EXPECT_EQ(server->requests("/images/bob.png").size(), 1u);
    auto cyCell = cellOf(2);
    EXPECT_EQ(cyCell->contactImageView()->image()->name(), placeholder) << "no address: the placeholder stays";
    services::ImageDownloader::shared().reset();
}

TEST_F(ContactViewControllerTest, WithoutACacheTheListLoadsBehindTheOverlayAndEmptyListsShowTheMenuOnly)
{
    // The delay of 400 ms leaves time to see the overlay before the answer is handled.
    server->script("GET", "/api/rest/v2.0/contacts", { 200, "[]", "application/json", std::chrono::milliseconds(400) });
    ASSERT_FALSE(cloud->cacheContacts());
    // showTab is no use here: it returns only once the data source is set, when the overlay has
    // already gone.
    auto tab = std::make_shared<ContactViewController>();
    showInNavigation(tab);
    EXPECT_FALSE(tab->dataSource()) << "nothing before the answer";
    auto overlay = uitest::findByText("Loading...", tab->tableView());
    ASSERT_TRUE(overlay);
    EXPECT_TRUE(uitest::isShown(*overlay));
    ASSERT_TRUE(pumpUntil([&] { return tab->dataSource().has_value(); }));
    EXPECT_FALSE(uitest::findByText("Loading...", tab->tableView())) << "the overlay goes with the answer";
    EXPECT_EQ(sections(*tab), (std::vector<std::string> { ": My groups Add contacts" }));
    EXPECT_TRUE(tab->sectionTitles().empty());
    EXPECT_EQ(table(*tab).numberOfSections(), 1);
}

TEST_F(ContactViewControllerTest, ADeleteIsJudgedByTheReplyStatus)
{
    answerContacts({ contact(1, 11, "Bob"), contact(2, 12, "Cy") });
    cloud->setCacheContacts(std::vector<std::shared_ptr<Contact>> {});
    auto tab = showTab();
    auto& defaults = foundation::UserDefaults::standard();
    struct Answer {
        const char* name;
        int status;
        const char* body;
        const char* alert; // none: no alert
        bool changed; // the contacts-changed mark and a fresh fetch
    };
    // The two refusals differ in where the alert text comes from: errorInfo if the body has one, a
    // fixed sentence if the body is empty. Code 1010 changes nothing and stays silent.
    const Answer answers[] = {
        { "deleted", 200, "", nullptr, true },
        { "refused with a text", 404, R"({"errorInfo":"No such contact."})", "No such contact.", false },
        { "failed without a body", 500, "", "The contact could not be deleted", false },
        { "token expired", 401, R"({"errorCode":1010})", nullptr, false },
    };
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.name);
        // The first row sets the mark, so without this removal the later rows would find it and
        // seem to have changed something.
        defaults.remove(ContactViewController::kContactsChangedKey);
        server->script("DELETE", "/api/rest/v2.0/contacts/2", { a.status, a.body });
        const size_t fetches = server->requests("/api/rest/v2.0/contacts").size();

        // Section 2 is C, after the menu and B. The contact is looked up anew in each round
        // because a successful delete fetches the list again; the scripted answer still holds Cy,
        // so the row is there each time.
        auto cy = std::static_pointer_cast<Contact>((*tab->dataSource())[2]->sectionArray()[0]);
        tab->delContact(cy);
        auto asked = kwAlerts();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked.back()->messageLabel()->text(), "Delete the contact［Cy］?");
        const size_t before = server->requests("/api/rest/v2.0/contacts/2").size();
        asked.back()->dismissWithClickedButtonIndex(1, false);
        // This wait ends when the request reaches the server, not when the reply has been handled;
        // the settling after it covers that part.
        ASSERT_TRUE(pumpUntil([&] { return server->requests("/api/rest/v2.0/contacts/2").size() > before; }, 10));
        settleAll();
        // Where no alert is expected the condition holds at once, and it is the settling that
        // gives an unwanted alert the chance to appear.
        ASSERT_TRUE(pumpUntil([&] { return a.alert ? !kwAlerts().empty() : true; }, 10));
        settleAll();

        auto shown = kwAlerts();
        if (a.alert) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown.back()->messageLabel()->text(), a.alert);
            // Closed here because the next round expects its question to be the one alert on the
            // stack.
            shown.back()->dismissWithClickedButtonIndex(0, false);
            settleAll();
        } else {
            EXPECT_TRUE(shown.empty());
        }
        EXPECT_EQ(defaults.string(ContactViewController::kContactsChangedKey).has_value(), a.changed);
        EXPECT_EQ(server->requests("/api/rest/v2.0/contacts").size() > fetches, a.changed);
    }
}

} // namespace
