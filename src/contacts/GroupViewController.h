/*
 * Declares a table screen that is also the server's delegate: group answers arrive through the
 * delegate methods, are turned into sections, and the table overrides serve rows from those.
 * Section and row numbers are therefore valid only against the current sections, which each
 * refresh replaces whole.
 */
#pragma once

#include "contacts/SectionModel.h"

#include "app/BaseTableViewController.h"
#include "server/CloudManagerDelegate.h"

#include <memory>
#include <vector>

class Group;

// The account's groups in letter sections ("#" last), each dissolvable after a
// confirmation; a row opens the group's screen.
class GroupViewController : public BaseTableViewController, public CloudManagerDelegate {
public:
    static constexpr const char* kStoryboard = "GroupViewController";
    static constexpr const char* kIdentifier = "GroupViewSegue";
    static constexpr const char* kDetailSegue = "groupDetailSegue";
    static constexpr const char* kCell = "groupCell";
    // Used to find the empty view again under the table, so no other view there may carry this
    // tag.
    static constexpr int kEmptyViewTag = 10;
    // The name over a line of the members' avatars.
    static constexpr double kRowHeight = 84;

    GroupViewController();
    ~GroupViewController() override;

    const std::vector<std::shared_ptr<SectionModel>>& dataSource() const { return dataSource_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void didGetGroups(const ModelsOrNone<Group>& groups) override;
    // The message is not read; only a status from 200 to 299 fetches the list again.
    void didDelGroup(const std::optional<std::string>& message, int32_t status) override;
    void refreshDataSource(const ModelsOrNone<Group>& groups);
    // Asks before dissolving.
    void delGroup(const std::shared_ptr<Group>& group);

    int numberOfSections(ui::TableView& tableView) override;
    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    // Every row is editable, which lets the table offer the dissolve action.
    bool canEditRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override { return true; }
    std::string titleForDeleteConfirmationButtonForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::vector<std::shared_ptr<ui::TableViewRowAction>> editActionsForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;

private:
    // Null when the path lies outside the current sections, so a caller must be ready for that.
    std::shared_ptr<Group> groupAt(const ui::IndexPath& indexPath) const;
    void showEmptyView(bool show);

    std::vector<std::shared_ptr<SectionModel>> dataSource_;
    // True once registered with CloudManager; the destructor unregisters only then.
    bool listening_ = false;
};
