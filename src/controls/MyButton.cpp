/*
 * A custom button with a fixed frame that shows one picture whether pressed or not.
 */
#include "controls/MyButton.h"

#include "platform/ui/Image.h"

MyButton::MyButton()
    : Button(ui::Rect(10, 20, 44, 42), ui::ButtonType::Custom)
{
    auto image = ui::Image::named("icon_menu_pressed");
    setImage(image, ui::ControlState::Normal);
    setImage(image, ui::ControlState::Highlighted);
}
