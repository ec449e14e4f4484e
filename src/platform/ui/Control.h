#pragma once

#include "platform/ui/DelegateRef.h"
#include "platform/ui/View.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace ui {

// Control events, with the platform's bit values.
namespace ControlEvent {
enum : uint32_t {
    TouchDown = 1 << 0,
    TouchDownRepeat = 1 << 1,
    TouchDragInside = 1 << 2,
    TouchDragOutside = 1 << 3,
    TouchDragEnter = 1 << 4,
    TouchDragExit = 1 << 5,
    TouchUpInside = 1 << 6,
    TouchUpOutside = 1 << 7,
    TouchCancel = 1 << 8,
    ValueChanged = 1 << 12,
    PrimaryActionTriggered = 1 << 13,
    EditingDidBegin = 1 << 16,
    EditingChanged = 1 << 17,
    EditingDidEnd = 1 << 18,
    EditingDidEndOnExit = 1 << 19,
    AllTouchEvents = 0x00000FFF,
    AllEditingEvents = 0x000F0000,
    AllEvents = 0xFFFFFFFF,
};
}
using ControlEvents = uint32_t;

// Control states; a state with several bits (selected and highlighted) is a state of
// its own.
namespace ControlState {
enum : uint32_t { Normal = 0, Highlighted = 1 << 0, Disabled = 1 << 1, Selected = 1 << 2, Focused = 1 << 3 };
}
using ControlStates = uint32_t;

enum class ContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ContentVerticalAlignment { Center, Top, Bottom, Fill };

// A view that turns touches into control events and sends them to its actions (blocks
// or target and method), in the order the actions were added. A touch that goes down
// highlights the control (touch down); moving it out of the control's reach (70 points
// around it) and back sends drag exit and drag enter; lifting it sends touch up inside or
// outside.
class Control : public View {
public:
    using Action = std::function<void(Control& sender, const Event* event)>;
    using ActionId = uint64_t;

    Control() = default;
    explicit Control(const Rect& frame) : View(frame) {}

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    ControlStates state() const;
    bool isTracking() const { return tracking_; }
    bool isTouchInside() const { return touchInside_; }

    ContentHorizontalAlignment contentHorizontalAlignment() const { return horizontalAlignment_; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment a);
    ContentVerticalAlignment contentVerticalAlignment() const { return verticalAlignment_; }
    void setContentVerticalAlignment(ContentVerticalAlignment a);

    ActionId addAction(ControlEvents events, Action action);
    // The target is not owned; one that lives in a shared_ptr and has gone is skipped.
    template <class T>
    ActionId addTarget(T* target, void (T::*method)(), ControlEvents events)
    {
        DelegateRef<T> ref(target);
        return addEntry(target, events, [ref, method](Control&, const Event*) {
            if (auto t = ref.lock())
                (t.get()->*method)();
        });
    }
    template <class T, class S>
    ActionId addTarget(T* target, void (T::*method)(S*), ControlEvents events)
    {
        DelegateRef<T> ref(target);
        return addEntry(target, events, [ref, method](Control& sender, const Event*) {
            if (auto t = ref.lock())
                (t.get()->*method)(dynamic_cast<S*>(&sender));
        });
    }
    // Removes the target's actions for those events (a null target: every action).
    void removeTarget(const void* target, ControlEvents events = ControlEvent::AllEvents);
    void removeAction(ActionId id);
    bool hasActions(ControlEvents events) const;
    size_t actionCount(ControlEvents events) const;

    // Runs the actions registered for any of the events.
    void sendActions(ControlEvents events, const Event* event = nullptr);

    void touchesBegan(const TouchList& touches, const Event& event) override;
    void touchesMoved(const TouchList& touches, const Event& event) override;
    void touchesEnded(const TouchList& touches, const Event& event) override;
    void touchesCancelled(const TouchList& touches, const Event& event) override;
    bool takesPrecedenceOver(const GestureRecognizer& recognizer) const override;
    void describe(std::vector<std::string>& properties) const override;

protected:
    // Subclasses follow a touch here; beginTracking's answer decides whether the touch
    // is followed further.
    virtual bool beginTracking(const Touch& touch, const Event& event) { return true; }
    virtual bool continueTracking(const Touch& touch, const Event& event) { return true; }
    virtual void endTracking(const Touch* touch, const Event* event) {}
    virtual void cancelTracking(const Event* event) {}
    // Told after the enabled, selected or highlighted state changed.
    virtual void stateDidChange() {}

private:
    struct Entry {
        ActionId id;
        const void* target;
        ControlEvents events;
        Action action;
    };
    ActionId addEntry(const void* target, ControlEvents events, Action action);
    bool touchIsInside(const Touch& touch) const;

    std::vector<Entry> entries_;
    ActionId nextId_ = 1;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    bool touchInside_ = false;
    ContentHorizontalAlignment horizontalAlignment_ = ContentHorizontalAlignment::Center;
    ContentVerticalAlignment verticalAlignment_ = ContentVerticalAlignment::Center;
};

} // namespace ui
