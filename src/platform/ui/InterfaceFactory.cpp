/*
 * Keeps builders for nibs, controllers and segues in maps and runs them on request. A nib's views
 * are built and then woken as whole trees; a controller is built, told its storyboard and then
 * woken. A segue is made by looking up its definition and building the destination through the
 * same controller path, so registrations must come before the first load that needs them.
 */
#include "platform/ui/InterfaceFactory.h"

#include "platform/ui/MainThread.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <spdlog/spdlog.h>

namespace ui {

namespace {
// Wakes the subviews before the view itself, so a parent's awakeFromNib finds its children already
// awake. The list is copied first, so a view that adds or removes siblings while waking doesn't
// upset the loop.
void awake(View& view)
{
    auto subs = view.subviews();
    for (auto& s : subs)
        awake(*s);
    view.awakeFromNib();
}
} // namespace

InterfaceFactory& InterfaceFactory::shared()
{
    static InterfaceFactory factory;
    return factory;
}

// Registering a name again replaces the earlier builder.
void InterfaceFactory::registerNib(const std::string& name, NibBuilder builder) { nibs_[name] = std::move(builder); }

bool InterfaceFactory::hasNib(const std::string& name) const { return nibs_.count(name) > 0; }

std::vector<std::shared_ptr<View>> InterfaceFactory::loadNib(const std::string& name, Responder* owner) const
{
    assertMainThread();
    auto it = nibs_.find(name);
    if (it == nibs_.end()) {
        spdlog::error("no interface file named '{}'", name);
        return {};
    }
    // The builder wires the owner's outlets before any view is woken. Null entries are skipped
    // when waking but stay in the result.
    auto views = it->second(owner);
    for (auto& v : views)
        if (v)
            awake(*v);
    return views;
}

void InterfaceFactory::registerController(
    const std::string& storyboard, const std::string& identifier, ControllerBuilder builder)
{
    controllers_[{storyboard, identifier}] = std::move(builder);
}

void InterfaceFactory::registerSegue(const std::string& storyboard, const std::string& segueIdentifier, SegueDefinition definition)
{
    segues_[{storyboard, segueIdentifier}] = std::move(definition);
}

bool InterfaceFactory::hasStoryboard(const std::string& storyboard) const
{
    // Only controllers count: a storyboard with nothing but segues registered is reported as
    // absent.
    for (auto& [key, builder] : controllers_)
        if (key.first == storyboard)
            return true;
    return false;
}

std::shared_ptr<ViewController> InterfaceFactory::instantiateInitialViewController(const std::string& storyboard) const
{
    return instantiateViewController(storyboard, {});
}

std::shared_ptr<ViewController> InterfaceFactory::instantiateViewController(
    const std::string& storyboard, const std::string& identifier) const
{
    assertMainThread();
    auto it = controllers_.find({storyboard, identifier});
    if (it == controllers_.end()) {
        if (identifier.empty())
            spdlog::error("storyboard '{}' has no initial controller", storyboard);
        else
            spdlog::error("storyboard '{}' has no controller '{}'", storyboard, identifier);
        return nullptr;
    }
    auto controller = it->second();
    if (!controller)
        return nullptr;
    // Set before waking, so that awakeFromNib can already rely on the storyboard's name.
    controller->storyboardName_ = storyboard;
    controller->awakeFromNib();
    return controller;
}

std::unique_ptr<StoryboardSegue> InterfaceFactory::makeSegue(
    const std::string& storyboard, const std::string& identifier, ViewController& source) const
{
    auto it = segues_.find({storyboard, identifier});
    // An unknown segue gives null without a log entry, while an unknown destination is logged by
    // instantiateViewController.
    if (it == segues_.end())
        return nullptr;
    const SegueDefinition& definition = it->second;
    // The destination is built and woken before the segue exists. An empty destination identifier
    // selects the storyboard's initial controller.
    auto destination = instantiateViewController(
        definition.destinationStoryboard.empty() ? storyboard : definition.destinationStoryboard, definition.destinationIdentifier);
    if (!destination)
        return nullptr;
    return std::make_unique<StoryboardSegue>(identifier, source, std::move(destination), definition.kind, definition.custom);
}

void InterfaceFactory::clear()
{
    nibs_.clear();
    controllers_.clear();
    segues_.clear();
}

} // namespace ui
