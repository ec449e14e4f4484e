#pragma once

#include "contacts/MLLetterIndexNavigationView.h"
#include "contacts/MultiSelectPicker.h"

#include "controls/JKSearchBarDelegate.h"

#include <memory>

class JKSearchBar;

// A general multi-select screen over rows its creator gives: letter sections with the
// letter index bar at the right edge, a search bar above the list and the bottom panel.
// Confirming only closes it; the choice is handed to no one.
class MultiSelectViewController : public MultiSelectPicker,
                                  public MLLetterIndexNavigationViewDelegate,
                                  public JKSearchBarDelegate {
public:
    static constexpr double kRowHeight = 55;
    static constexpr double kPanelHeight = 56;
    static constexpr double kHeaderHeight = 22;

    MultiSelectViewController();

    // The rows, with their choice set, before the view loads; later changes are not shown.
    void setItems(Items items) { MultiSelectPicker::setItems(std::move(items)); }
    // Made on first use, with the search icon and this screen as its delegate.
    MLLetterIndexNavigationView& letterIndexView();
    const std::shared_ptr<JKSearchBar>& searchBar();

    void dismiss();
    void mlLetterIndexNavigationView(MLLetterIndexNavigationView& view, int64_t index) override;
    void didConfirmWithMultiSelectedPanel(MultiSelectedPanel& panel) override;
    void searchBarTextDidChange(JKSearchBar& searchBar, const std::string& searchText) override;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, int section) override;

protected:
    ui::Color listBackground() const override { return ui::Color::whiteColor(); }
    const char* avatarPlaceholder() const override { return "img_default@2x.png"; }

private:
    std::shared_ptr<MLLetterIndexNavigationView> letterIndexView_;
    std::shared_ptr<JKSearchBar> searchBar_;
};
