#include "contacts/WebContactViewController.h"

#include "platform/ui/NavigationController.h"

#include <mutex>

namespace {

std::mutex gInstanceMutex;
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
    auto self = std::static_pointer_cast<WebContactViewController>(sharedController());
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
