/*
 * Draws a static keyboard picture, choosing by the stored traits between a twelve-key number pad
 * and a letter layout. Setting traits only stores them and asks for a redraw; drawRect then works
 * out the key rectangles from the current bounds, so no layout is kept between draws. The keys are
 * painted through one helper.
 */
#include "platform/ui/KeyboardView.h"

#include "platform/ui/BezierPath.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/TextDrawing.h"

#include <string>
#include <vector>

namespace ui {

namespace {

// The grey shape one point lower goes first, so the face painted over it leaves a thin strip
// showing as the key's lower edge.
void key(GraphicsContext& ctx, const Rect& r, const std::string& title, bool dark, double fontSize)
{
    ctx.setFillColor(Color::rgb255(136, 138, 142));
    BezierPath::roundedRect(r.offsetBy(0, 1), 5).fill(ctx);
    ctx.setFillColor(dark ? Color::rgb255(172, 179, 188) : Color::whiteColor());
    BezierPath::roundedRect(r, 5).fill(ctx);
    TextStyle s;
    s.font = Font::systemFont(fontSize);
    s.alignment = TextAlignment::Center;
    TextDrawing::draw(ctx, title, r, s);
}

bool numeric(KeyboardType t)
{
    return t == KeyboardType::NumberPad || t == KeyboardType::PhonePad || t == KeyboardType::DecimalPad
        || t == KeyboardType::ASCIICapableNumberPad;
}

} // namespace

KeyboardView::KeyboardView() { setBackgroundColor(Color::rgb255(209, 212, 217)); }

void KeyboardView::setTraits(const TextInputTraits& traits)
{
    traits_ = traits;
    setNeedsDisplay();
}

void KeyboardView::drawRect(GraphicsContext& ctx, const Rect&)
{
    Rect b = bounds();
    double w = b.width();
    if (numeric(traits_.keyboardType)) {
        const char* titles[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", traits_.keyboardType == KeyboardType::DecimalPad ? "." : "", "0", "\u232B"};
        // Three columns leave four 6-point gaps and four rows leave five: a width of 312 gives
        // keys (312 - 24) / 3 = 96 wide.
        double kw = (w - 4 * 6) / 3, kh = (b.height() - 5 * 6) / 4;
        for (int i = 0; i < 12; ++i) {
            int row = i / 3, col = i % 3;
            Rect r(6 + col * (kw + 6), 6 + row * (kh + 6), kw, kh);
            key(ctx, r, titles[i], i == 9 || i == 11, 24);
        }
        return;
    }
    const std::vector<std::string> rows[] = {{"q", "w", "e", "r", "t", "y", "u", "i", "o", "p"},
        {"a", "s", "d", "f", "g", "h", "j", "k", "l"}, {"z", "x", "c", "v", "b", "n", "m"}};
    // Sized for the ten-key top row with eleven gaps: at a width of 320, kw is (320 - 66) / 10 =
    // 25.4.
    double gap = 6, kw = (w - gap * 11) / 10, kh = (b.height() - gap * 5) / 4;
    for (int row = 0; row < 3; ++row) {
        const auto& keys = rows[row];
        double total = keys.size() * kw + (keys.size() - 1) * gap;
        // Shorter rows are centred: at 320 the nine-key row takes 9 * 25.4 + 8 * 6 = 276.6, so it
        // starts at 21.7.
        double x = (w - total) / 2;
        double y = gap + row * (kh + gap);
        if (row == 2) {
            key(ctx, Rect(gap, y, kw * 1.3, kh), "\u21E7", true, 18);
            key(ctx, Rect(w - gap - kw * 1.3, y, kw * 1.3, kh), "\u232B", true, 18);
        }
        for (auto& k : keys) {
            key(ctx, Rect(x, y, kw, kh), k, false, 22);
            x += kw + gap;
        }
    }
    double y = gap + 3 * (kh + gap);
    double side = kw * 2.5;
    key(ctx, Rect(gap, y, side, kh), "123", true, 16);
    // Space takes what two side keys and four gaps leave: 320 - 24 - 127 = 169.
    key(ctx, Rect(gap * 2 + side, y, w - 4 * gap - 2 * side, kh), "space", false, 16);
    key(ctx, Rect(w - gap - side, y, side, kh), returnKeyTitle(traits_.returnKeyType), true, 16);
}

} // namespace ui
