/*
 * Decides, before a modal presentation goes ahead, whether the presented screen is switched to
 * full screen. The installed hook hands both screens to LL_presentViewController, which checks the
 * system version and then asks for the presented screen's value. That value is looked up from the
 * most specific source to the least: one attached to the screen itself, then the registered class
 * defaults, then a built-in rule. Both tables are process-wide and share one mutex.
 */
#include "app/ViewControllerLLUtils.h"

#include "platform/foundation/Device.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/ViewController.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace {

struct ClassDefault {
    std::function<bool(const ui::ViewController&)> isInstance;
    bool value;
};

// Not recursive: attachedValue must release it before classDefault takes it, and an isInstance
// test, which runs under it, must not call back into these functions.
std::mutex gMutex;
// Values attached to screens, dropped with their screens.
std::map<std::weak_ptr<const ui::Responder>, bool, std::owner_less<>>& gValues
    = *new std::map<std::weak_ptr<const ui::Responder>, bool, std::owner_less<>>;
std::vector<ClassDefault>& gClassDefaults = *new std::vector<ClassDefault>;

std::optional<bool> attachedValue(const ui::ViewController& screen)
{
    // Empty when no shared_ptr owns the screen; such a screen has no attached value and falls back
    // to its class default.
    std::weak_ptr<const ui::Responder> key = screen.weak_from_this();
    if (key.expired())
        return std::nullopt;
    std::lock_guard lock(gMutex);
    auto it = gValues.find(key);
    if (it == gValues.end())
        return std::nullopt;
    return it->second;
}

int systemMajorVersion()
{
    return std::atoi(foundation::Device::current().systemVersion().c_str());
}

} // namespace

void ViewControllerLLUtils::install()
{
    ui::ViewController::setPresentationHook([](ui::ViewController& presenter, ui::ViewController& presented) {
        LL_presentViewController(presenter, presented);
    });
}

bool ViewControllerLLUtils::LL_automaticallySetModalPresentationStyle(const ui::ViewController& screen)
{
    if (auto value = attachedValue(screen))
        return *value;
    return classDefault(screen);
}

void ViewControllerLLUtils::setLL_automaticallySetModalPresentationStyle(ui::ViewController& screen, bool value)
{
    std::weak_ptr<const ui::Responder> key = screen.weak_from_this();
    if (key.expired())
        return;
    std::lock_guard lock(gMutex);
    // Entries of destroyed screens are swept whenever a value is set, so the table does not keep
    // growing with dead keys.
    std::erase_if(gValues, [](const auto& entry) { return entry.first.expired(); });
    gValues[key] = value;
}

bool ViewControllerLLUtils::classDefault(const ui::ViewController& screen)
{
    std::lock_guard lock(gMutex);
    // Newest first, so a default registered later for a base class hides an earlier one for its
    // subclass.
    for (auto it = gClassDefaults.rbegin(); it != gClassDefaults.rend(); ++it)
        if (it->isInstance(screen))
            return it->value;
    // Image pickers keep the platform's own presentation. (The platform has no alert
    // controller screen: its alerts are views of their own window.)
    return dynamic_cast<const ui::ImagePickerController*>(&screen) == nullptr;
}

void ViewControllerLLUtils::addClassDefault(std::function<bool(const ui::ViewController&)> isInstance, bool value)
{
    std::lock_guard lock(gMutex);
    gClassDefaults.push_back({ std::move(isInstance), value });
}

void ViewControllerLLUtils::LL_presentViewController(ui::ViewController&, ui::ViewController& presented)
{
    if (systemMajorVersion() >= 13 && LL_automaticallySetModalPresentationStyle(presented))
        presented.setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
}
