/*
 * Declares the scheme list, a fixed two-row table that reports a scheme name through an optional
 * callback.
 */
#pragma once

#include "platform/ui/TableViewController.h"

#include <functional>
#include <memory>
#include <string>

// The two quality-of-service marking kinds; the chosen one goes back to the opener.
class QosSettingViewController : public ui::TableViewController {
public:
    static constexpr const char* kStoryboard = "QosSettingViewController";
    static constexpr const char* kIdentifier = "qostypeidentifier";
    static constexpr const char* kCellIdentifier = "qosSettingCell";

    // The chooser of its storyboard (registered on first use).
    static std::shared_ptr<QosSettingViewController> fromStoryboard();

    QosSettingViewController();

    const std::function<void(const std::string&)>& backBlock() const { return backBlock_; }
    // Set this before pushing the screen; without it a tap closes the list and the choice goes
    // nowhere.
    void setBackBlock(std::function<void(const std::string&)> block) { backBlock_ = std::move(block); }

    void viewDidLoad() override;

    int numberOfRowsInSection(ui::TableView& tableView, int section) override { return 2; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 45; }
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // Row 0 gives "IP Precedence" and any other row "Diffserv". QosViewController compares the
    // callback's text with its own "IP Precedence" literal, so renaming it here alone would make
    // both choices count as Diffserv.
    static std::string kindName(int row) { return row == 0 ? "IP Precedence" : "Diffserv"; }

private:
    std::function<void(const std::string&)> backBlock_;
};
