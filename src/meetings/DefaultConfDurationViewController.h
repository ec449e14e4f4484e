#pragma once

#include "platform/ui/TableViewController.h"

#include <cstdint>
#include <memory>
#include <string>

// The default meeting length: eight rows from half an hour to four hours; the chosen one
// is stored in the account's settings as "DEFAULT_CONF_DURATION" (ms). No row is marked as
// the current one. Main thread.
class DefaultConfDurationViewController : public ui::TableViewController {
public:
    static constexpr const char* kStoryboard = "Dravik";
    static constexpr const char* kIdentifier = "DefaultConfDurationViewController";
    static constexpr const char* kSegue = "DefaultConfDurationSegue";
    static constexpr const char* kCellIdentifier = "defaultConfDurationCell";
    static constexpr const char* kItemName = "DEFAULT_CONF_DURATION";
    static constexpr int kRows = 8;
    static constexpr int64_t kStep = 1'800'000;

    DefaultConfDurationViewController();

    // (row + 1) half hours, in ms.
    static int64_t getDurationForRow(int row);
    // The row's text: the hours-and-minutes text of its duration without its first character.
    static std::string durationText(int row);

    void viewDidLoad() override;
    int numberOfSections(ui::TableView&) override { return 1; }
    int numberOfRowsInSection(ui::TableView&, int) override { return kRows; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void willDisplayCell(ui::TableView& tableView, ui::TableViewCell& cell, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
};
