/*
 * Declares the screen that edits one group and receives the outcome of each change. The group is
 * handed in through setGroup; the user's choices lead to the rename, dissolve, add and remove
 * methods, and outcomes come back through overrides that carry a status and an optional message.
 * Asking and answering are separate calls, so what they share, such as the open rename dialog and
 * the earlier name, is kept in private fields.
 */
#pragma once

#include "contacts/AddViewControllerDelegate.h"

#include "app/BaseTableViewController.h"
#include "server/CloudManagerDelegate.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Pointers to these types are all this header needs, so forward declarations are enough; code that
// uses their members must include the full definitions.
class Contact;
class Group;
class KWAlertView;

namespace ui {
class TextField;
}

// One group: the add row, then its members (the owner marked); the menu renames or
// dissolves it; a member opens a sheet for the pop-up card or the removal.
class groupDetailViewController : public BaseTableViewController,
                                  public CloudManagerDelegate,
                                  public AddViewControllerDelegate {
public:
    static constexpr const char* kStoryboard = "groupDetailViewController";
    static constexpr const char* kIdentifier = "groupDetailSegue";

    groupDetailViewController();
    ~groupDetailViewController() override;

    const std::shared_ptr<Group>& group() const { return group_; }
    // Only stores the pointer: dataSource_ is not touched and no reload is started, so a call on a
    // visible screen changes nothing by itself.
    void setGroup(std::shared_ptr<Group> group) { group_ = std::move(group); }
    const std::shared_ptr<Group>& dataSource() const { return dataSource_; }
    // The rename dialog while it is open.
    const std::shared_ptr<KWAlertView>& renameAlert() const { return renameAlert_; }
    const std::shared_ptr<ui::TextField>& renameField() const { return renameField_; }

    // The rename is offered only for a name with something besides spaces.
    static bool alertViewShouldEnableFirstOtherButton(const std::string& text);

    void viewDidLoad() override;
    void goBackView();
    void showMenuOnView();
    void showRename();
    // The rename dialog's buttons: 1 renames to the text as typed.
    void alertViewClickedButtonAtIndex(int64_t buttonIndex, const std::string& text);
    void dissolve();
    void showMember(const std::shared_ptr<Contact>& member);
    void openCard(const std::shared_ptr<Contact>& member);
    void delContactFromGroup(const std::shared_ptr<Contact>& member);
    void addMembers();
    void reloadMembers();

    void reloadCotrollerViewAddItems(const std::vector<std::shared_ptr<MultiSelectItem>>& items) override;
    void didUpdateGroup(const std::optional<std::string>& message, int32_t status) override;
    void didDelGroup(const std::optional<std::string>& message, int32_t status) override;
    void didDelContactFromGroup(const std::optional<std::string>& message, int32_t status) override;
    void didAddContantsToGroup(const std::optional<std::string>& message,
        const std::vector<std::shared_ptr<MultiSelectItem>>& selectItems, int32_t status) override;

    int numberOfSections(ui::TableView& tableView) override { return 1; }
    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    // An explicit 0.0, unlike an empty optional, is a real height: the single section gets no
    // header space.
    std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override { return 0.0; }
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    // Returned by value, so a caller can go through the list while the group itself changes.
    std::vector<std::shared_ptr<Contact>> members() const;
    void showError(const std::optional<std::string>& message);

    std::shared_ptr<Group> group_;
    std::shared_ptr<Group> dataSource_;
    std::shared_ptr<KWAlertView> renameAlert_;
    std::shared_ptr<ui::TextField> renameField_;
    // Optional, so that having no remembered name stays distinct from remembering an empty one.
    std::optional<std::string> nameBeforeRename_;
    bool listening_ = false;
};
