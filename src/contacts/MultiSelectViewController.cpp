/*
 * Shows a lettered, searchable multi-select list on top of MultiSelectPicker, from which it takes
 * the two table views, the section keys, the row lookup and the selected panel. viewDidLoad
 * creates and stacks the views, and viewDidLayoutSubviews places them again on every layout pass.
 * The table callbacks serve both the main list and the search hits and tell them apart with
 * isSearchResults. Typed text goes on to searchTextDidChange, a tapped index entry scrolls the
 * list, and both cancel and confirm end in dismiss.
 */
#include "contacts/MultiSelectViewController.h"

#include "contacts/ContactAvatar.h"
#include "contacts/MultiSelectRowCell.h"

#include "components/MultiSelectItem.h"
#include "components/PublicUtil.h"
#include "controls/JKSearchBar.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"

MultiSelectViewController::MultiSelectViewController() = default;

MLLetterIndexNavigationView& MultiSelectViewController::letterIndexView()
{
    if (!letterIndexView_) {
        letterIndexView_ = std::make_shared<MLLetterIndexNavigationView>();
        letterIndexView_->setIsNeedSearchIcon(true);
        letterIndexView_->setDelegate(std::dynamic_pointer_cast<MLLetterIndexNavigationViewDelegate>(sharedController()));
    }
    return *letterIndexView_;
}

// The bar takes its width from the view at the first call; later calls return the same bar and
// leave its frame alone.
const std::shared_ptr<JKSearchBar>& MultiSelectViewController::searchBar()
{
    if (!searchBar_) {
        searchBar_ = std::make_shared<JKSearchBar>(ui::Rect(0, 0, view()->bounds().width(), 44));
        searchBar_->setPlaceholder(PublicUtil::multiLanguageString("note.search"));
        searchBar_->setDelegate(std::dynamic_pointer_cast<JKSearchBarDelegate>(sharedController()));
    }
    return searchBar_;
}

void MultiSelectViewController::dismiss() { dismissViewController(true); }

void MultiSelectViewController::didConfirmWithMultiSelectedPanel(MultiSelectedPanel&) { dismiss(); }

void MultiSelectViewController::searchBarTextDidChange(JKSearchBar&, const std::string& searchText)
{
    searchTextDidChange(searchText);
}

// Entry 0 scrolls back to the top of the list, so the letters start at entry 1: entry 3 scrolls to
// section 2.
void MultiSelectViewController::mlLetterIndexNavigationView(MLLetterIndexNavigationView&, int64_t index)
{
    if (index == 0) {
        tableView().setContentOffset(ui::Point { 0, 0 }, true);
        return;
    }
    const int section = static_cast<int>(index - 1);
    // An entry past the last section, or one whose section has no rows, has no row 0 to scroll to;
    // such a tap does nothing.
    if (section < tableView().numberOfSections() && tableView().numberOfRowsInSection(section) > 0)
        tableView().scrollToRowAtIndexPath(ui::IndexPath::forRow(0, section), ui::TableViewScrollPosition::Top, false);
}

void MultiSelectViewController::viewDidLoad()
{
    MultiSelectPicker::viewDidLoad();
    setTitle(PublicUtil::multiLanguageString("contact.title.selectContact"));
    view()->setBackgroundColor(ui::Color::whiteColor());
    // The screen owns the button through its navigation item, so a strong capture in the closure
    // would keep the two alive in a cycle.
    std::weak_ptr<MultiSelectViewController> weak = std::static_pointer_cast<MultiSelectViewController>(sharedController());
    navigationItem().setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(
        PublicUtil::multiLanguageString("alert.button.cancel"), ui::BarButtonItemStyle::Plain,
        [weak](ui::BarButtonItem&) {
            if (auto self = weak.lock())
                self->dismiss();
        }));
    addContactForGroup();
    // This call also fills letterIndexView_, which is passed straight to addSubview below; unless
    // the bar had been asked for earlier, the field would still be null there.
    letterIndexView().setKeys(keys());
    view()->addSubview(tableView().sharedFromThis());
    view()->addSubview(letterIndexView_);
    view()->addSubview(selectedPanel().sharedFromThis());
    view()->addSubview(searchResultsTableView().sharedFromThis());
    tableView().setTableHeaderView(searchBar());
}

void MultiSelectViewController::viewDidLayoutSubviews()
{
    MultiSelectPicker::viewDidLayoutSubviews();
    // Has to come before the list's frame is read below, or the hits and the letter bar would be
    // placed by the previous layout.
    layoutListAndPanel(kPanelHeight, false);
    const ui::Rect bounds = view()->bounds();
    const ui::Rect list = tableView().frame();
    const double top = bounds.height() > bounds.width() ? 64 : 52;
    // The hits cover the list below the search bar.
    searchResultsTableView().setFrame(ui::Rect(0, list.origin.y + 44 + tableView().contentInset().top, bounds.width(),
        std::max(0.0, list.height() - 44 - tableView().contentInset().top)));
    // In a view 400 wide and 800 high the bar starts at 64 and is 800 - 56 - 64 = 680 high. A view
    // too short for that gives height 0, not a negative one.
    letterIndexView().setFrame(ui::Rect(list.maxX() - 20, top, 20, std::max(0.0, bounds.height() - kPanelHeight - top)));
}

std::optional<double> MultiSelectViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    return kRowHeight;
}

// The zero height goes with the null view from viewForHeaderInSection: search hits show no letter
// headers.
std::optional<double> MultiSelectViewController::heightForHeaderInSection(ui::TableView& tableView, int)
{
    return isSearchResults(tableView) ? 0 : kHeaderHeight;
}

std::shared_ptr<ui::View> MultiSelectViewController::viewForHeaderInSection(ui::TableView& tableView, int section)
{
    // A section without a key gets no header, which also keeps keys()[section] within range.
    if (isSearchResults(tableView) || section < 0 || section >= static_cast<int>(keys().size()))
        return nullptr;
    const double width = view()->bounds().width();
    auto header = std::make_shared<ui::View>(ui::Rect(0, 0, width, kHeaderHeight));
    header->setBackgroundColor(ui::Color::rgba(0.926, 0.92, 0.956));
    auto label = std::make_shared<ui::Label>(ui::Rect(15, 0, width - 15, kHeaderHeight));
    label->setText(keys()[section]);
    label->setFont(ui::Font::boldSystemFont(14));
    label->setTextColor(ui::Color::darkGray());
    label->setBackgroundColor(ui::Color::clear());
    header->addSubview(label);
    return header;
}

std::shared_ptr<ui::TableViewCell> MultiSelectViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    if (isSearchResults(tableView))
        return searchResultCell(tableView, indexPath);
    auto [cell, item] = rowCell<MultiSelectTableViewCell>(tableView, indexPath);
    // Without an item there is nothing to fill in, so the cell goes back as it came, or null if
    // there is none.
    if (!cell || !item)
        return cell;
    ContactAvatar::load(*cell->cellImageView(),
        ContactAvatar::secureAddress(item->imageURL()),
        "img_default@2x.png");
    cell->label()->setText(item->name().value_or(std::string()));
    // Set from the item each time, so a reused cell does not keep the mark of the row it showed
    // before.
    cell->setSelectState(MultiSelectRowCell::stateOf(*item));
    return cell;
}
