#pragma once

#include "app/MineSuperVC.h"

// The settings list before sign-in, pushed by the sign-in screen's settings button; its
// rows come with the settings screens.
class LoginSettingVC : public MineSuperVC {
public:
    using MineSuperVC::MineSuperVC;
};
