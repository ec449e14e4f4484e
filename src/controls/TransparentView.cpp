/*
 * Reports no hit when the view itself would be hit.
 */
#include "controls/TransparentView.h"

ui::View* TransparentView::hitTest(ui::Point point, const ui::Event* event)
{
    ui::View* hit = ui::View::hitTest(point, event);
    return hit == this ? nullptr : hit;
}
