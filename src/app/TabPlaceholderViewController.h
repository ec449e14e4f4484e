#pragma once

#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace ui {
class Image;
}

// A dashboard tab whose own screens are not built yet: its picture and title in the middle
// of a plain page, the title also in the navigation bar and on the tab.
class TabPlaceholderViewController : public ui::ViewController {
public:
    TabPlaceholderViewController(std::string title, std::shared_ptr<ui::Image> icon);

    void viewDidLoad() override;

private:
    std::shared_ptr<ui::Image> icon_;
};
