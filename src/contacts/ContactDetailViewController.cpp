#include "contacts/ContactDetailViewController.h"

#include "components/ClientState.h"

#include <mutex>

namespace {

// Kept (never destroyed) for the life of the process; read from any thread.
std::mutex gInstanceMutex;
std::shared_ptr<ContactDetailViewController>& gInstance = *new std::shared_ptr<ContactDetailViewController>;

} // namespace

std::shared_ptr<ContactDetailViewController> ContactDetailViewController::sharedInstance()
{
    std::lock_guard lock(gInstanceMutex);
    return gInstance;
}

void ContactDetailViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    auto self = std::static_pointer_cast<ContactDetailViewController>(sharedController());
    std::lock_guard lock(gInstanceMutex);
    gInstance = std::move(self);
    ClientState::setIsClickVideoCall(false);
}

bool ContactDetailViewController::isClickVideoCall() const
{
    return ClientState::isClickVideoCall();
}

void ContactDetailViewController::setIsClickVideoCall(bool value)
{
    ClientState::setIsClickVideoCall(value);
}

ContactDetailViewController::~ContactDetailViewController() = default;
