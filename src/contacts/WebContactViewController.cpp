/*
 * Hosts the contact web page and joins a meeting when the page asks for it. viewDidLoad hides the
 * back button, builds and loads the page through creatWebview, and then makes this screen the
 * shared instance.
 */
#include "contacts/WebContactViewController.h"

#include "app/ViewControllerCustom.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

#include <mutex>

namespace {

std::mutex gInstanceMutex;
// The weak pointer does not keep the screen alive. It lives on the heap and is never destroyed, so
// it stays usable while other static objects are torn down at exit.
std::weak_ptr<WebContactViewController>& gInstance = *new std::weak_ptr<WebContactViewController>;

} // namespace

std::shared_ptr<WebContactViewController> WebContactViewController::sharedInstance()
{
    std::lock_guard lock(gInstanceMutex);
    return gInstance.lock();
}

void WebContactViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    ViewControllerCustom::customNavItem(*this);
    navigationItem().setHidesBackButton(true);
    creatWebview();
    auto self = std::static_pointer_cast<WebContactViewController>(sharedController());
    // Taken after the page is built, so sharedInstance does not hand out a half-built screen.
    std::lock_guard lock(gInstanceMutex);
    gInstance = self;
}

void WebContactViewController::pop()
{
    if (auto* navigation = navigationController()) {
        navigation->setNavigationBarHidden(false, false);
        navigation->popToRootViewController(false);
    }
}

void WebContactViewController::creatWebview()
{
    makeWebView(*view());
    setConferenceManagerUrl();
}

void WebContactViewController::setConferenceManagerUrl() { loadPage(); }

void WebContactViewController::didReceivePageMessage(const Message& message)
{
    // This page sends the number and the password only; its joins always have video.
    if (message.name != "joinConf" || !message.payload)
        return;
    const auto fields = message.fields(2);
    joinFromPage(fields[0], fields[1], true);
}
