/*
 * Runs the contact picker, the group picker and the stand-alone selection screen against scripted
 * server answers. The contact picker is used in two ways: presented modally, where it has a
 * section of action rows and reports its result after the dismissal, or pushed, where it has
 * letters only and reports before the pop. Tests go through makePicker and wait for loading to end
 * before they read sections or tap rows. Most taps are direct calls to the table or panel delegate
 * methods, and a recorder keeps what each confirmation sends back.
 */
#include "ContactsFixture.h"

#include "contacts/AddGroupViewController.h"
#include "contacts/AddViewController.h"
#include "contacts/MultiSelectRowCell.h"
#include "contacts/MultiSelectSearchResultTableViewCell.h"
#include "contacts/MultiSelectViewController.h"

#include "components/ItemModel.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/InterfaceFactory.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "controls/JKSearchBar.h"

namespace {

using fenwa::test::ContactsFixture;
using Items = std::vector<std::shared_ptr<MultiSelectItem>>;

// Records each result with whether the picker was still on screen when it came.
class ResultRecorder : public AddViewControllerDelegate {
public:
    // Whether the picker is on screen has to be asked here, at the moment of the call, because the
    // order of result and transition is what the tests check. Without a question set the answer is
    // false, as calling an empty std::function would throw.
    void reloadCotrollerViewAddItems(const Items& items) override
    {
        std::vector<std::string> names;
        for (const auto& item : items)
            names.push_back(item->name().value_or("<none>"));
        results.push_back(names);
        pickerShownAtResult.push_back(pickerShown ? pickerShown() : false);
    }
    std::vector<std::vector<std::string>> results;
    std::vector<bool> pickerShownAtResult;
    std::function<bool()> pickerShown;
};

// Carries an id but no name. When a name such as "Cy" later appears in the selection, it must
// therefore come from the loaded contact that was matched by this id.
std::shared_ptr<MultiSelectItem> chosen(int64_t contactId, bool disabled = false)
{
    auto item = std::make_shared<MultiSelectItem>();
    item->setItemId(contactId);
    item->setDisabled(disabled);
    return item;
}

std::vector<std::string> names(const Items& items)
{
    std::vector<std::string> out;
    for (const auto& item : items)
        out.push_back(item->name().value_or("<none>"));
    return out;
}

class PickersTest : public ContactsFixture {
protected:
    void SetUp() override
    {
        ContactsFixture::SetUp();
        // The interface factory can only build the picker by its storyboard name once this is
        // registered, so it comes before any makePicker().
        AddViewController::registerInterfaceFile();
        root = std::make_shared<ui::ViewController>();
        navigation = showInNavigation(root);
    }
    std::shared_ptr<AddViewController> makePicker()
    {
        auto picker = std::dynamic_pointer_cast<AddViewController>(ui::InterfaceFactory::shared().instantiateViewController(
            AddViewController::kStoryboard, AddViewController::kIdentifier));
        // EXPECT is used because the ASSERT macros return without a value and do not compile in a
        // function that returns something.
        EXPECT_TRUE(picker);
        picker->setDelegate(recorder);
        // The standard defaults outlive a single picker. A reload mark left by an earlier test
        // would otherwise set off an extra load here.
        foundation::UserDefaults::standard().remove(AddViewController::kReloadKey);
        return picker;
    }
    // The meeting form's way: loaded, then presented in a navigation of its own.
    std::shared_ptr<AddViewController> presentModal(const Items& given)
    {
        auto picker = makePicker();
        // The choice is given before the picker is on screen, the reverse of the order in
        // pushThenLoad().
        picker->initSelectedItems(given, false, false);
        root->presentViewController(std::make_shared<ui::NavigationController>(picker), false);
        waitLoaded(*picker);
        recorder->pickerShown = [this] { return root->presentedViewController() != nullptr; };
        return picker;
    }
    // The group screen's way: pushed, then loaded.
    std::shared_ptr<AddViewController> pushThenLoad(const Items& given)
    {
        auto picker = makePicker();
        navigation->pushViewController(picker, false);
        window->layoutIfNeeded();
        EXPECT_EQ(picker->tableView().numberOfSections(), 0) << "nothing before it is loaded";
        picker->initSelectedItems(given, false, true);
        waitLoaded(*picker);
        // The raw pointer is only compared, never followed, so the recorder does not keep the
        // picker alive through this function.
        recorder->pickerShown = [this, raw = picker.get()] { return navigation->topViewController() == raw; };
        return picker;
    }
    void waitLoaded(AddViewController& picker)
    {
        // Both conditions are needed: the data must have been set up once, and no load may still
        // be running, as after a reload.
        EXPECT_TRUE(pumpUntil([&] { return picker.dataInited() && !picker.isLoading(); }));
        window->layoutIfNeeded();
    }
    // Writes each section as its key, a colon, and every name after a space. The at() call throws
    // if a key has no bucket, so a mismatch between keys and buckets cannot pass unnoticed.
    static std::vector<std::string> sections(const MultiSelectPicker& picker)
    {
        std::vector<std::string> out;
        for (const auto& key : picker.keys()) {
            std::string text = key + ":";
            for (const auto& item : picker.dict().at(key))
                text += " " + item->name().value_or("<none>");
            out.push_back(text);
        }
        return out;
    }
    // Takes the row first and the section second. In modal mode the section number includes the
    // action rows at 0, so the first letter is section 1; in pushed mode it is 0.
    void tapRow(MultiSelectPicker& picker, int row, int section)
    {
        picker.didSelectRowAtIndexPath(picker.tableView(), ui::IndexPath::forRow(row, section));
        window->layoutIfNeeded();
    }
    // Returns 99, which is none of the states the tests expect, when the cell is missing or of
    // another type, so such a cell fails the comparison instead of crashing.
    uint32_t markOf(MultiSelectPicker& picker, int row, int section)
    {
        auto cell = std::dynamic_pointer_cast<MultiSelectRowCell>(
            picker.cellForRowAtIndexPath(picker.tableView(), ui::IndexPath::forRow(row, section)));
        return cell ? cell->selectState() : 99;
    }

    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<ResultRecorder> recorder = std::make_shared<ResultRecorder>();
};

TEST_F(PickersTest, ModalModeShowsTheActionSectionThenTheLetters)
{
    answerContacts({ contact(1, 11, "Bob"), contact(2, 12, "anna"), contact(3, 13, "Émile"),
        contact(4, 14, "3rd floor"), contact(5, 15, "") });
    auto picker = presentModal({});
    auto& list = picker->tableView();
    // The accented name is filed under E. The two spaces after "#:" come from the contact with the
    // empty name, which sorts before "3rd floor" and writes nothing after its own space.
    EXPECT_EQ(sections(*picker), (std::vector<std::string> { "A: anna", "B: Bob", "E: Émile", "#:  3rd floor" }));
    // Four letter sections and the action section in front of them.
    EXPECT_EQ(list.numberOfSections(), 5);
    EXPECT_EQ(list.numberOfRowsInSection(0), 2);
    EXPECT_EQ(picker->sectionIndexTitles(list), (std::vector<std::string> { "A", "B", "E", "#" }));
    // The index titles leave out the action section, so title 0 has to lead to table section 1.
    EXPECT_EQ(picker->sectionForSectionIndexTitle(list, "A", 0), 1) << "not the action rows";
    EXPECT_EQ(picker->heightForHeaderInSection(list, 0), 10.0);
    EXPECT_EQ(picker->heightForHeaderInSection(list, 1), 16.0);
    EXPECT_FALSE(picker->selectedPanel().confirmBtn()->isEnabled());
    EXPECT_EQ(picker->title(), "Select contacts");
}

TEST_F(PickersTest, PeopleAreChosenByIdAndTapsToggleTheRowAndThePanel)
{
    // Two contacts named Bob: the chosen one (contact 6) only.
    answerContacts({ contact(1, 11, "Bob"), contact(6, 16, "Bob"), contact(2, 12, "Cy") });
    auto picker = presentModal({ chosen(6) });
    ASSERT_EQ(picker->selectedItems()->size(), 1u);
    EXPECT_EQ(picker->selectedItems()->front()->itemId(), 6);
    const int bobs = 1; // table section of "B"
    // The order of two equal names is not taken for granted; the row of contact 6 is looked up,
    // and 1 - bobRow is then the other Bob.
    const int bobRow = picker->dict().at("B")[0]->itemId() == 6 ? 0 : 1;
    EXPECT_EQ(markOf(*picker, bobRow, bobs), 1u);
    EXPECT_EQ(markOf(*picker, 1 - bobRow, bobs), 0u);
    // Index paths here count table sections, action section included, so they can be used on the
    // table as they are.
    EXPECT_EQ(picker->selectedIndexes(), (std::vector<ui::IndexPath> { ui::IndexPath::forRow(bobRow, bobs) }));

    // Cy twice: as before.
    tapRow(*picker, 0, 2);
    EXPECT_EQ(names(*picker->selectedItems()), (std::vector<std::string> { "Bob", "Cy" }));
    EXPECT_EQ(picker->selectedPanel().confirmBtn()->title(ui::ControlState::Normal), std::optional<std::string>("Confirm(2)"));
    // The same row again takes Cy out, and both the list and the row's mark have to follow.
    tapRow(*picker, 0, 2);
    EXPECT_EQ(picker->selectedItems()->size(), 1u);
    EXPECT_EQ(markOf(*picker, 0, 2), 0u);

    // Taken out from the panel: the mark goes, and a tap chooses again.
    auto bob = picker->selectedItems()->front();
    // This is the call the panel makes when an avatar is tapped. The picker has to clear the row's
    // mark as well as drop the item.
    picker->willDeleteRowWithItem(bob, picker->selectedPanel());
    EXPECT_TRUE(picker->selectedItems()->empty());
    EXPECT_TRUE(picker->selectedIndexes().empty());
    EXPECT_EQ(markOf(*picker, bobRow, bobs), 0u);
    tapRow(*picker, bobRow, bobs);
    // Compares pointers: the row gives back the very item that was taken out, not a new one with
    // the same id.
    EXPECT_EQ(picker->selectedItems()->front(), bob);
}

TEST_F(PickersTest, ModalConfirmHandsTheChoiceOverOnceTheScreenHasGone)
{
    answerContacts({ contact(1, 11, "Bob"), contact(2, 12, "Cy") });
    auto picker = presentModal({ chosen(2) });
    picker->didConfirmWithMultiSelectedPanel(picker->selectedPanel());
    // Work already queued is run here, but the clock stands still, so the dismissal cannot finish
    // and no result may have come yet.
    settleAll();
    EXPECT_TRUE(recorder->results.empty()) << "not before the dismissal has finished";
    // Moves the clock past the transition; only then is the result due, and the recorder must find
    // the picker gone.
    uitest::advance(ui::ViewController::transitionDuration);
    ASSERT_TRUE(pumpUntil([&] { return !recorder->results.empty(); }));
    EXPECT_EQ(recorder->results, (std::vector<std::vector<std::string>> { { "Cy" } }));
    EXPECT_EQ(recorder->pickerShownAtResult, std::vector<bool> { false });

    // Closing sends nothing.
    auto again = presentModal({ chosen(1) });
    again->onClose();
    uitest::advance(ui::ViewController::transitionDuration);
    settleAll();
    // The one result is still that of the first picker.
    EXPECT_EQ(recorder->results.size(), 1u);
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(PickersTest, PushedModeHasNoActionsKeepsFixedRowsAndAnswersBeforeThePop)
{
    answerContacts({ contact(1, 11, "Ann"), contact(2, 12, "Bo"), contact(3, 13, "Cy") });
    // Contact 1 is given as disabled, which stands for someone already in the group; contact 3 is
    // an ordinary choice that can be undone.
    auto picker = pushThenLoad({ chosen(1, true), chosen(3) });
    auto& list = picker->tableView();
    EXPECT_EQ(list.numberOfSections(), 3);
    // Without action rows, title and section numbers are the same.
    EXPECT_EQ(picker->sectionForSectionIndexTitle(list, "A", 0), 0);
    EXPECT_EQ(markOf(*picker, 0, 0), 2u) << "a present member is fixed";
    tapRow(*picker, 0, 0);
    EXPECT_EQ(markOf(*picker, 0, 0), 2u);
    EXPECT_EQ(names(*picker->selectedItems()), std::vector<std::string> { "Cy" }) << "fixed rows stay out";

    tapRow(*picker, 0, 1);
    picker->didConfirmWithMultiSelectedPanel(picker->selectedPanel());
    // Checked before anything is settled, since a pushed picker answers within the confirm call
    // itself, while still on top. The names come in the order of choosing: Cy was given at the
    // start and Bo was tapped later.
    EXPECT_EQ(recorder->results, (std::vector<std::vector<std::string>> { { "Cy", "Bo" } }));
    EXPECT_EQ(recorder->pickerShownAtResult, std::vector<bool> { true });
    settleAll();
    EXPECT_EQ(navigation->topViewController(), root.get());
}

TEST_F(PickersTest, ChosenGroupsBringTheirMembersInOnceInListOrder)
{
    answerContacts({ contact(1, 11, "Ann"), contact(2, 12, "Bo"), contact(3, 13, "Cy"), contact(4, 14, "Di") });
    auto picker = presentModal({ chosen(3) });
    // The second number, 10 + id, matches the one in the scripted contacts, so member 4 carries 14
    // just as Di does above.
    auto member = [](int64_t id, const std::string& name) {
        auto c = std::make_shared<Contact>();
        c->setContactId(id);
        c->setUserId(10 + id);
        c->setName(name);
        return c;
    };
    auto group = [](const std::string& name, std::vector<std::shared_ptr<Contact>> members) {
        auto g = std::make_shared<MultiSelectItem>();
        g->setName(name);
        g->setContacts(std::move(members));
        return g;
    };
    // Cy is chosen already and in both groups; Zed is no contact of the account.
    picker->reloadCotrollerViewAddItems({ group("Sales", { member(4, "Di"), member(3, "Cy") }),
        group("Ops", { member(3, "Cy"), member(1, "Ann"), member(99, "Zed") }) });
    waitLoaded(*picker);
    // The order is that of the contact list, not of choosing: Cy was chosen first but stands after
    // Ann. Cy appears once in spite of three sources, and Zed is left out because only loaded
    // contacts can be chosen.
    EXPECT_EQ(names(*picker->selectedItems()), (std::vector<std::string> { "Ann", "Cy", "Di" }));
    EXPECT_EQ(picker->selectedPanel().collectionView()->numberOfItemsInSection(0), 3);

    // An empty group list still rebuilds and keeps the choice.
    picker->reloadCotrollerViewAddItems({});
    waitLoaded(*picker);
    EXPECT_EQ(names(*picker->selectedItems()), (std::vector<std::string> { "Ann", "Cy", "Di" }));
}

TEST_F(PickersTest, AContactAddedElsewhereShowsOnReturnWithTheChoiceKept)
{
    answerContacts({ contact(1, 11, "Ann"), contact(2, 12, "Bo") });
    auto picker = pushThenLoad({});
    tapRow(*picker, 0, 1);
    // Changes the answer for the next load only; the picker on screen still shows two contacts
    // until it is told to reload.
    answerContacts({ contact(1, 11, "Ann"), contact(2, 12, "Bo"), contact(7, 17, "Eve") });
    // The mark in the defaults is how another screen asks for a reload. The picker looks at it
    // when it appears, so it must be set before the next call.
    foundation::UserDefaults::standard().setString(AddViewController::kReloadKey, ItemModel::kAddContactBackType);
    picker->viewWillAppear(false);
    waitLoaded(*picker);
    EXPECT_EQ(sections(*picker), (std::vector<std::string> { "A: Ann", "B: Bo", "E: Eve" }));
    // The rows were built anew, yet Bo stays chosen.
    EXPECT_EQ(names(*picker->selectedItems()), std::vector<std::string> { "Bo" });
    ASSERT_TRUE(cloud->cacheContacts());
    // The shared cache has to hold the new contact too, not just the picker's own sections.
    EXPECT_EQ(cloud->cacheContacts()->size(), 3u);
}

TEST_F(PickersTest, TheGroupPickerReturnsChosenGroupsToTheContactPicker)
{
    answerContacts({ contact(1, 11, "Ann"), contact(2, 12, "Bo") });
    // The first two names differ in case to show that both land under S, and the third starts with
    // a digit, which this picker files under "#". The groups bring one contact each or none.
    server->script("GET", "/api/rest/v2.0/groups",
        { 200, nlohmann::json::array({ { { "id", 7 }, { "name", "support" }, { "contacts", { contact(1, 11, "Ann") } } },
                   { { "id", 8 }, { "name", "Sales" }, { "contacts", { contact(2, 12, "Bo") } } },
                   { { "id", 9 }, { "name", "2024 team" }, { "contacts", nlohmann::json::array() } } })
                   .dump() });
    auto picker = presentModal({});
    picker->didSelectRowAtIndexPath(picker->tableView(), ui::IndexPath::forRow(0, 0)); // my groups
    auto* pickerNavigation = picker->navigationController();
    ASSERT_NE(pickerNavigation, nullptr);
    // The cast gives null if another screen is on top, so it also checks that the first action row
    // opened the group picker.
    auto* groups = dynamic_cast<AddGroupViewController*>(pickerNavigation->topViewController());
    ASSERT_TRUE(groups);
    ASSERT_TRUE(pumpUntil([&] { return !groups->isLoading(); }));
    window->layoutIfNeeded();
    EXPECT_EQ(sections(*groups), (std::vector<std::string> { "S: Sales support", "#: 2024 team" }));
    EXPECT_EQ(groups->heightForRowAtIndexPath(groups->tableView(), ui::IndexPath::forRow(0, 0)), 90.0);

    // Chooses Sales and then support. Sales, the first in the list, is taken out through the panel
    // and chosen again, so the order at confirmation is support, Sales.
    tapRow(*groups, 0, 0);
    tapRow(*groups, 1, 0);
    groups->willDeleteRowWithItem(groups->selectedItems()->front(), groups->selectedPanel());
    EXPECT_EQ(markOf(*groups, 0, 0), 0u);
    tapRow(*groups, 0, 0);
    groups->didConfirmWithMultiSelectedPanel(groups->selectedPanel());
    // Confirming hands the groups to the contact picker, which rebuilds its rows, so its loading
    // has to end before the choice is read.
    waitLoaded(*picker);
    EXPECT_EQ(names(*picker->selectedItems()), (std::vector<std::string> { "Ann", "Bo" }));
}

TEST_F(PickersTest, TheStandAloneScreenScrollsByTheIndexBarSearchesAndOnlyCloses)
{
    // These items have names only, and the screen gets them directly without a server. SUSANNA is
    // placed before anna so that the search below can show which order its hits come in.
    Items items;
    for (const char* name : { "Ánna Lee", "Bo", "Cy", "Dee", "Ed", "Fay", "Gus", "SUSANNA", "anna", "Sam", "Sid", "Sol",
             "Sue", "Sy" }) {
        auto item = std::make_shared<MultiSelectItem>();
        item->setName(std::string(name));
        items.push_back(item);
    }
    // The starting choice is read from the items' own flags. Bo is chosen from the start, while Cy
    // is fixed and therefore does not appear in selectedItems().
    items[1]->setSelected(true);
    items[2]->setDisabled(true);
    auto screen = std::make_shared<MultiSelectViewController>();
    screen->setItems(items);
    root->presentViewController(std::make_shared<ui::NavigationController>(screen), false);
    settleAll();
    window->layoutIfNeeded();
    EXPECT_EQ(screen->letterIndexView().keys(), (std::vector<std::string> { "A", "B", "C", "D", "E", "F", "G", "S" }));
    EXPECT_EQ(names(*screen->selectedItems()), std::vector<std::string> { "Bo" });

    auto& list = screen->tableView();
    // The bar counts the icon as 0, so 3 means the key at position 2, which is C, and the table
    // section 2.
    screen->mlLetterIndexNavigationView(screen->letterIndexView(), 3); // the third letter
    // The first row of the third section at the top of what shows, below the bars.
    EXPECT_NEAR(list.rectForRowAtIndexPath(ui::IndexPath::forRow(0, 2)).origin.y - list.contentOffset().y,
        list.contentInset().top, 1);
    screen->mlLetterIndexNavigationView(screen->letterIndexView(), 0); // the icon
    // The way back to the top is checked only after the clock has moved on and pending work has
    // run, unlike the jump to a letter above, which is checked at once.
    uitest::advance(1);
    settleAll();
    EXPECT_EQ(list.contentOffset().y, 0);

    // The space in the search text is ignored, as are case and accents, and a match may lie
    // anywhere in the name, as in SUSANNA. The hits keep the order in which the items were given,
    // not that of the sections.
    screen->searchBarTextDidChange(*screen->searchBar(), "an na");
    EXPECT_EQ(names(screen->searchResult()), (std::vector<std::string> { "Ánna Lee", "SUSANNA", "anna" }));
    auto& hits = screen->searchResultsTableView();
    window->layoutIfNeeded();
    EXPECT_FALSE(hits.isHidden());
    ASSERT_EQ(hits.numberOfRowsInSection(0), 3);
    // One screen serves both tables, and the table passed in decides which kind of cell comes
    // back.
    auto hit = std::dynamic_pointer_cast<MultiSelectSearchResultTableViewCell>(
        screen->cellForRowAtIndexPath(hits, ui::IndexPath::forRow(2, 0)));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->contentLabel()->text(), "anna");
    EXPECT_TRUE(hit->addedTipsLabel()->isHidden()) << "not chosen yet";
    // Choosing a hit adds it after Bo and also ends the search, which empties the result and hides
    // its table.
    screen->didSelectRowAtIndexPath(hits, ui::IndexPath::forRow(2, 0));
    EXPECT_EQ(names(*screen->selectedItems()), (std::vector<std::string> { "Bo", "anna" }));
    EXPECT_TRUE(screen->searchResult().empty());
    EXPECT_TRUE(hits.isHidden());

    // A fixed row found again shows grey with the tip, and choosing it changes nothing.
    screen->searchBarTextDidChange(*screen->searchBar(), "cy");
    auto fixed = std::dynamic_pointer_cast<MultiSelectSearchResultTableViewCell>(
        screen->cellForRowAtIndexPath(hits, ui::IndexPath::forRow(0, 0)));
    EXPECT_FALSE(fixed->addedTipsLabel()->isHidden());
    EXPECT_EQ(fixed->contentLabel()->textColor(), ui::Color::gray());
    // The size stays at 2, Bo and anna, because a fixed item cannot be chosen from the search
    // either.
    screen->didSelectRowAtIndexPath(hits, ui::IndexPath::forRow(0, 0));
    EXPECT_EQ(screen->selectedItems()->size(), 2u);

    // The screen has no delegate to report to here; confirming has to dismiss it by itself once
    // the transition is over.
    screen->didConfirmWithMultiSelectedPanel(screen->selectedPanel());
    uitest::advance(ui::ViewController::transitionDuration);
    settleAll();
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

} // namespace
