#pragma once

#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class Button;
class Label;
class TextField;

// A screen's alert: a title, a message, optional text fields and buttons in a box over a
// dimmed screen, presented over the presenting screen. A tap on a button dismisses the
// alert, then runs the button's handler. Main thread.
class AlertController : public ViewController {
public:
    enum class ActionStyle { Default, Cancel, Destructive };
    struct Action {
        std::string title;
        ActionStyle style = ActionStyle::Default;
        std::function<void()> handler;
    };
    static constexpr double boxWidth = 270;

    AlertController(std::string title, std::string message);
    ~AlertController() override;

    const std::string& alertTitle() const { return alertTitle_; }
    const std::string& message() const { return message_; }
    void addAction(Action action);
    const std::vector<Action>& actions() const { return actions_; }
    // Made at once; the configuration sees the field before it shows.
    void addTextField(const std::function<void(TextField&)>& configure = {});
    const std::vector<std::shared_ptr<TextField>>& textFields() const { return textFields_; }
    // The button of an action, once the view is loaded; none for an unknown title.
    std::shared_ptr<Button> buttonTitled(const std::string& title);

    void loadView() override;
    void viewDidLayoutSubviews() override;

private:
    void tapped(size_t index);

    std::string alertTitle_;
    std::string message_;
    std::vector<Action> actions_;
    std::vector<std::shared_ptr<TextField>> textFields_;
    std::shared_ptr<View> box_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> messageLabel_;
    std::vector<std::shared_ptr<Button>> buttons_;
};

} // namespace ui
