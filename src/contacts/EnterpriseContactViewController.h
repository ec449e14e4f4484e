#pragma once

#include "contacts/SectionModel.h"

#include "app/BaseTableViewController.h"
#include "controls/JKSearchBarDelegate.h"
#include "server/CloudManagerDelegate.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class JKSearchBar;
class KWAlertView;
class User;

namespace ui {
class Button;
}

// The organisation's directory in letter sections, with a server search over it and an
// add control on each row for a user who is not yet a contact.
class EnterpriseContactViewController : public BaseTableViewController,
                                        public CloudManagerDelegate,
                                        public JKSearchBarDelegate {
public:
    static constexpr const char* kStoryboard = "EnterpriseContactViewController";
    static constexpr const char* kIdentifier = "enterpriseContactSegue";
    static constexpr double kRowHeight = 65;
    static constexpr int kCoverTag = 1001;
    static constexpr int kAddControlTagOffset = 2000;
    static constexpr double kSearchBarHeight = 44;

    // What an add control carries: whose row it covers, and whether the add is open.
    struct AddMark {
        int64_t userId = 0;
        int row = 0;
        bool active = false;
    };

    EnterpriseContactViewController();
    ~EnterpriseContactViewController() override;

    const std::vector<std::shared_ptr<SectionModel>>& dataSource() const { return dataSource_; }
    const std::map<std::string, std::vector<std::shared_ptr<User>>>& dict() const { return dict_; }
    const std::optional<std::vector<std::shared_ptr<User>>>& searchResult() const { return searchResult_; }
    bool isSearchMode() const { return searchResult_ && !searchResult_->empty(); }
    const std::shared_ptr<JKSearchBar>& jkSearchBar() const { return jkSearchBar_; }
    const std::shared_ptr<KWAlertView>& lastAlert() const { return lastAlert_; }
    // The user whose add request runs (or ran last); 0 before any.
    int64_t targetUserId() const { return targetUserId_; }
    // The number the next search request gets; answers to older requests are dropped.
    uint64_t searchSequence() const { return searchSequence_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Rebuilds the letter sections.
    void didGetUsers(const ModelsOrNone<User>& users) override;
    void didAddContact(const std::optional<std::string>& message, int32_t status) override;
    // The answer to this screen's own search request number sequence; an answer older than
    // one already shown is dropped.
    void searchAnswered(uint64_t sequence, const ModelsOrNone<User>& users);
    // Shows the result rows (none: the server found nobody).
    void showSearchResult(const ModelsOrNone<User>& users);

    void searchBarTextDidChange(JKSearchBar& searchBar, const std::string& searchText) override;
    void searchBarCancelButtonClicked(JKSearchBar& searchBar) override;

    void addContactByTag(ui::Button* control);
    void addContact(ui::Button& control);
    void showActivity(bool show);
    void showFeatures();

    static AddMark markOf(const ui::Button& control);

    // Table.
    int numberOfSections(ui::TableView& tableView) override;
    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::vector<std::string> sectionIndexTitles(ui::TableView& tableView) override { return sectionTitles_; }

private:
    std::shared_ptr<User> directoryUserAt(const ui::IndexPath& indexPath) const;
    void placeAddControl(ui::TableViewCell& cell, const User& user, int row, const ui::Rect& frame);
    void showAlert(const std::string& message);
    ui::View& parentView();

    std::vector<std::shared_ptr<SectionModel>> dataSource_;
    std::map<std::string, std::vector<std::shared_ptr<User>>> dict_;
    std::optional<std::vector<std::shared_ptr<User>>> searchResult_;
    std::vector<std::string> sectionTitles_;
    std::shared_ptr<JKSearchBar> jkSearchBar_;
    std::shared_ptr<KWAlertView> lastAlert_;
    int64_t targetUserId_ = 0;
    uint64_t searchSequence_ = 0;
    uint64_t shownSequence_ = 0;
    bool listening_ = false;
};
