#include "app/signin/LoginViewController.h"

#include "platform/ui/ProgressOverlay.h"

LoginViewController::LoginViewController() = default;

LoginViewController::~LoginViewController() = default;
