#pragma once

#include "platform/ui/Geometry.h"

#include <memory>
#include <string>

class KWAlertView;
class WQNavView;
class WQNavViewDelegate;
namespace ui {
class TextField;
class View;
class ViewController;
}

// What the sign-in screens share in their look and their alerts.
class SignInForm {
public:
    // A white view over the whole screen, the root of a screen's layout.
    static std::shared_ptr<ui::View> newRootView();
    // A plain field with a hairline under it, as wide as lineWidth, added to the view.
    static std::shared_ptr<ui::TextField> addField(
        ui::View& root, const ui::Rect& frame, double lineWidth, const std::string& placeholder, const char* id);
    // The screen's alert replaces the last one it showed: an empty title, the message and
    // one "alert.button.ok" button.
    static void showAlert(std::shared_ptr<KWAlertView>& last, const std::string& message);
    // The first sign-in's own bar over the screen's view: navH high (64 when 0), titled
    // "login.personal.title", white bold 17-point text over RGB 49, 49, 49.
    static std::shared_ptr<WQNavView> addPersonalBar(ui::ViewController& screen, WQNavViewDelegate* delegate, double& navH);
};
