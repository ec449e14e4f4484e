/*
 * Enforces a text length limit by listening to the field's own editing notifications. Each one
 * passes through changBorderwithNote, which lets only text changes over the limit reach
 * judemaxText, where the text is cut and the shake started.
 */
#include "controls/LimitTextField.h"

#include "platform/foundation/Utf16.h"
#include "platform/services/SystemSound.h"
#include "platform/ui/KeyframeAnimation.h"

#include <algorithm>
#include <memory>

LimitTextField::~LimitTextField()
{
    foundation::NotificationCenter::defaultCenter().removeObserver(this);
}

// Loading sets the limit to 20, so a different limit must be set afterwards. A field that never
// gets this call has no observers and limit 0.
void LimitTextField::awakeFromNib()
{
    TextField::awakeFromNib();
    maxTextLength_ = 20;
    auto& center = foundation::NotificationCenter::defaultCenter();
    // The same cast is used in changBorderwithNote: the address of a base part may differ from
    // this, and the two pointers must match.
    const void* self = static_cast<const ui::View*>(this);
    // Removed in the destructor, so the handlers never outlive the field.
    center.addObserver(
        textDidBeginEditingNotification, self, [this](const foundation::Notification& n) { textBeginEditing(n); },
        this);
    center.addObserver(
        textDidEndEditingNotification, self, [this](const foundation::Notification& n) { textDidEndEditing(n); }, this);
    center.addObserver(
        textDidChangeNotification, self, [this](const foundation::Notification& n) { textDidChange(n); }, this);
}

void LimitTextField::textBeginEditing(const foundation::Notification& note)
{
    changBorderwithNote(note);
}

void LimitTextField::textDidEndEditing(const foundation::Notification& note)
{
    changBorderwithNote(note);
}

void LimitTextField::textDidChange(const foundation::Notification& note)
{
    changBorderwithNote(note);
}

void LimitTextField::changBorderwithNote(const foundation::Notification& note)
{
    if (note.object != static_cast<const ui::View*>(this) || note.name != textDidChangeNotification)
        return;
    // A negative limit counts as 0 here and is then turned away by judemaxText.
    if (maxTextLength_ != 0 && foundation::utf16Length(text()) > static_cast<size_t>(std::max(maxTextLength_, 0)))
        judemaxText();
}

void LimitTextField::judemaxText()
{
    const int32_t limit = maxTextLength_;
    if (limit < 1)
        return;
    if (textInputMode().primaryLanguage() == "zh-Hans" && hasMarkedText())
        return;
    const size_t length = foundation::utf16Length(text());
    const size_t max = static_cast<size_t>(limit);
    if (length < max)
        return;
    if (length > max)
        addShakeAnimation();
    // With a limit of 20, a prefix that comes back as 21 units is taken again at 19.
    std::string cut = foundation::utf16Prefix(text(), max);
    // A character of two units across the limit goes whole, so the text stays within it.
    if (foundation::utf16Length(cut) > max)
        cut = foundation::utf16Prefix(text(), max - 1);
    // Text already at exactly the limit is not assigned again.
    if (cut != text())
        setText(std::move(cut));
}

void LimitTextField::addShakeAnimation()
{
    services::SystemSound::play(services::SystemSound::kVibrate);
    // Offsets start from the current translation, so a shifted field swings around its own place
    // and ends there.
    const double x0 = transform().tx;
    auto shake = std::make_shared<ui::KeyframeAnimation>("transform.translation.x");
    shake->duration = 0.5;
    shake->timingFunction = ui::TimingFunction::EaseInEaseOut;
    shake->values = { x0, x0 + 10, x0 - 8, x0 + 8, x0 - 5, x0 + 5, x0 };
    // Fractions of the 0.5 s, one for each value: x0 + 10 is reached at 0.225, or 0.1125 s.
    shake->keyTimes = { 0, 0.225, 0.425, 0.6, 0.75, 0.875, 1 };
    layer().addAnimation(shake, kShakeAnimationKey);
}
