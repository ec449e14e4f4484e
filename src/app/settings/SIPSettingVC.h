#pragma once

#include "app/MineSuperVC.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <memory>
#include <string>
#include <vector>

class User;
namespace ui {
class TableView;
}

// The signed-in user's SIP account, read only; reached by a long press on the "me" tab's
// avatar. The account record is fetched off the main thread on every appearance.
class SIPSettingVC : public MineSuperVC, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    // What the password row shows for any stored password: its length stays unknown too.
    static constexpr const char* kPasswordMask = "••••••••";

    SIPSettingVC();
    ~SIPSettingVC() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void setupUI();

    const std::shared_ptr<ui::TableView>& mainTableView() const { return mainTableView_; }
    const std::vector<std::string>& dataArray() const { return dataArray_; }
    // The six values as shown (the password masked).
    std::vector<std::string> values() const;

    int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(dataArray_.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 45; }

private:
    void showUser(const std::shared_ptr<User>& user, uint64_t request);

    std::shared_ptr<ui::TableView> mainTableView_;
    std::vector<std::string> dataArray_;
    std::shared_ptr<User> user_;
    // Only the answer to the latest lookup is shown.
    uint64_t request_ = 0;
};
