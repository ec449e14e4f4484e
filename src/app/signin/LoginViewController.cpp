#include "app/signin/LoginViewController.h"

LoginViewController::LoginViewController() = default;
