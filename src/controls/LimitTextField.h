#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TextField.h"

#include <cstdint>
#include <string>

// A one-line field that keeps its text to a maximum length (UTF-16 units) while the user
// types: a change beyond the limit vibrates, shakes the field and cuts the text back.
// While a Simplified Chinese input method is composing nothing is cut, so that the pinyin
// is not broken up; the cut comes when the composition is committed. It sets itself up
// when loaded from an interface file (limit 20).
class LimitTextField : public ui::TextField {
public:
    static constexpr const char* kShakeAnimationKey = "kQLViewShakerAnimationKey";

    using TextField::TextField;
    ~LimitTextField() override;

    void awakeFromNib() override;

    // 0 or less: no limit.
    int32_t maxTextLength() const { return maxTextLength_; }
    void setMaxTextLength(int32_t length) { maxTextLength_ = length; }
    // A tag for the screen's own use.
    const std::string& type() const { return type_; }
    void setType(std::string type) { type_ = std::move(type); }

    void textBeginEditing(const foundation::Notification& note);
    void textDidEndEditing(const foundation::Notification& note);
    void textDidChange(const foundation::Notification& note);
    void changBorderwithNote(const foundation::Notification& note);
    void judemaxText();
    void addShakeAnimation();

    std::string className() const override { return "LimitTextField"; }

private:
    int32_t maxTextLength_ = 0;
    std::string type_;
};
