/*
 * Groups the contacts into letter sections, searches their names and keeps the choice in step
 * between the main list and the bottom panel. After the items change, addContactForGroup has to
 * run: it rebuilds the sections, the chosen items and their positions together and hands the panel
 * the new list. From then on row taps, and search hits not yet chosen, go through toggle, while a
 * removal made in the panel comes back through willDeleteRowWithItem. Chosen items and positions
 * are parallel vectors, so both edit the same index in each. Both tables use this object as data
 * source and delegate, so the table callbacks first check which one asks.
 */
#include "contacts/MultiSelectPicker.h"

#include "contacts/ContactAvatar.h"
#include "contacts/LetterSections.h"
#include "contacts/MultiSelectSearchResultTableViewCell.h"

#include "components/MultiSelectItem.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

#include <algorithm>

// The choice starts as an empty list, not null, because toggle and willDeleteRowWithItem
// dereference it unchecked, even before the first rebuild.
MultiSelectPicker::MultiSelectPicker()
    : selectedItems_(std::make_shared<std::vector<std::shared_ptr<MultiSelectItem>>>())
{
}

ui::TableView& MultiSelectPicker::tableView()
{
    if (!tableView_) {
        tableView_ = std::make_shared<ui::TableView>();
        tableView_->setShowsVerticalScrollIndicator(false);
        tableView_->setScrollsToTop(true);
        tableView_->setDataSource(static_cast<ui::TableViewDataSource*>(this));
        tableView_->setDelegate(static_cast<ui::TableViewDelegate*>(this));
        tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    }
    return *tableView_;
}

ui::TableView& MultiSelectPicker::searchResultsTableView()
{
    if (!searchResultsTableView_) {
        searchResultsTableView_ = std::make_shared<ui::TableView>();
        searchResultsTableView_->setDataSource(static_cast<ui::TableViewDataSource*>(this));
        searchResultsTableView_->setDelegate(static_cast<ui::TableViewDelegate*>(this));
        searchResultsTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
        // Stays hidden until searchTextDidChange gets a text with something other than spaces in
        // it.
        searchResultsTableView_->setHidden(true);
    }
    return *searchResultsTableView_;
}

std::shared_ptr<ui::TableViewCell> MultiSelectPicker::searchResultCell(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    // The cast also gives null when the queue has no free cell, so one check covers both cases.
    auto cell = std::dynamic_pointer_cast<MultiSelectSearchResultTableViewCell>(
        tableView.dequeueReusableCell(MultiSelectSearchResultTableViewCell::kIdentifier));
    if (!cell) {
        cell = MultiSelectSearchResultTableViewCell::instanceFromNib();
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    }
    // A row past the current hits gets the cell without any content filled in, instead of an
    // out-of-range read.
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(searchResult_.size()))
        return cell;
    const MultiSelectItem& item = *searchResult_[indexPath.row];
    if (auto avatar = cell->cellImageView()) {
        ContactAvatar::load(*avatar,
            ContactAvatar::secureAddress(item.imageURL()),
            avatarPlaceholder());
        // Half the height as radius turns the square avatar into a circle: 38 points high gives
        // 19.
        ContactAvatar::round(*avatar, avatar->frame().height() / 2);
    }
    if (auto name = cell->contentLabel()) {
        name->setText(item.name().value_or(std::string()));
        // Only grey is set here; the cell's own reset puts the name back to black before the cell
        // serves another row.
        if (item.disabled())
            name->setTextColor(ui::Color::gray());
    }
    cell->detailLabel()->setText(item.userName().value_or(std::string()));
    if (auto tip = cell->addedTipsLabel())
        tip->setHidden(!(item.selected() || item.disabled()));
    return cell;
}

MultiSelectedPanel& MultiSelectPicker::selectedPanel()
{
    if (!selectedPanel_) {
        selectedPanel_ = MultiSelectedPanel::instanceFromNib();
        // Through this link a deletion made in the panel reaches willDeleteRowWithItem.
        selectedPanel_->setDelegate(
            std::dynamic_pointer_cast<MultiSelectedPanelDelegate>(sharedController()));
    }
    return *selectedPanel_;
}

std::string MultiSelectPicker::firstLetterOfString(const std::optional<std::string>& name)
{
    return LetterSections::firstLetterOfString(name);
}

// Chosen rows are collected by walking the sections, so after a rebuild the choice is in list
// order, whatever order the taps came in. Disabled items are left out of it even when they are
// marked selected.
void MultiSelectPicker::addContactForGroup()
{
    tableView().setBackgroundColor(listBackground());
    auto built = LetterSections::build<std::shared_ptr<MultiSelectItem>>(
        items_, [](const std::shared_ptr<MultiSelectItem>& i) { return firstLetterOfString(i->name()); },
        [](const std::shared_ptr<MultiSelectItem>& i) { return i->name().value_or(std::string()); });
    // Keys and buckets must be replaced together: indexPathOf and numberOfRowsInSection look each
    // key up with at(), which throws when its bucket is missing.
    dict_ = std::move(built.buckets);
    keys_ = std::move(built.keys);
    auto chosen = std::make_shared<std::vector<std::shared_ptr<MultiSelectItem>>>();
    std::vector<ui::IndexPath> positions;
    for (size_t k = 0; k < keys_.size(); ++k) {
        const Items& bucket = dict_[keys_[k]];
        for (size_t row = 0; row < bucket.size(); ++row) {
            if (bucket[row]->selected() && !bucket[row]->disabled()) {
                chosen->push_back(bucket[row]);
                // Positions are table positions, so the offset is added. With an offset of 1 and
                // keys A and B, the second row of B is row 1 of section 2, and itemAt takes the 1
                // off again.
                positions.push_back(
                    ui::IndexPath::forRow(static_cast<int>(row), static_cast<int>(k) + sectionOffset()));
            }
        }
    }
    selectedItems_ = std::move(chosen);
    selectedIndexes_ = std::move(positions);
    // The choice is a new list object after a rebuild, so the panel has to be given it again;
    // otherwise it would go on showing the old one.
    selectedPanel().setSelectedItems(selectedItems_);
    tableView().reloadData();
}

// Sections before the first letter give a negative k and thus null, which lets toggle ignore taps
// on them.
std::shared_ptr<MultiSelectItem> MultiSelectPicker::itemAt(const ui::IndexPath& indexPath) const
{
    const int k = indexPath.section - sectionOffset();
    if (k < 0 || k >= static_cast<int>(keys_.size()))
        return nullptr;
    const auto found = dict_.find(keys_[k]);
    if (found == dict_.end() || indexPath.row < 0 || indexPath.row >= static_cast<int>(found->second.size()))
        return nullptr;
    return found->second[indexPath.row];
}

// Compares pointers, so two contacts of the same name stay apart. It walks the buckets until it
// meets the item, so its cost grows with the list.
std::optional<ui::IndexPath> MultiSelectPicker::indexPathOf(const MultiSelectItem& item) const
{
    for (size_t k = 0; k < keys_.size(); ++k) {
        const Items& bucket = dict_.at(keys_[k]);
        for (size_t row = 0; row < bucket.size(); ++row)
            if (bucket[row].get() == &item)
                return ui::IndexPath::forRow(static_cast<int>(row), static_cast<int>(k) + sectionOffset());
    }
    return std::nullopt;
}

void MultiSelectPicker::toggle(const ui::IndexPath& indexPath)
{
    // The highlight is taken off first, so that it also fades on rows where the tap changes
    // nothing.
    tableView().deselectRowAtIndexPath(indexPath, true);
    auto item = itemAt(indexPath);
    if (!item || item->disabled())
        return;
    item->setSelected(!item->selected());
    // The item's flag has to change before the reload, as the row is drawn again from the item.
    tableView().reloadRows({ indexPath }, ui::TableViewRowAnimation::Fade);
    if (item->selected()) {
        selectedItems_->push_back(item);
        selectedIndexes_.push_back(indexPath);
        // The panel shares the list, so the item must be in it before the panel hears its index. A
        // tap adds at the end: with three chosen already, the new index is 3.
        selectedPanel().didAddSelectedIndex(selectedItems_->size() - 1);
        return;
    }
    auto at = std::find(selectedItems_->begin(), selectedItems_->end(), item);
    if (at == selectedItems_->end())
        return;
    // The index is taken before the erase, which invalidates the iterator; the positions and the
    // panel still need it.
    const size_t index = static_cast<size_t>(at - selectedItems_->begin());
    selectedItems_->erase(at);
    // setSelectedItems replaces the items without the positions, so the index may lie past the end
    // of the positions.
    if (index < selectedIndexes_.size())
        selectedIndexes_.erase(selectedIndexes_.begin() + static_cast<std::ptrdiff_t>(index));
    selectedPanel().didDeleteSelectedIndex(index);
}

// The panel announces the removal itself, so unlike toggle this doesn't report the deletion back
// to it. An item that is not in the choice changes nothing.
void MultiSelectPicker::willDeleteRowWithItem(const std::shared_ptr<MultiSelectItem>& item, MultiSelectedPanel&)
{
    auto at = std::find(selectedItems_->begin(), selectedItems_->end(), item);
    if (at == selectedItems_->end())
        return;
    const size_t index = static_cast<size_t>(at - selectedItems_->begin());
    item->setSelected(false);
    if (index < selectedIndexes_.size()) {
        // The stored position finds the row to redraw without a search through the sections, so it
        // must be used before it is erased.
        tableView().reloadRows({ selectedIndexes_[index] }, ui::TableViewRowAnimation::Fade);
        selectedIndexes_.erase(selectedIndexes_.begin() + static_cast<std::ptrdiff_t>(index));
    }
    selectedItems_->erase(selectedItems_->begin() + static_cast<std::ptrdiff_t>(index));
}

void MultiSelectPicker::searchTextDidChange(const std::string& text)
{
    // A text of spaces alone leaves this empty and counts as no search: no hits, and the results
    // table is hidden.
    std::string needle;
    for (char c : text)
        if (c != ' ')
            needle.push_back(c);
    searchResult_.clear();
    if (!needle.empty()) {
        // Items without a name can't match. Hits keep the order of the items, not that of the
        // letter sections.
        for (const auto& item : items_)
            if (item->name() && LetterSections::containsIgnoringCaseAndDiacritics(*item->name(), needle))
                searchResult_.push_back(item);
    }
    if (searchResultsTableView_) {
        searchResultsTableView_->setHidden(needle.empty());
        searchResultsTableView_->reloadData();
    }
}

void MultiSelectPicker::didSelectSearchResult(const std::shared_ptr<MultiSelectItem>& item)
{
    if (!item)
        return;
    // A hit that has no place in the letter sections stops here and leaves the search open.
    auto path = indexPathOf(*item);
    if (!path)
        return;
    searchResult_.clear();
    if (searchResultsTableView_) {
        searchResultsTableView_->setHidden(true);
        searchResultsTableView_->reloadData();
    }
    // toggle would take the choice away from an item that is chosen already, so such a hit is only
    // scrolled to.
    if (!item->selected() && !item->disabled())
        toggle(*path);
    tableView().scrollToRowAtIndexPath(*path, ui::TableViewScrollPosition::Middle, false);
}

int MultiSelectPicker::numberOfSections(ui::TableView& table)
{
    if (isSearchResults(table))
        return 1;
    // The sections before the letters are counted too: 5 letters and an offset of 1 give 6.
    return hasSections() ? static_cast<int>(keys_.size()) + sectionOffset() : 0;
}

int MultiSelectPicker::numberOfRowsInSection(ui::TableView& table, int section)
{
    if (isSearchResults(table))
        return static_cast<int>(searchResult_.size());
    // Sections before the letters report no rows here; a screen that has rows there must answer
    // for them itself.
    const int k = section - sectionOffset();
    if (k < 0 || k >= static_cast<int>(keys_.size()))
        return 0;
    return static_cast<int>(dict_.at(keys_[k]).size());
}

void MultiSelectPicker::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath)
{
    if (isSearchResults(table)) {
        table.deselectRowAtIndexPath(indexPath, true);
        if (indexPath.row >= 0 && indexPath.row < static_cast<int>(searchResult_.size()))
            didSelectSearchResult(searchResult_[indexPath.row]);
        return;
    }
    toggle(indexPath);
}

void MultiSelectPicker::layoutListAndPanel(double panelHeight, bool raiseOnTallScreen)
{
    const ui::Rect bounds = view()->bounds();
    // A panel taller than the view leaves a list of height 0, not a negative one.
    const double listHeight = std::max(0.0, bounds.height() - panelHeight);
    tableView().setFrame(ui::Rect(0, 0, bounds.width(), listHeight));
    const bool tall = raiseOnTallScreen && ui::Screen::main().bounds().height() == 812;
    // With a view and screen 812 high and a panel of 50, the list is 762 high and the raised panel
    // starts at 732, covering the list's last 30 points.
    selectedPanel().setFrame(ui::Rect(0, listHeight - (tall ? 30 : 0), bounds.width(), panelHeight));
}
