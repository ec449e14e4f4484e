/*
 * Builds a clear root view the size of the screen and lays a shade over it, both resizing with
 * their parent. The view tree owns the shade; the controller keeps a weak reference.
 */
#include "controls/MyViewController.h"

#include "controls/shadeView.h"
#include "platform/ui/Screen.h"

void MyViewController::loadView()
{
    auto root = std::make_shared<ui::View>(ui::Screen::main().bounds());
    root->setBackgroundColor(ui::Color::clear());
    root->setAutoresizingMask(ui::Autoresizing::FlexibleSize);
    setView(root);
}

void MyViewController::viewDidLoad()
{
    auto shade = std::make_shared<shadeView>(view()->bounds());
    shade->setAutoresizingMask(ui::Autoresizing::FlexibleSize);
    shade->setOpaque(false);
    view()->addSubview(shade);
    styleView_ = shade;
}
