#pragma once

#include "contacts/MultiSelectedPanel.h"

#include "platform/ui/IndexPath.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MultiSelectItem;

// What the contact, group and stand-alone pickers share: the rows in letter sections by
// the pickers' letter rule, the three row states, the choice shared with the bottom
// panel and kept in list order with each row's position, and the search over the names.
class MultiSelectPicker : public ui::ViewController,
                          public ui::TableViewDataSource,
                          public ui::TableViewDelegate,
                          public MultiSelectedPanelDelegate {
public:
    using Items = std::vector<std::shared_ptr<MultiSelectItem>>;

    const Items& items() const { return items_; }
    const std::map<std::string, Items>& dict() const { return dict_; }
    const std::vector<std::string>& keys() const { return keys_; }
    // The same list object as the panel's.
    const MultiSelectedPanel::Items& selectedItems() const { return selectedItems_; }
    const std::vector<ui::IndexPath>& selectedIndexes() const { return selectedIndexes_; }
    const Items& searchResult() const { return searchResult_; }

    // Made on first use.
    ui::TableView& tableView();
    MultiSelectedPanel& selectedPanel();
    // The list of search hits, shown over the list while a search text is typed; made on
    // first use.
    ui::TableView& searchResultsTableView();
    bool isSearchResults(const ui::TableView& table) const { return searchResultsTableView_.get() == &table; }

    static std::string firstLetterOfString(const std::optional<std::string>& name);

    // Rebuilds the sections and the choice from items, then the panel and the list.
    void addContactForGroup();
    // The row of a list position; none outside the letter sections.
    std::shared_ptr<MultiSelectItem> itemAt(const ui::IndexPath& indexPath) const;
    // Where an item (by identity) sits in the list; none when it is not there.
    std::optional<ui::IndexPath> indexPathOf(const MultiSelectItem& item) const;

    // The search: spaces are taken out of the text and the rows whose name holds it,
    // whatever the letter case and accents, become the result.
    void searchTextDidChange(const std::string& text);
    // A tapped result: chosen like a row tap unless it is chosen or fixed already, and
    // scrolled to the middle of the list.
    void didSelectSearchResult(const std::shared_ptr<MultiSelectItem>& item);

    // Panel.
    void willDeleteRowWithItem(const std::shared_ptr<MultiSelectItem>& item, MultiSelectedPanel& panel) override;

    // Table. The search hits' list is answered here; the screens answer their own list.
    int numberOfSections(ui::TableView& tableView) override;
    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    // A search hit: avatar, name (grey when fixed), account name, the tip when chosen or fixed.
    std::shared_ptr<ui::TableViewCell> searchResultCell(ui::TableView& tableView, const ui::IndexPath& indexPath);

protected:
    MultiSelectPicker();
    // Table sections before the first letter section.
    virtual int sectionOffset() const { return 0; }
    virtual ui::Color listBackground() const { return ui::Color::rgb255(244, 244, 244); }
    virtual bool hasSections() const { return true; }
    virtual const char* avatarPlaceholder() const { return "img_default.png"; }
    void setItems(Items items) { items_ = std::move(items); }
    // A free cell of that class (a new one from its interface file when none is free) and
    // the row's item; no item outside the letter sections.
    template <class Cell>
    std::pair<std::shared_ptr<Cell>, std::shared_ptr<MultiSelectItem>> rowCell(
        ui::TableView& table, const ui::IndexPath& indexPath) const
    {
        auto cell = std::dynamic_pointer_cast<Cell>(table.dequeueReusableCell(Cell::kIdentifier));
        if (!cell)
            cell = Cell::instanceFromNib();
        return { cell, cell ? itemAt(indexPath) : nullptr };
    }
    // The row-tap steps on a row of the letter sections.
    void toggle(const ui::IndexPath& indexPath);
    // The list fills the view's width and its height less the panel's; the panel sits
    // below, 30 points higher on a screen 812 points high.
    void layoutListAndPanel(double panelHeight, bool raiseOnTallScreen);

private:
    Items items_;
    std::map<std::string, Items> dict_;
    std::vector<std::string> keys_;
    MultiSelectedPanel::Items selectedItems_;
    std::vector<ui::IndexPath> selectedIndexes_;
    Items searchResult_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<MultiSelectedPanel> selectedPanel_;
    std::shared_ptr<ui::TableView> searchResultsTableView_;

protected:
    void setSelectedItems(MultiSelectedPanel::Items items) { selectedItems_ = std::move(items); }
};
