/*
 * Shows one picture above one title, placed from the view's size at load. The autoresizing masks
 * then follow changes of width, so nothing is laid out again.
 */
#include "app/TabPlaceholderViewController.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"

TabPlaceholderViewController::TabPlaceholderViewController(std::string title, std::shared_ptr<ui::Image> icon)
    : icon_(std::move(icon))
{
    // The title is copied here first, because the next line moves it away.
    setTitle(title);
    tabBarItem().setTitle(std::move(title));
}

void TabPlaceholderViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    auto& root = *view();
    root.setBackgroundColor(ui::Color::rgb255(239, 239, 244));
    const ui::Rect bounds = root.bounds();
    const double middle = bounds.height() / 2;
    auto picture = std::make_shared<ui::ImageView>(icon_);
    // Taking 25, half the picture's width, centres it. On a 375 by 667 view it sits at 162.5,
    // 273.5 and ends 10 points above the label at 333.5.
    picture->setFrame(ui::Rect(bounds.width() / 2 - 25, middle - 60, 50, 50));
    picture->setContentMode(ui::ContentMode::ScaleAspectFit);
    // With both side margins flexible the picture stays centred and keeps its width.
    picture->setAutoresizingMask(ui::Autoresizing::FlexibleLeftMargin | ui::Autoresizing::FlexibleRightMargin);
    root.addSubview(picture);
    auto label = std::make_shared<ui::Label>();
    label->setFrame(ui::Rect(0, middle, bounds.width(), 24));
    label->setText(title());
    label->setFont(ui::Font::systemFont(17));
    label->setTextColor(ui::Color::rgb255(142, 142, 147));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
    root.addSubview(label);
}
