#pragma once

#include "platform/ui/StoryboardSegue.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ui {

class Responder;
class View;
class ViewController;

// Builds in code the screens and views that the design keeps in interface files. Each
// interface file has a builder registered under its name, "_x" variants (the 812-point
// layouts) under their own names:
// - a nib builds top-level views, wiring outlets and actions to its owner (the
//   controller that loads it, or none);
// - a storyboard builds controllers by identifier (the empty identifier is the initial
//   controller) and knows its segues.
// Every view of a built tree and every built controller is then sent awakeFromNib. An
// unknown name gives nothing and logs an error.
class InterfaceFactory {
public:
    using NibBuilder = std::function<std::vector<std::shared_ptr<View>>(Responder* owner)>;
    using ControllerBuilder = std::function<std::shared_ptr<ViewController>()>;
    struct SegueDefinition {
        std::string destinationStoryboard; // empty: the source's storyboard
        std::string destinationIdentifier;
        StoryboardSegue::Kind kind = StoryboardSegue::Kind::Show;
        StoryboardSegue::Perform custom;
    };

    static InterfaceFactory& shared();

    void registerNib(const std::string& name, NibBuilder builder);
    bool hasNib(const std::string& name) const;
    std::vector<std::shared_ptr<View>> loadNib(const std::string& name, Responder* owner = nullptr) const;
    // The first top-level view, as the given class; none when the nib has no such view.
    template <class T>
    std::shared_ptr<T> loadNibView(const std::string& name, Responder* owner = nullptr) const
    {
        auto views = loadNib(name, owner);
        return views.empty() ? nullptr : std::dynamic_pointer_cast<T>(views.front());
    }

    void registerController(const std::string& storyboard, const std::string& identifier, ControllerBuilder builder);
    void registerInitialController(const std::string& storyboard, ControllerBuilder builder)
    {
        registerController(storyboard, {}, std::move(builder));
    }
    void registerSegue(const std::string& storyboard, const std::string& segueIdentifier, SegueDefinition definition);
    bool hasStoryboard(const std::string& storyboard) const;
    std::shared_ptr<ViewController> instantiateInitialViewController(const std::string& storyboard) const;
    std::shared_ptr<ViewController> instantiateViewController(
        const std::string& storyboard, const std::string& identifier) const;
    // The segue of a storyboard with its destination made; none when there is no such segue.
    std::unique_ptr<StoryboardSegue> makeSegue(
        const std::string& storyboard, const std::string& identifier, ViewController& source) const;

    // Forgets every registration (tests).
    void clear();

private:
    std::map<std::string, NibBuilder> nibs_;
    std::map<std::pair<std::string, std::string>, ControllerBuilder> controllers_;
    std::map<std::pair<std::string, std::string>, SegueDefinition> segues_;
};

} // namespace ui
