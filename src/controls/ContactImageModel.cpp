/*
 * Computes where a member's avatar goes for a given member count and returns a new image view
 * framed there, or null for a combination the layout rejects. The mosaic and the right-aligned row
 * finish through setImageLayer, which rounds the view; the plain row leaves that step out. From
 * five members on, the right-aligned row hands over to the five-member mosaic.
 */
#include "controls/ContactImageModel.h"

#include "platform/ui/ImageView.h"

#include <cmath>
#include <vector>

using ui::Point;
using ui::Rect;

namespace {

std::shared_ptr<ui::ImageView> imageViewAt(double x, double y, double width, double height)
{
    return std::make_shared<ui::ImageView>(Rect(x, y, width, height));
}

} // namespace

ContactImageModel::ContactImageModel() = default;

void ContactImageModel::setImageLayer(ui::ImageView& imageView)
{
    // Reads the height, so the frame must be set first: a 32-point square gets radius 16, a full
    // circle.
    imageView.layer().setCornerRadius(imageView.frame().height() / 2);
    imageView.layer().setMasksToBounds(true);
    imageView.setClipsToBounds(true);
    imageView.setContentMode(ui::ContentMode::ScaleAspectFill);
}

std::shared_ptr<ui::ImageView> ContactImageModel::contactsGroup(
    int32_t count, int32_t index, const ui::View& parent) const
{
    if (count > 8)
        return nullptr;
    const Rect p = parent.frame();
    // Eight avatars and seven gaps of 6 (42 in all) fill the width. A width of 250 gives size 26
    // and a step of 32, so the last avatar runs from 224 to 250.
    int32_t s = static_cast<int32_t>((p.width() - 42) * 0.125);
    if (s > 32)
        s = 32;
    const int32_t y = static_cast<int32_t>((p.height() - s) / 2);
    return imageViewAt(double(index) * (s + 6), y, s, s);
}

std::shared_ptr<ui::ImageView> ContactImageModel::contactsGroupConf(
    int32_t count, int32_t index, const ui::View& parent) const
{
    if (count < 1 || count > 9)
        return nullptr;
    std::shared_ptr<ui::ImageView> view;
    if (count == 1) {
        view = imageViewAt(0, 0, 42, 42);
    } else if (index < 0 || index >= count) {
        return nullptr;
    } else if (count <= 4) {
        // Indexed by count, then member; rows 0 and 1 are padding, since those counts never get
        // here. The offsets ignore the parent's size, and the 22-point tiles overlap slightly.
        static const Point fixed[5][4] = {
            {},
            {},
            { { 4, 11 }, { 20, 11 } },
            { { 4, 4 }, { 20, 4 }, { 11, 19 } },
            { { 4, 4 }, { 19, 4 }, { 4, 19 }, { 19, 19 } },
        };
        const Point at = fixed[count][index];
        view = imageViewAt(at.x, at.y, 22, 22);
    } else {
        const int32_t c = static_cast<int32_t>(parent.frame().height() / 3);
        // Integer division: a parent height of 48 gives c 16 and h 8, so tiles of 15 and, for five
        // members, rows at y 10 and 22.
        const int32_t h = c / 2;
        const double C = c, H = h;
        // Two rows for five and six, three rows for seven to nine.
        const Point top2[] = { { H + 2, H + 2 }, { C + H - 2, H + 2 } };
        const Point top3[] = { { 4, H + 2 }, { C, H + 2 }, { 2 * C - 4, H + 2 } };
        const Point lower[] = { { 4, C + H - 2 }, { C, C + H - 2 }, { 2 * C - 4, C + H - 2 } };
        const Point middle[] = { { 4, C }, { C, C }, { 2 * C - 4, C } };
        const Point bottom[] = { { 4, 2 * C - 4 }, { C, 2 * C - 4 }, { 2 * C - 4, 2 * C - 4 } };
        std::vector<Point> at;
        switch (count) {
        case 5:
            at = { top2[0], top2[1], lower[0], lower[1], lower[2] };
            break;
        case 6:
            at = { top3[0], top3[1], top3[2], lower[0], lower[1], lower[2] };
            break;
        case 7:
            at = { { C, 4 }, middle[0], middle[1], middle[2], bottom[0], bottom[1], bottom[2] };
            break;
        case 8:
            at = { { H + 2, 4 }, { C + H - 2, 4 }, middle[0], middle[1], middle[2], bottom[0], bottom[1], bottom[2] };
            break;
        default: // 9: the middle and right columns half a point further right
            at = { { 4, 4 }, { C + 0.5, 4 }, { 2 * C - 3.5, 4 }, { 4, C }, { C + 0.5, C }, { 2 * C - 3.5, C },
                { 4, 2 * C - 4 }, { C + 0.5, 2 * C - 4 }, { 2 * C - 3.5, 2 * C - 4 } };
            break;
        }
        view = imageViewAt(at[index].x, at[index].y, C - 1, C - 1);
    }
    setImageLayer(*view);
    return view;
}

std::shared_ptr<ui::ImageView> ContactImageModel::contactsNum(
    int32_t count, int32_t index, const ui::View& parent) const
{
    // Members past the fifth get no view, as the mosaic is asked for exactly five.
    if (count >= 5)
        return index >= 0 && index < 5 ? contactsGroupConf(5, index, parent) : nullptr;
    if (count < 1)
        return nullptr;
    if (count == 1)
        index = 0;
    else if (index < 0 || index >= count)
        return nullptr;
    // The last avatar stays at x 111 and earlier ones step left by 37: three members sit at 37, 74
    // and 111.
    auto view = imageViewAt(111 - 37.0 * (count - 1 - index), 0, 32, 32);
    setImageLayer(*view);
    return view;
}
