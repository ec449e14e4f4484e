/*
 * Declares the delay list: a fixed two-row table whose outcome leaves through one optional
 * callback.
 */
#pragma once

#include "platform/ui/TableViewController.h"

#include <functional>
#include <memory>
#include <string>

// The two delay kinds of the quality-of-service screen; the chosen one goes back to it.
class QoSDelayViewController : public ui::TableViewController {
public:
    static constexpr const char* kStoryboard = "QoSDelayViewController";
    static constexpr const char* kIdentifier = "delayidentifier";
    static constexpr const char* kCellIdentifier = "qosSettingCell";
    // This and kLowDelay are what the callback receives, not what the rows show. QosViewController
    // compares with kNormal and takes anything else as low delay.
    static constexpr const char* kNormal = "正常";
    static constexpr const char* kLowDelay = "低延迟";

    static std::shared_ptr<QoSDelayViewController> fromStoryboard();

    QoSDelayViewController();

    // Replaces an earlier callback. With none set, a tap still pops the screen.
    void setBackBlock(std::function<void(const std::string&)> block) { backBlock_ = std::move(block); }

    void viewDidLoad() override;

    // The count must stay at two while the rows are told apart by a plain test for row 0.
    int numberOfRowsInSection(ui::TableView&, int) override { return 2; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 45; }
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    std::function<void(const std::string&)> backBlock_;
};
