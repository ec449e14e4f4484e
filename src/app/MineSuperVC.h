#pragma once

#include "platform/ui/ViewController.h"

// The base of the "me" tab and the settings screens: their background and bar look.
class MineSuperVC : public ui::ViewController {
public:
    using ui::ViewController::ViewController;

    // The background 239, 239, 244; subclasses call it first.
    void viewDidLoad() override;
    // The bar 49, 49, 49, white bold 17-point titles, not translucent.
    void setMineNav();
    // The back item (as createBackItem) whose tap runs BackBtnClick.
    void setBackBtn();
    // Pops one screen, animated.
    virtual void BackBtnClick();
    // The navigation bar's height plus the status bar's.
    float NavigationbarHeight();
};
