/*
 * Turns pinch and drag gestures on a view into a zoom level and a centre that others can read.
 * setup attaches the recognisers, whose actions lead to pinch and videoPan; both do nothing while
 * the handler is disabled. Switching it on or off returns it to level 1 and the middle.
 */
#include "call/VideoZoomHandler.h"

#include "call/SVCVideoInfo.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/View.h"

#include <algorithm>

// The handler must already belong to a shared_ptr, or weak_from_this yields an empty pointer and
// the gestures have no effect.
void VideoZoomHandler::setup(const std::shared_ptr<ui::View>& view, int32_t type)
{
    videoView_ = view;
    if (type != SVCVideoInfo::kRemoteVideo && type != SVCVideoInfo::kContentVideo)
        return;
    enabled_ = true;
    resetZoom();
    if (!view)
        return;
    // The view owns its recognisers, and this handler owns the view: the actions hold the
    // handler weakly.
    std::weak_ptr<VideoZoomHandler> weak = weak_from_this();
    view->addGestureRecognizer(std::make_shared<ui::PanGestureRecognizer>([weak](ui::GestureRecognizer& g) {
        if (auto self = weak.lock())
            self->videoPan(g);
    }));
    view->addGestureRecognizer(std::make_shared<ui::PinchGestureRecognizer>([weak](ui::GestureRecognizer& g) {
        if (auto self = weak.lock())
            self->pinch(g);
    }));
}

void VideoZoomHandler::setEnabled(bool enabled)
{
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    resetZoom();
}

void VideoZoomHandler::resetZoom()
{
    zoomLevel_ = 1;
    cx_ = 0.5f;
    cy_ = 0.5f;
}

void VideoZoomHandler::pinch(ui::GestureRecognizer& recognizer)
{
    if (!enabled_ || recognizer.state() != ui::GestureState::Ended)
        return;
    auto* pinch = dynamic_cast<ui::PinchGestureRecognizer*>(&recognizer);
    if (!pinch)
        return;
    // The level changes once, when the fingers lift: level 2 with a pinch scale of 2 gives 4,
    // which is cut to 3.
    float level = zoomLevel_ * static_cast<float>(pinch->scale());
    zoomLevel_ = std::clamp(level, kMinZoom, kMaxZoom);
}

void VideoZoomHandler::videoPan(ui::GestureRecognizer& recognizer)
{
    if (!enabled_ || zoomLevel_ <= 1)
        return;
    auto* pan = dynamic_cast<ui::PanGestureRecognizer*>(&recognizer);
    auto state = recognizer.state();
    if (!pan || (state != ui::GestureState::Changed && state != ui::GestureState::Ended))
        return;
    ui::View* view = recognizer.view();
    if (!view)
        return;
    ui::Size size = view->frame().size;
    if (size.width <= 0 || size.height <= 0)
        return;
    ui::Point t = pan->translationIn(view);
    // Points become fractions of the view: a drag of 80 to the right across a width of 800 moves
    // cx_ from 0.5 to 0.4.
    cx_ -= static_cast<float>(t.x / size.width);
    cy_ += static_cast<float>(t.y / size.height);
    // Each step then adds only the movement since the last one.
    if (state == ui::GestureState::Changed)
        pan->setTranslation({ 0, 0 }, view);
}
