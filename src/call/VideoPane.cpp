/*
 * Computes where the video panes and their contents go, in points of the screen's size. The
 * geometry is derived once from width and height, and the thumbnail slots and full frame are then
 * read from it; two helpers make a pane's hide button and fit its content view.
 */
#include "call/VideoPane.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"

PipGeometry PipGeometry::of(double w, double h)
{
    PipGeometry g;
    g.width = w;
    g.height = h;
    // Negative on screens narrower than 16:9, which selects the smaller thumbnail and an edge of
    // 5% of the width. 812x375 gives a margin of about 72.7, a thumbnail of 133.3x75 and a right
    // edge of 92.7; 1024x768 gives about -170.7, 163.8x92.2 and 51.2.
    g.margin = (w - h * kRatio) / 2;
    const double f = g.margin >= 0 ? 0.2 : 0.12;
    g.thumb = ui::Size{h * f * kRatio, h * f};
    g.right = g.margin >= 0 ? 20 + g.margin : 0.05 * w;
    return g;
}

PipGeometry PipGeometry::ofScreen()
{
    const auto b = ui::Screen::main().bounds();
    return of(b.size.width, b.size.height);
}

ui::Rect PipGeometry::slot(double extra) const
{
    return ui::Rect(width - right - extra - thumb.width, height - kBottom - thumb.height, thumb.width, thumb.height);
}

ui::Rect PipGeometry::full() const { return ui::Rect(0, 0, width, height); }

std::shared_ptr<ui::Button> makePaneHideButton(const std::string& name)
{
    auto button = std::make_shared<ui::Button>(ui::Rect(0, 0, 30, 30));
    // Half of the 30-point side, so clipping cuts the image to a circle.
    button->layer().setCornerRadius(15);
    button->setClipsToBounds(true);
    button->setBackgroundImage(ui::Image::named("btn_mini_video.png"));
    button->addAction(ui::ControlEvent::TouchUpInside,
        [name](auto&&...) { foundation::NotificationCenter::defaultCenter().post(name); });
    return button;
}

void pinContent(ui::View& pane, ui::View& content, bool toScreen)
{
    const auto size = pane.bounds().size;
    if (!toScreen) {
        content.setFrame(ui::Rect(0, 0, size.width, size.height));
        return;
    }
    const auto screen = ui::Screen::main().bounds().size;
    // The frame is in the pane's coordinates, so a larger screen gives negative offsets: a 100x50
    // pane on an 800x400 screen puts the content at (-350, -175).
    content.setFrame(ui::Rect(
        (size.width - screen.width) / 2, (size.height - screen.height) / 2, screen.width, screen.height));
}
