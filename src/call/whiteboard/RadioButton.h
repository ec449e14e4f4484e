#pragma once

#include "platform/ui/Button.h"

#include <memory>
#include <string>
#include <vector>

// A button that stays checked (shown selected) until another button of its group is
// checked. A tap checks it, then sends its actions. Main thread.
class RadioButton : public ui::Button {
public:
    explicit RadioButton(std::string groupId, const ui::Rect& frame = {});

    const std::string& groupId() const { return groupId_; }
    bool isChecked() const { return isSelected(); }
    // Checking unchecks the other buttons of the group.
    void setChecked(bool checked);
    // Makes the buttons one group; each is in one group only.
    static void group(const std::vector<std::shared_ptr<RadioButton>>& buttons);

    void touchesEnded(const ui::TouchList& touches, const ui::Event& event) override;

private:
    std::string groupId_;
    std::shared_ptr<std::vector<std::weak_ptr<RadioButton>>> group_;
};
