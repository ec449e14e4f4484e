#pragma once

#include <functional>
#include <memory>
#include <string>

namespace ui {

class ViewController;

// A transition from one screen of a storyboard to another: a push on the source's
// navigation controller (a modal presentation when it has none), a modal presentation,
// or a custom transition.
class StoryboardSegue {
public:
    enum class Kind { Show, Present, Custom };
    using Perform = std::function<void(StoryboardSegue&)>;

    StoryboardSegue(std::string identifier, ViewController& source, std::shared_ptr<ViewController> destination,
        Kind kind, Perform custom = {})
        : identifier_(std::move(identifier))
        , source_(source)
        , destination_(std::move(destination))
        , kind_(kind)
        , custom_(std::move(custom))
    {
    }

    const std::string& identifier() const { return identifier_; }
    ViewController& source() const { return source_; }
    const std::shared_ptr<ViewController>& destination() const { return destination_; }
    Kind kind() const { return kind_; }
    void perform();

private:
    std::string identifier_;
    ViewController& source_;
    std::shared_ptr<ViewController> destination_;
    Kind kind_;
    Perform custom_;
};

} // namespace ui
