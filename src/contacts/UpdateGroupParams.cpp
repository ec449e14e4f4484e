/*
 * Runs a one-field form that renames a group. initWithGroup prepares the screen, viewDidAppear
 * registers for server answers and builds the field, and saveData renames the group and sends it.
 * didUpdateGroup then closes the form or shows the error.
 */
#include "contacts/UpdateGroupParams.h"

#include "app/ViewControllerCustom.h"
#include "components/Group.h"
#include "components/PublicUtil.h"
#include "server/CloudManager.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"

std::shared_ptr<UpdateGroupParams> UpdateGroupParams::initWithGroup(std::shared_ptr<Group> group)
{
    auto form = std::make_shared<UpdateGroupParams>();
    ViewControllerCustom::createBackItem(*form);
    form->setTitle("修改群组名称");
    form->group_ = std::move(group);
    form->view()->setBackgroundColor(ui::Color::whiteColor());
    return form;
}

UpdateGroupParams::~UpdateGroupParams()
{
    if (listening_)
        CloudManager::sharedInstance()->removeDelegate(this);
}

void UpdateGroupParams::viewDidAppear(bool animated)
{
    ui::ViewController::viewDidAppear(animated);
    // A screen can appear more than once, for instance after another one above it closes. The flag
    // keeps it to one registration, which the destructor takes back.
    if (!listening_)
        CloudManager::sharedInstance()->addDelegate(std::dynamic_pointer_cast<CloudManagerDelegate>(sharedController()));
    listening_ = true;
    // Each appearance builds a new field from the group's name; the old one has to go or the two
    // would overlap.
    if (textField_)
        textField_->removeFromSuperview();
    textField_ = std::make_shared<ui::TextField>(ui::Rect(0, 20, view()->bounds().width(), 40));
    textField_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    textField_->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    textField_->layer().setCornerRadius(8);
    textField_->setText(group_ ? group_->name() : std::string());
    view()->addSubview(textField_);
    ViewControllerCustom::createRightItemWithTitle(
        *this, PublicUtil::multiLanguageString("alert.button.ok"), &UpdateGroupParams::saveData);
}

void UpdateGroupParams::alert(const std::string& message)
{
    auto box = std::make_shared<ui::AlertView>(std::string(), message, nullptr, std::nullopt, std::vector<std::string> { "确定" });
    box->show();
}

void UpdateGroupParams::saveData()
{
    // A field not yet built counts as an empty name and leads to the same prompt.
    const std::string name = textField_ ? textField_->text() : std::string();
    if (name.empty()) {
        alert("请填写群组名称");
        return;
    }
    if (!group_)
        return;
    group_->setName(name);
    CloudManager::sharedInstance()->asyncUpdateGroups(group_);
}

void UpdateGroupParams::didUpdateGroup(const std::optional<std::string>& message, int32_t)
{
    // Success is read from the absent or empty message, not from the status.
    if (!message || message->empty()) {
        if (auto* navigation = navigationController())
            navigation->popViewController(true);
        return;
    }
    // A token failure raises no alert here, and the form stays open.
    if (!CloudManager::isTokenFailureMessage(message))
        alert(*message);
}
