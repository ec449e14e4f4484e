#pragma once

#include "platform/ui/TextViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

class Conference;
class WJTextView;

// Edits one text of a meeting; the meeting form uses it for the remarks, which it reads
// back at its next appearance through the user default "conf_remarks".
class UpdateScheduleParams : public ui::ViewController, public ui::TextViewDelegate {
public:
    static constexpr const char* kRemarksParam = "confRemarks";
    static constexpr size_t kMostRemarks = 200; // UTF-16 units

    UpdateScheduleParams(std::shared_ptr<Conference> conf, std::string params);

    const std::shared_ptr<Conference>& conf() const { return conf_; }
    const std::string& params() const { return params_; }
    const std::shared_ptr<WJTextView>& textView() const { return textView_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    // Keeps the text when it fits, then goes back; refuses a text over the limit.
    void saveData();
    bool shouldChangeTextInRange(ui::TextView& textView, ui::Range range, const std::string& replacement) override;

private:
    std::shared_ptr<Conference> conf_;
    std::string params_;
    std::shared_ptr<WJTextView> textView_;
};
