#pragma once

#include "contacts/AddViewControllerDelegate.h"
#include "contacts/MultiSelectPicker.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// The contact picker: every contact of the account as a row in letter sections, the
// choice in the bottom panel, and the result to the delegate on confirm. Modal (the
// meeting form: an action section of my groups and add contacts above the letters,
// closing dismisses) or pushed (the group screen: no action section, closing pops).
//
// The contact list is fetched off the main thread; the rows shown change only on the
// main thread, and an answer older than the last request is dropped.
class AddViewController : public MultiSelectPicker, public AddViewControllerDelegate {
public:
    static constexpr const char* kStoryboard = "AddContact";
    static constexpr const char* kIdentifier = "AddContactView";
    static constexpr const char* kGroupSegue = "AddGroupSegue";
    static constexpr const char* kUserSegue = "AddUserSegue";
    // Holds a row source type: the rows are fetched again when the picker is about to appear.
    static constexpr const char* kReloadKey = "add_contact_from_conf";
    static constexpr double kRowHeight = 55;
    static constexpr double kPanelHeight = 55;

    // Registers the storyboard scene and its segues (once).
    static void registerInterfaceFile();
    // Made on first use and kept; never shown.
    static std::shared_ptr<AddViewController> sharedInstance();

    AddViewController();

    AddViewControllerDelegate* delegate() const { return delegate_.lock().get(); }
    void setDelegate(const std::weak_ptr<AddViewControllerDelegate>& delegate) { delegate_ = delegate; }
    bool isConfControl() const { return isConfControl_; }
    bool dataInited() const { return dataInited_; }
    // A fetch of the rows is under way.
    bool isLoading() const { return pendingLoads_ > 0; }

    // Loads the picker with the people already chosen (only read; a disabled one shows
    // fixed) and its mode (pushed when either flag is set).
    void initSelectedItems(const Items& chosen, bool inConfControl, bool inGroup);
    // Chosen groups from the group picker: their members join the choice once each.
    void reloadCotrollerViewAddItems(const Items& groups) override;
    void onClose();

    void didConfirmWithMultiSelectedPanel(MultiSelectedPanel& panel) override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;

    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, int section) override;
    std::vector<std::string> sectionIndexTitles(ui::TableView& tableView) override;
    int sectionForSectionIndexTitle(ui::TableView& tableView, const std::string& title, int index) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

protected:
    int sectionOffset() const override { return isConfControl_ ? 0 : 1; }
    bool hasSections() const override { return dataInited_; }

private:
    // Fetches the contact rows of that type off the main thread, then marks the chosen
    // ones by the choice as it stands then and rebuilds.
    void loadRows(const std::optional<std::string>& type);
    std::shared_ptr<ui::TableViewCell> actionCell(ui::TableView& tableView, int row);

    std::weak_ptr<AddViewControllerDelegate> delegate_;
    bool isConfControl_ = false;
    bool dataInited_ = false;
    uint64_t loadGeneration_ = 0;
    int pendingLoads_ = 0;
};
