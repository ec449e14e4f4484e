/*
 * Sizes square cells from the main screen's width, once at construction: 375 points give 75 on a
 * phone, 768 give 96 on a tablet.
 */
#include "controls/CollectionItemViewLayout.h"

#include "components/Helper.h"
#include "platform/ui/Screen.h"

CollectionItemViewLayout::CollectionItemViewLayout()
{
    const double width = ui::Screen::main().bounds().width();
    const double side = Helper::getIsIpad() ? width * 0.125 : width / 5;
    height_ = side;
    setItemSize({ side, side });
    setMinimumLineSpacing(0);
    setMinimumInteritemSpacing(0);
}
