/*
 * Dims the screen behind a pop-up and turns a touch on the dimmed area into a dismissal, asking
 * the shared PopTool for its settings at each draw and each touch.
 */
#include "controls/shadeView.h"

#include "controls/PopTool.h"
#include "platform/ui/Gradient.h"
#include "platform/ui/GraphicsContext.h"

#include <algorithm>
#include <cmath>

void shadeView::drawRect(ui::GraphicsContext& context, const ui::Rect&)
{
    const ui::Rect b = bounds();
    if (PopTool::sharedInstance()->shadeBackgroundType() == 1) {
        context.setFillColor(ui::Color::white(0, 0.3));
        context.fillRect(b);
        return;
    }
    ui::Gradient gradient({ ui::Color::white(0, 0.3), ui::Color::white(0, 0.8) }, { 0, 1 });
    ui::Point centre { std::round(b.midX()), std::round(b.midY()) };
    // The longer side as radius covers the corners: in 300 x 400 they lie 250 out, inside 400.
    context.drawRadialGradient(
        gradient, centre, 0, centre, std::max(b.width(), b.height()), ui::GraphicsContext::DrawsAfterEndLocation);
}

void shadeView::touchesBegan(const ui::TouchList&, const ui::Event&)
{
    auto tool = PopTool::sharedInstance();
    if (tool->tapOutsideToDismiss())
        tool->hideAnimated(true, nullptr);
}
