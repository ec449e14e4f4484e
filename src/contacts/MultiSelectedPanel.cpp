/*
 * Draws the chosen items as a horizontal row beside a confirm button and turns taps on either into
 * delegate calls. The constructor makes the subviews, awakeFromNib connects them through setUp,
 * and layoutSubviews sizes them. The panel reads the shared list afresh for each count and cell
 * and never changes it itself. The collection view's inserts and deletes must agree with that
 * count, so the list has to be changed before didAddSelectedIndex or didDeleteSelectedIndex is
 * called.
 */
#include "contacts/MultiSelectedPanel.h"

#include "contacts/ContactAvatar.h"
#include "contacts/ContactCell.h"

#include "components/Contact.h"
#include "components/Group.h"
#include "components/ModelList.h"
#include "components/MultiSelectItem.h"

#include "platform/foundation/Bundle.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceFactory.h"
#include "platform/ui/Label.h"

#include <algorithm>

namespace {

const ui::Color kDisabledGrey = ui::Color::rgb255(193, 193, 193);
const ui::Color kAccentRed = ui::Color::rgb255(240, 72, 72);

// Supplies the nib's top-level views from code; instanceFromNib takes the last one.
std::vector<std::shared_ptr<ui::View>> buildNib(ui::Responder*)
{
    return { std::make_shared<MultiSelectedPanel>() };
}

// An item with an empty contact list is not a group and is drawn as a single person.
bool isGroupItem(const MultiSelectItem& item) { return item.contacts() && !item.contacts()->empty(); }

} // namespace

// Registers the builder on first use, so callers need no set-up step. Gives null when the factory
// returns no views or the last one is not a panel.
std::shared_ptr<MultiSelectedPanel> MultiSelectedPanel::instanceFromNib()
{
    auto& factory = ui::InterfaceFactory::shared();
    if (!factory.hasNib(kNibName))
        factory.registerNib(kNibName, buildNib);
    auto views = factory.loadNib(kNibName);
    return views.empty() ? nullptr : std::dynamic_pointer_cast<MultiSelectedPanel>(views.back());
}

// The panel holds its subviews weakly, since the superview owns them; the local pointers keep them
// alive until addSubview has taken them. The getters can therefore return null, and the methods
// below test for it. The background is added first so that it lies behind the rest.
MultiSelectedPanel::MultiSelectedPanel()
    : ui::View(ui::Rect(0, 0, 320, 55))
{
    auto background = std::make_shared<ui::ImageView>();
    addSubview(background);
    bkgImageView_ = background;

    auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
    layout->setScrollDirection(ui::CollectionViewScrollDirection::Horizontal);
    layout->setItemSize(ui::Size{40, 46});
    layout->setMinimumLineSpacing(4);
    layout->setMinimumInteritemSpacing(0);
    layout->setSectionInset(ui::EdgeInsets { 4, 8, 4, 8 });
    auto collection = std::make_shared<ui::CollectionView>(ui::Rect(), layout);
    collection->setBackgroundColor(ui::Color::clear());
    addSubview(collection);
    collectionView_ = collection;

    auto confirm = std::make_shared<ui::Button>();
    confirm->titleLabel().setFont(ui::Font::systemFont(14));
    confirm->addTarget(this, &MultiSelectedPanel::confirmBtnPressed, ui::ControlEvent::TouchUpInside);
    addSubview(confirm);
    confirmBtn_ = confirm;
}

void MultiSelectedPanel::awakeFromNib()
{
    ui::View::awakeFromNib();
    setUp();
}

// Called just from awakeFromNib. Until it has run, the collection view has no cell class and no
// data source, and the button has no title.
void MultiSelectedPanel::setUp()
{
    setAutoresizingMask(ui::Autoresizing::None);
    if (auto background = bkgImageView()) {
        // The 5-point edges keep their shape while the middle stretches with the panel. If the
        // image is not found, the background stays empty.
        if (auto image = ContactAvatar::named("MultiSelectedPanelBkg"))
            background->setImage(image->resizable(ui::EdgeInsets { 5, 5, 5, 5 }, ui::Image::ResizingMode::Stretch));
    }
    if (auto collection = collectionView()) {
        collection->registerClass<ui::CollectionViewCell>(kCellIdentifier);
        collection->setShowsHorizontalScrollIndicator(false);
        collection->setDataSource(static_cast<ui::CollectionViewDataSource*>(this));
        collection->setDelegate(static_cast<ui::CollectionViewDelegate*>(this));
    }
    if (auto confirm = confirmBtn()) {
        confirm->setBackgroundColor(ui::Color::clear());
        confirm->layer().setCornerRadius(4);
        confirm->layer().setBorderWidth(1);
    }
    updateConfirmButton();
}

void MultiSelectedPanel::layoutSubviews()
{
    ui::View::layoutSubviews();
    // In a panel 320 wide and 56 high the button sits at x 220, y 12, which leaves 10 free at the
    // right. The avatars get a width of 215 and so end 5 before the button.
    const ui::Rect b = bounds();
    if (auto background = bkgImageView())
        background->setFrame(b);
    if (auto confirm = confirmBtn())
        confirm->setFrame(ui::Rect(b.width() - 100, (b.height() - 32) / 2, 90, 32));
    if (auto collection = collectionView())
        collection->setFrame(ui::Rect(0, 0, std::max(0.0, b.width() - 105), b.height()));
}

void MultiSelectedPanel::setSelectedItems(Items items)
{
    // A null list is accepted: count() then gives 0, so the row empties and the button turns grey.
    selectedItems_ = std::move(items);
    if (auto collection = collectionView())
        collection->reloadData();
    updateConfirmButton();
}

// Three chosen items add "(3)" to the title. With none the button is disabled, so an empty choice
// can't be confirmed by a tap.
void MultiSelectedPanel::updateConfirmButton()
{
    auto confirm = confirmBtn();
    if (!confirm)
        return;
    const std::string title = foundation::Bundle::main().infoString("Conf.selectTime.invitee");
    const size_t n = count();
    if (n == 0) {
        confirm->setTitle(title);
        confirm->setTitleColor(kDisabledGrey);
        confirm->setBackgroundColor(ui::Color::clear());
        confirm->layer().setBorderColor(kDisabledGrey);
        confirm->setEnabled(false);
    } else {
        confirm->setTitle(title + "(" + std::to_string(n) + ")");
        confirm->setTitleColor(ui::Color::whiteColor());
        confirm->setBackgroundColor(kAccentRed);
        confirm->layer().setBorderColor(kAccentRed);
        confirm->setEnabled(true);
    }
}

// The item must already be in the list, because the collection view checks an insert against
// numberOfItemsInSection. When the list has grown from 2 to 3, the new index is 2; an index of 3
// is turned away and not even the button changes.
void MultiSelectedPanel::didAddSelectedIndex(size_t index)
{
    if (index >= count())
        return;
    updateConfirmButton();
    if (auto collection = collectionView()) {
        const auto path = ui::IndexPath::forItem(static_cast<int>(index), 0);
        collection->insertItems({ path });
        collection->scrollToItemAtIndexPath(path, ui::CollectionViewScrollPosition::Right, true);
    }
}

// The index is the position before the removal, so it may equal the new count: taking out the last
// of 3 items passes 2 while count() is already 2. The range check of didAddSelectedIndex would
// reject that valid case.
void MultiSelectedPanel::didDeleteSelectedIndex(size_t index)
{
    updateConfirmButton();
    if (auto collection = collectionView())
        collection->deleteItems({ ui::IndexPath::forItem(static_cast<int>(index), 0) });
}

void MultiSelectedPanel::confirmBtnPressed()
{
    // Locking keeps the delegate alive for the length of the call; if it is already gone, the tap
    // does nothing.
    if (auto delegate = delegate_.lock())
        delegate->didConfirmWithMultiSelectedPanel(*this);
}

int MultiSelectedPanel::numberOfItemsInSection(ui::CollectionView&, int) { return static_cast<int>(count()); }

std::shared_ptr<ui::CollectionViewCell> MultiSelectedPanel::cellForItemAtIndexPath(
    ui::CollectionView& collectionView, const ui::IndexPath& indexPath)
{
    auto cell = collectionView.dequeueReusableCell(kCellIdentifier, indexPath);
    if (!cell)
        return nullptr;
    // A reused cell still carries the views of its former item, and new ones would pile up on
    // them. The loop runs over its own copy of the list, so removing views does not disturb it.
    auto subviews = cell->contentView().subviews();
    for (auto& view : subviews)
        view->removeFromSuperview();
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= count())
        return cell;
    const MultiSelectItem& item = *(*selectedItems_)[indexPath.row];
    auto container = std::make_shared<ui::View>(ui::Rect(0, 0, 41, 46));
    // getGroupImageConf takes a Group, so a temporary one is wrapped around the item's contacts. A
    // group shows its mosaic without a name below.
    if (isGroupItem(item)) {
        Group group;
        group.setContacts(ModelList::of(*item.contacts()));
        auto mosaic = ContactCell::getGroupImageConf(group);
        mosaic->setFrame(ui::Rect(2, 0, 33, 33));
        container->addSubview(mosaic);
    } else {
        auto avatar = std::make_shared<ui::ImageView>(ui::Rect(2, 0, 33, 33));
        // Half of the 33-point side, which turns the square picture into a circle.
        ContactAvatar::round(*avatar, 16.5);
        ContactAvatar::load(*avatar,
            ContactAvatar::secureAddress(item.imageURL()),
            "img_default@2x.png");
        container->addSubview(avatar);
        auto name = std::make_shared<ui::Label>(ui::Rect(2, 36, 36, 10));
        name->setText(item.name().value_or(std::string()));
        name->setTextAlignment(ui::TextAlignment::Center);
        name->setFont(ui::Font::named("HelveticaNeue-Light", 9));
        container->addSubview(name);
    }
    cell->contentView().addSubview(container);
    return cell;
}

void MultiSelectedPanel::didSelectItemAtIndexPath(ui::CollectionView& collectionView, const ui::IndexPath& indexPath)
{
    collectionView.deselectItemAtIndexPath(indexPath, true);
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= count())
        return;
    // Holds its own pointer to the item, since the delegate may take it out of the list during the
    // call and a reference into the list would then dangle.
    const auto item = (*selectedItems_)[indexPath.row];
    if (auto delegate = delegate_.lock())
        delegate->willDeleteRowWithItem(item, *this);
    // willDeleteRowWithItem returns nothing, so the list itself tells whether the picker agreed:
    // the avatar goes if the item is no longer there and stays if it is.
    if (!selectedItems_ || std::find(selectedItems_->begin(), selectedItems_->end(), item) == selectedItems_->end()) {
        updateConfirmButton();
        collectionView.deleteItems({ indexPath });
    }
}
