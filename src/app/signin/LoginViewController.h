#pragma once

#include "platform/ui/ViewController.h"
#include "server/CloudManagerDelegate.h"

// The sign-in screen: account, password and server, handed to the engine's sign-in.
class LoginViewController : public ui::ViewController, public CloudManagerDelegate {
public:
    LoginViewController();
};
