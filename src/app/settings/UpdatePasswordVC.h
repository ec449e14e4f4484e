#pragma once

#include "platform/ui/ViewController.h"

// A screen of the "me" area that nothing opens; its loading is the platform's own.
class UpdatePasswordVC : public ui::ViewController {
public:
    void viewDidLoad() override { ui::ViewController::viewDidLoad(); }
};
