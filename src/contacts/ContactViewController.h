#pragma once

#include "contacts/SectionModel.h"

#include "app/BaseTableViewController.h"
#include "server/CloudManagerDelegate.h"


#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Contact;
class KWAlertView;

// The contacts tab. On a "KSV" server it shows the server's web directory over itself;
// on any other server the account's contacts in letter sections below a menu section
// (my groups, add contacts), with swipe delete and pull-to-refresh.
class ContactViewController : public BaseTableViewController, public CloudManagerDelegate {
public:
    static constexpr double kRowHeight = 52;
    static constexpr const char* kMenuCell = "menuCell";
    static constexpr const char* kContactCell = "contactCell";
    // Set when the contacts changed, for the directory search and the call details.
    static constexpr const char* kContactsChangedKey = "add_contact_from_dial_call";
    static constexpr const char* kContactsChangedValue = "addContactByDialCall";

    // The screen whose view loaded last; none before.
    static std::shared_ptr<ContactViewController> sharedInstance();

    ContactViewController();
    ~ContactViewController() override;

    const std::optional<std::vector<std::shared_ptr<SectionModel>>>& dataSource() const { return dataSource_; }
    const std::vector<std::string>& sectionTitles() const { return sectionTitles_; }
    const std::shared_ptr<KWAlertView>& lastAlert() const { return lastAlert_; }

    void gotoWeb();
    // The web directory pushed over the tab, the navigation bar hidden.
    void setKSV();
    // The native list: listens to the server client, shows what it can at once, fetches.
    void setDRB();
    // Rebuilds the sections from the contacts and reloads the table.
    void refreshDataSource(const ModelsOrNone<Contact>& contacts);
    void headerRereshing();
    void forwardSearchUserScreen();
    // Asks before deleting.
    void delContact(const std::shared_ptr<Contact>& contact);

    void didGetContacts(const ModelsOrNone<Contact>& contacts) override;
    void didDelContact(const std::optional<std::string>& message, int32_t status) override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // Table.
    int numberOfSections(ui::TableView& tableView) override;
    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<std::string> titleForHeaderInSection(ui::TableView& tableView, int section) override;
    std::vector<std::string> sectionIndexTitles(ui::TableView& tableView) override;
    int sectionForSectionIndexTitle(ui::TableView& tableView, const std::string& title, int index) override;
    bool canEditRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, int section) override;
    ui::TableViewCellEditingStyle editingStyleForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::string titleForDeleteConfirmationButtonForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::vector<std::shared_ptr<ui::TableViewRowAction>> editActionsForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    // A card opened from a contact row gets that contact.
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;

private:
    std::shared_ptr<Contact> contactAt(const ui::IndexPath& indexPath) const;
    std::shared_ptr<SectionModel> menuSection() const;
    void push(const std::string& storyboard, const std::string& identifier);
    void showAlert(const std::string& message);
    void listen();

    std::optional<std::vector<std::shared_ptr<SectionModel>>> dataSource_;
    std::vector<std::string> sectionTitles_;
    std::map<std::string, std::vector<std::shared_ptr<Contact>>> dict_;
    std::shared_ptr<KWAlertView> lastAlert_;
    bool refreshSetUp_ = false;
    bool listening_ = false;
};
