#pragma once

#include "platform/ui/DelegateRef.h"
#include "platform/ui/Touch.h"
#include "platform/ui/View.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ui {

class GestureRecognizer;
class Screen;
class ViewController;

using WindowLevel = double;
constexpr WindowLevel WindowLevelNormal = 0;
constexpr WindowLevel WindowLevelStatusBar = 1000;
constexpr WindowLevel WindowLevelAlert = 2000;

// A window: the root of a view tree on the screen. Windows are stacked by level, and
// within a level the one shown last is in front; touches go to the front-most visible
// window whose view tree takes them. A window starts hidden. One window of the
// application is the key window; when it hides, the key passes to the front-most visible
// window, as on the platform.
class Window : public View {
public:
    // Over the whole screen.
    Window();
    explicit Window(const Rect& frame);
    ~Window() override;

    WindowLevel windowLevel() const { return level_; }
    void setWindowLevel(WindowLevel level) { level_ = level; }

    void makeKeyWindow();
    void makeKeyAndVisible();
    bool isKeyWindow() const;
    virtual void becomeKeyWindow() {}
    virtual void resignKeyWindow() {}
    void setHidden(bool hidden) override;

    // The window owns its root controller, whose view fills the window beneath the
    // window's other subviews.
    const std::shared_ptr<ViewController>& rootViewController() const { return root_; }
    void setRootViewController(std::shared_ptr<ViewController> controller);

    Screen& screen() const;
    // Between screen coordinates and this window's.
    Point convertPointFromScreen(Point point) const;
    Point convertPointToScreen(Point point) const;
    Responder* firstResponder() const { return firstResponder_.get(); }

    // Delivers touches: a touch going down is hit-tested and joins the touch sequence of
    // this window with the recognisers of the hit view and its superviews.
    void sendEvent(const Event& event);

    Responder* nextResponder() const override;
    void describe(std::vector<std::string>& properties) const override;
    std::shared_ptr<Window> sharedWindow() { return std::static_pointer_cast<Window>(shared_from_this()); }
    // Position in the stacking order among windows of one level (larger is in front).
    uint64_t orderStamp() const { return orderStamp_; }

private:
    friend class Application;
    friend class GestureRecognizer;
    friend class Responder;
    friend class View;
    struct Sequence {
        TouchList touches;
        std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
    };
    void setFirstResponder(Responder* responder) { firstResponder_.set(responder); }
    void recognizerDidBegin(GestureRecognizer& recognizer);
    void forgetRecognizer(GestureRecognizer* recognizer);
    void beginTouch(const std::shared_ptr<Touch>& touch, const Event& event);
    void deliver(const TouchList& touches, TouchPhase phase, const Event& event);
    void endSequenceIfIdle();
    void rootAppearance(bool appearing, bool begin);

    WindowLevel level_ = WindowLevelNormal;
    uint64_t orderStamp_ = 0;
    std::shared_ptr<ViewController> root_;
    DelegateRef<Responder> firstResponder_;
    std::unique_ptr<Sequence> sequence_;
};

} // namespace ui
