/*
 * Checks the panel that shows the chosen items as avatars beside a confirm button, the mosaics
 * drawn for groups, and the picker row cells. The panel and the test hold the same list of items.
 * Whoever changes that list does so first and then tells the panel, which brings its collection
 * view and button up to date. A tap on an avatar goes the other way: the panel asks its delegate,
 * and the avatar disappears only if the delegate took the item out of the shared list.
 */
#include "controls/AppWindowFixture.h"

#include "contacts/ContactCell.h"
#include "contacts/MultiSelectRowCell.h"
#include "contacts/MultiSelectedPanel.h"

#include "components/Contact.h"
#include "components/Group.h"
#include "components/ModelList.h"
#include "components/MultiSelectItem.h"

#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {

using Items = std::vector<std::shared_ptr<MultiSelectItem>>;

// The address is given as http on purpose, because a later test expects the avatar to carry it as
// https.
std::shared_ptr<MultiSelectItem> person(const std::string& name)
{
    auto item = std::make_shared<MultiSelectItem>();
    item->setName(name);
    item->setImageURL(std::string("http://host/a.png"));
    return item;
}

// Names count from m0 and ids from 1, so no member has the id 0.
std::vector<std::shared_ptr<Contact>> members(int count)
{
    std::vector<std::shared_ptr<Contact>> out;
    for (int i = 0; i < count; ++i) {
        auto contact = std::make_shared<Contact>();
        contact->setName("m" + std::to_string(i));
        contact->setContactId(i + 1);
        out.push_back(contact);
    }
    return out;
}

// A picker stand-in that drops whatever avatar is tapped, unless told to keep it.
class DroppingPicker : public MultiSelectedPanelDelegate {
public:
    // The name is recorded before the keep check, so refused taps show up in asked too. The item
    // must be in the list, since erase needs a valid position.
    void willDeleteRowWithItem(const std::shared_ptr<MultiSelectItem>& item, MultiSelectedPanel& panel) override
    {
        asked.push_back(item->name().value_or(""));
        if (keep)
            return;
        // A reference, not a copy: the erase has to reach the very list the panel reads its
        // avatars from.
        auto& list = *panel.selectedItems();
        list.erase(std::find(list.begin(), list.end(), item));
    }
    void didConfirmWithMultiSelectedPanel(MultiSelectedPanel&) override { ++confirmed; }
    std::vector<std::string> asked;
    bool keep = false;
    int confirmed = 0;
};

// Puts a panel loaded from its nib into the window, with the dropping picker as its delegate. A
// test calls show() before choose(), because choose() writes to the list that show() creates.
class PanelAndCellTest : public fenwa::test::AppWindowFixture {
protected:
    void SetUp() override
    {
        AppWindowFixture::SetUp();
        panel = MultiSelectedPanel::instanceFromNib();
        ASSERT_TRUE(panel);
        panel->setFrame(ui::Rect(0, 600, 375, 55));
        panel->setDelegate(picker);
        window->addSubview(panel);
    }
    void show(Items items)
    {
        // The test keeps its own pointer to the list handed to the panel, so later additions
        // through it are seen by both.
        list = std::make_shared<Items>(std::move(items));
        panel->setSelectedItems(list);
        window->layoutIfNeeded();
    }
    // The chosen list changes first, then the panel hears of it, as a picker does.
    void choose(const std::string& name)
    {
        list->push_back(person(name));
        // The panel is told the position of the new item, which is the last one: after the first
        // choice the size is 1 and the index 0.
        panel->didAddSelectedIndex(list->size() - 1);
        window->layoutIfNeeded();
    }
    size_t avatarCount() const { return static_cast<size_t>(panel->collectionView()->numberOfItemsInSection(0)); }

    std::shared_ptr<MultiSelectedPanel> panel;
    std::shared_ptr<DroppingPicker> picker = std::make_shared<DroppingPicker>();
    MultiSelectedPanel::Items list;
};

TEST_F(PanelAndCellTest, TheConfirmButtonCountsTheChoice)
{
    show({});
    struct State {
        size_t count;
        const char* title;
        ui::Color titleColour;
        std::optional<ui::Color> background;
        bool enabled;
    };
    const ui::Color grey = ui::Color::rgb255(193, 193, 193);
    const ui::Color red = ui::Color::rgb255(240, 72, 72);
    // The counts must rise from state to state, since one panel goes through them all and the loop
    // below can only add.
    const State states[] = {
        { 0, "Confirm", grey, ui::Color::clear(), false },
        { 1, "Confirm(1)", ui::Color::whiteColor(), red, true },
        { 4, "Confirm(4)", ui::Color::whiteColor(), red, true },
    };
    for (const State& s : states) {
        // Adds only what is missing: nothing for the first state, p0 for the second, then p1 to p3
        // for the third.
        while (list->size() < s.count)
            choose("p" + std::to_string(list->size()));
        SCOPED_TRACE(s.title);
        auto button = panel->confirmBtn();
        EXPECT_EQ(button->title(ui::ControlState::Normal), std::optional<std::string>(s.title));
        EXPECT_EQ(button->titleColor(ui::ControlState::Normal), std::optional<ui::Color>(s.titleColour));
        EXPECT_EQ(button->backgroundColor(), s.background);
        // The border follows the enabled state even where the background is clear, so an empty
        // choice shows a grey outline.
        EXPECT_EQ(button->layer().borderColor(), s.enabled ? red : grey);
        EXPECT_EQ(button->isEnabled(), s.enabled);
        EXPECT_EQ(avatarCount(), s.count);
    }
    // The fourth avatar was appended at the end and scrolled into view at the right edge.
    auto attributes = panel->collectionView()->layoutAttributesForItemAtIndexPath(ui::IndexPath::forItem(3, 0));
    ASSERT_TRUE(attributes);
    const auto collection = panel->collectionView();
    // The item's right edge must not lie beyond the visible right edge, which is the scroll offset
    // plus the width. The small margin allows for rounding.
    EXPECT_LE(attributes->frame.maxX(), collection->contentOffset().x + collection->bounds().width() + 1e-6);

    uitest::tap(*panel->confirmBtn());
    EXPECT_EQ(picker->confirmed, 1);
}

TEST_F(PanelAndCellTest, TappingAnAvatarAsksThePickerAndFollowsItsAnswer)
{
    show({ person("Ann"), person("Bo") });
    auto collection = panel->collectionView();
    picker->keep = true;
    // The delegate method is called directly, so the test does not depend on where the avatar lies
    // on screen.
    collection->delegate()->didSelectItemAtIndexPath(*collection, ui::IndexPath::forItem(0, 0));
    EXPECT_EQ(avatarCount(), 2u) << "kept by the picker";

    picker->keep = false;
    // Both calls use item 0. The first removes Ann, which moves Bo to the front, and the second
    // then removes Bo. With the refused tap before them, the names asked for are Ann, Ann, Bo.
    collection->delegate()->didSelectItemAtIndexPath(*collection, ui::IndexPath::forItem(0, 0));
    collection->delegate()->didSelectItemAtIndexPath(*collection, ui::IndexPath::forItem(0, 0));
    EXPECT_EQ(picker->asked, (std::vector<std::string> { "Ann", "Ann", "Bo" }));
    EXPECT_EQ(avatarCount(), 0u);
    EXPECT_FALSE(panel->confirmBtn()->isEnabled());

    panel->didAddSelectedIndex(5); // past the end: ignored
    EXPECT_EQ(avatarCount(), 0u);
}

TEST_F(PanelAndCellTest, PeopleShowAvatarAndNameAndGroupsTheirMosaic)
{
    // What makes this item a group is its contacts; it gets no image address of its own.
    auto group = std::make_shared<MultiSelectItem>();
    group->setName("Sales");
    group->setContacts(members(3));
    show({ person("Ann"), group });
    auto collection = panel->collectionView();
    // Asks the data source for the cell directly, so the answer does not depend on which cells are
    // visible.
    auto cellOf = [&](int item) {
        return collection->dataSource()->cellForItemAtIndexPath(*collection, ui::IndexPath::forItem(item, 0));
    };
    auto ann = cellOf(0);
    ASSERT_EQ(ann->contentView().subviews().size(), 1u);
    auto container = ann->contentView().subviews()[0];
    EXPECT_EQ(container->frame(), ui::Rect(0, 0, 41, 46));
    auto label = uitest::findByClass<ui::Label>(container.get());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "Ann");
    auto avatar = uitest::findByClass<ui::ImageView>(container.get());
    EXPECT_EQ(avatar->accessibilityLabel(), "https://host/a.png") << "the address in https";
    EXPECT_EQ(avatar->layer().cornerRadius(), 16.5);

    auto sales = cellOf(1);
    auto mosaic = sales->contentView().viewWithTag(ContactCell::kMosaicTag);
    ASSERT_NE(mosaic, nullptr);
    EXPECT_EQ(mosaic->frame(), ui::Rect(2, 0, 33, 33));
    EXPECT_EQ(mosaic->subviews().size(), 3u);
    EXPECT_EQ(uitest::findByClass<ui::Label>(sales.get()), nullptr) << "a group shows no name";
}

TEST_F(PanelAndCellTest, GroupMosaicsShowUpToEightMembersThenAMoreButton)
{
    struct Case {
        int members;
        size_t avatars;
        const char* more;
        size_t small;
    };
    // Up to eight members each get an avatar. From nine on, the eighth place goes to the button,
    // which leaves seven avatars and a count of the rest: 9 - 7 gives "+2". The small mosaic stops
    // at four and has no button.
    const Case cases[] = { { 0, 0, nullptr, 0 }, { 8, 8, nullptr, 4 }, { 9, 7, "+2", 4 }, { 3, 3, nullptr, 3 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.members);
        Group group;
        group.setContacts(ModelList::of(members(c.members)));
        ui::View parent(ui::Rect(0, 0, 275, 42));
        auto row = ContactCell::getGroupImage(group, parent);
        EXPECT_EQ(row->frame(), ui::Rect(0, 0, 275, 42));
        EXPECT_EQ(row->tag(), ContactCell::kMosaicTag);
        EXPECT_EQ(uitest::findAllByClass<ui::ImageView>(row.get()).size(), c.avatars);
        auto more = uitest::findByClass<ui::Button>(row.get());
        if (c.more) {
            ASSERT_TRUE(more);
            EXPECT_EQ(more->title(ui::ControlState::Normal), std::optional<std::string>(c.more));
            // Seven places lie to the left of the button, each a side of 29 and a gap of 6, so it
            // starts at 7 * 35 = 245.
            EXPECT_EQ(more->frame().origin.x, 7 * (29 + 6)) << "the eighth place"; // side int((275-42)/8) = 29
        } else {
            EXPECT_FALSE(more);
        }
        // The small mosaic takes no parent and keeps its 33 by 33 frame even for a group without
        // members.
        auto small = ContactCell::getGroupImageConf(group);
        EXPECT_EQ(small->frame(), ui::Rect(0, 0, 33, 33));
        EXPECT_EQ(small->subviews().size(), c.small);
    }
}

TEST_F(PanelAndCellTest, RowCellsShowTheirStateMarkAndResetForReuse)
{
    auto cell = MultiSelectItemsTableViewCell::instanceFromNib();
    ASSERT_TRUE(cell);
    struct Mark {
        uint32_t state;
        const char* image; // none: the mark stays as it was
    };
    // State 7 has no mark of its own and gets the same grey one as 2. State 0 comes last, so its
    // image has to replace another one.
    const Mark marks[] = { { 1, "CellBlueSelected" }, { 2, "CellGraySelected" }, { 7, "CellGraySelected" },
        { 0, "CellNotSelected" } };
    for (const Mark& m : marks) {
        cell->setSelectState(m.state);
        EXPECT_EQ(cell->selectState(), m.state);
        ASSERT_TRUE(cell->selectImageView()->image());
        EXPECT_EQ(cell->selectImageView()->image()->name(), m.image) << m.state;
    }
    MultiSelectItem item;
    item.setSelected(true);
    EXPECT_EQ(MultiSelectRowCell::stateOf(item), MultiSelectRowCell::Selected);
    // The item is still selected at this point, so this shows that disabled takes precedence over
    // selected.
    item.setDisabled(true);
    EXPECT_EQ(MultiSelectRowCell::stateOf(item), MultiSelectRowCell::Fixed);

    // State, text and image are all set to something else first, so that the checks below can only
    // pass through the reset.
    cell->setSelectState(1);
    cell->label()->setText("Ann");
    cell->cellImageView()->setImage(ui::Image::withColor(ui::Color::red(), { 2, 2 }));
    cell->prepareForReuse();
    EXPECT_EQ(cell->selectState(), 0u);
    EXPECT_EQ(cell->label()->text(), " ");
    EXPECT_EQ(cell->cellImageView()->image(), nullptr);
    EXPECT_EQ(MultiSelectGroupCell::instanceFromNib()->selectionStyle(), ui::TableViewCellSelectionStyle::Gray);
}

} // namespace
