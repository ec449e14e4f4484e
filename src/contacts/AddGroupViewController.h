#pragma once

#include "contacts/AddViewControllerDelegate.h"
#include "contacts/MultiSelectPicker.h"

#include <cstdint>
#include <memory>

// The group picker, pushed over the contact picker: the account's groups in letter
// sections; the chosen groups go back to the contact picker on confirm. The group list
// is fetched off the main thread.
class AddGroupViewController : public MultiSelectPicker {
public:
    static constexpr const char* kIdentifier = "AddGroupView";
    static constexpr double kRowHeight = 90;
    static constexpr double kPanelHeight = 65;

    AddGroupViewController();

    AddViewControllerDelegate* delegate() const { return delegate_.lock().get(); }
    void setDelegate(const std::weak_ptr<AddViewControllerDelegate>& delegate) { delegate_ = delegate; }
    bool isLoading() const { return loading_; }

    // Titles the screen and loads the groups.
    AddGroupViewController& initGroupList();
    void goBack();

    void didConfirmWithMultiSelectedPanel(MultiSelectedPanel& panel) override;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;

protected:
    ui::Color listBackground() const override { return ui::Color::whiteColor(); }

private:
    std::weak_ptr<AddViewControllerDelegate> delegate_;
    bool loading_ = false;
};
