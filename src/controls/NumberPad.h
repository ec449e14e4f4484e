#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/TextRange.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace foundation {
class Timer;
}
namespace ui {
class TextField;
class TextInput;
} // namespace ui
class NumberPadGrid;

// The on-screen numeric keypad a screen sets as a text field's input view. The full pad
// has the digits, "*", backspace, a hide key and two dial keys (which post
// "numVideoMeeting" or "numAudioMeeting" for the screen to dial); the simple pad has the
// digits, backspace and the hide key. A pad types into whichever text field of the
// application last began editing. Main thread only.
class NumberPad : public ui::View {
public:
    static constexpr const char* numVideoMeetingNotification = "numVideoMeeting";
    static constexpr const char* numAudioMeetingNotification = "numAudioMeeting";
    // Pad height: the screen's height divided by these.
    static constexpr double fullHeightDivisor = 2.22;
    static constexpr double simpleHeightDivisor = 2.78;

    // A pad over the main screen's width at (0, 0), its hide key showing only its picture,
    // with a light border.
    static std::shared_ptr<NumberPad> instance(bool simple);
    // The most recently made full pad, while it exists.
    static std::shared_ptr<NumberPad> sharedInstance();
    // The full pad (initWithFrame:) and the simple pad (initWithSampleFrame:).
    static std::shared_ptr<NumberPad> initWithFrame(const ui::Rect& frame);
    static std::shared_ptr<NumberPad> initWithSampleFrame(const ui::Rect& frame);

    // Made by the factories above only, which also start following the text fields.
    struct Token {
        explicit Token() = default;
    };
    NumberPad(Token, const ui::Rect& frame, bool simple);
    ~NumberPad() override;

    bool isSimple() const { return isSimple_; }
    ui::Size keySize() const { return keySize_; }
    std::shared_ptr<ui::TextField> textField() const { return textField_.lock(); }
    const std::shared_ptr<NumberPadGrid>& returnGrid() const { return returnGrid_; }
    // For the pad's owner; the pad itself never touches it.
    const std::shared_ptr<foundation::Timer>& timer() const { return timer_; }
    void setTimer(std::shared_ptr<foundation::Timer> timer) { timer_ = std::move(timer); }
    std::vector<std::shared_ptr<NumberPadGrid>> keys() const;

    void setReturnKey(const std::string& text);
    // Every key inactive; with YES the audio dial key lit.
    void setCallUI(bool callUI);
    // A text field began editing: the pad types into it from now on.
    void beginEditing(const foundation::Notification& notification);
    static ui::Range rangeFromTextRange(const ui::TextRange& range, const ui::TextInput& input);

    void touchesBegan(const ui::TouchList& touches, const ui::Event& event) override;
    void touchesMoved(const ui::TouchList& touches, const ui::Event& event) override;
    void touchesEnded(const ui::TouchList& touches, const ui::Event& event) override;
    void touchesCancelled(const ui::TouchList& touches, const ui::Event& event) override;
    // The grid lines between the keys.
    void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;

private:
    void build();
    void followTextFields();
    std::shared_ptr<NumberPadGrid> addKey(const std::string& label);
    void highlight(ui::Point point);
    void deactivateAll();
    void keyReleased(NumberPadGrid& key);
    void endEditing(ui::TextField& field);
    void backspace(ui::TextField& field);
    void dial(ui::TextField& field, bool video);
    void type(ui::TextField& field, const std::string& text);

    bool isSimple_;
    ui::Size keySize_;
    ui::DelegateRef<ui::TextField> textField_;
    std::shared_ptr<NumberPadGrid> returnGrid_;
    std::shared_ptr<foundation::Timer> timer_;
    foundation::NotificationCenter::Token observer_ = 0;
};
