/*
 * Declares the rename form, which shares the group with its caller and listens to CloudManager for
 * the outcome.
 */
#pragma once

#include "server/CloudManagerDelegate.h"

#include "platform/ui/ViewController.h"

#include <memory>

class Group;

namespace ui {
class TextField;
}

// A form that renames a group (no screen opens it).
class UpdateGroupParams : public ui::ViewController, public CloudManagerDelegate {
public:
    // Sets the group; on a form made without it, saveData has nothing to send.
    static std::shared_ptr<UpdateGroupParams> initWithGroup(std::shared_ptr<Group> group);
    ~UpdateGroupParams() override;

    const std::shared_ptr<Group>& group() const { return group_; }
    // Null until the screen first appears.
    const std::shared_ptr<ui::TextField>& textField() const { return textField_; }

    void viewDidAppear(bool animated) override;
    void saveData();
    void didUpdateGroup(const std::optional<std::string>& message, int32_t status) override;

private:
    void alert(const std::string& message);

    std::shared_ptr<Group> group_;
    std::shared_ptr<ui::TextField> textField_;
    // True once registered with CloudManager, so the destructor knows whether to unregister.
    bool listening_ = false;
};
