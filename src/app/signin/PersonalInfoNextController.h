#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/ViewController.h"
#include "server/CloudManagerDelegate.h"

// The first sign-in's personal information: name, mail, phone and portrait.
class PersonalInfoNextController : public ui::ViewController, public CloudManagerDelegate {
public:
    // A picked picture's size before the cropper: under 640 points wide it stays, otherwise
    // its shorter side becomes 640 and the longer one keeps the proportion.
    static ui::Size scaledSizeForMaxSize(ui::Size size);
    // Where the picture is drawn in a target of the given size: scaled to fill it (the larger
    // scale factor) and centred on the axis that overflows.
    static ui::Rect fillingRect(ui::Size source, ui::Size target);
};
