#pragma once

#include "platform/ui/Button.h"

// The close button of a pop-up: 44 x 42 at (10, 20) with its picture in both states.
class MyButton : public ui::Button {
public:
    MyButton();
    std::string className() const override { return "MyButton"; }
};
