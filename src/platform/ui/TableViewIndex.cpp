/*
 * Shows a column of titles and reports the one under a finger. Hit testing and drawing both take
 * their positions from rectForTitle, so they agree. Touches go through choose, which remembers the
 * last title and so reports it once while a finger rests on it.
 */
#include "platform/ui/TableViewIndex.h"

#include "platform/ui/DevicePixels.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextDrawing.h"
#include "platform/ui/Touch.h"

#include <cmath>

namespace ui {

TableViewIndex::TableViewIndex() { setOpaque(false); }

void TableViewIndex::setTitles(std::vector<std::string> titles)
{
    titles_ = std::move(titles);
    setNeedsDisplay();
}

Rect TableViewIndex::rectForTitle(int index) const
{
    Rect b = bounds();
    double total = rowHeight * static_cast<double>(titles_.size());
    // The column is centred: 10 titles take 140 points, so in a height of 400 it starts at 130.
    double top = b.y() + (b.height() - total) / 2;
    return Rect(b.x(), top + index * rowHeight, b.width(), rowHeight);
}

std::optional<int> TableViewIndex::titleIndexAt(Point p) const
{
    if (titles_.empty())
        return std::nullopt;
    Rect first = rectForTitle(0);
    // With the column starting at 130, a touch at 175 gives 45 / 14 = 3.2, so title 3.
    int i = static_cast<int>(std::floor((p.y - first.y()) / rowHeight));
    // Above or below the column the nearest end is chosen, as a sliding finger expects.
    if (i < 0)
        i = 0;
    if (i >= static_cast<int>(titles_.size()))
        i = static_cast<int>(titles_.size()) - 1;
    return i;
}

void TableViewIndex::choose(const TouchList& touches)
{
    if (touches.empty())
        return;
    auto i = titleIndexAt(touches.front()->locationIn(this));
    if (!i || i == last_)
        return;
    last_ = i;
    // Holds the view alive through the action, which may let go of it.
    auto keep = weak_from_this().lock();
    if (action_)
        action_(titles_[static_cast<size_t>(*i)], *i);
}

void TableViewIndex::touchesBegan(const TouchList& touches, const Event&)
{
    // A new touch reports its title even if the touch before it chose the same one.
    last_.reset();
    choose(touches);
}

void TableViewIndex::touchesMoved(const TouchList& touches, const Event&) { choose(touches); }

void TableViewIndex::touchesEnded(const TouchList&, const Event&) { last_.reset(); }

void TableViewIndex::drawTitles(GraphicsContext& context, const Color& color) const
{
    TextStyle style;
    style.font = Font::boldSystemFont(11);
    style.color = color;
    style.alignment = TextAlignment::Center;
    for (size_t i = 0; i < titles_.size(); ++i)
        TextDrawing::draw(context, titles_[i], rectForTitle(static_cast<int>(i)), style);
}

void TableViewIndex::drawRect(GraphicsContext& context, const Rect&)
{
    const Color color = color_ ? *color_ : tintColor();
    const Rect b = bounds();
    DevicePixelRect at;
    // Off whole pixels the glyphs would land elsewhere than in a kept picture.
    if (titles_.empty() || !wholeDevicePixels(context.cairo(), b, at)) {
        drawTitles(context, color);
        return;
    }
    const double scale = context.scale();
    // The kept picture is compared with all it was drawn from, so the setters need not drop it.
    if (!drawn_.picture || drawn_.titles != titles_ || drawn_.color != color || drawn_.bounds != b
        || drawn_.scale != scale) {
        // The picture starts at zero while the titles are placed in bounds coordinates, hence the
        // shift.
        GraphicsContext picture(b.size, scale, false);
        picture.translate(-b.x(), -b.y());
        drawTitles(picture, color);
        drawn_ = {titles_, color, b, scale, picture.makeImage()};
    }
    context.drawImage(*drawn_.picture, b);
}

std::string TableViewIndex::visibleText() const
{
    std::string out;
    for (auto& t : titles_)
        out += t;
    return out;
}

} // namespace ui
