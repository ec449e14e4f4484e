#include "meetings/JoinMeetingActionViewController.h"

#include "app/DashBoardViewController.h"
#include "platform/ui/Color.h"
#include "platform/ui/InterfaceFactory.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

namespace {

// The sheet's interface file: a dimmed page over the tabs.
std::vector<std::shared_ptr<ui::View>> buildNib(ui::Responder*)
{
    auto sheet = std::make_shared<ui::View>(ui::Screen::main().bounds());
    sheet->setBackgroundColor(ui::Color::rgb255(0, 0, 0, 0.4));
    return { sheet };
}

} // namespace

JoinMeetingActionViewController::JoinMeetingActionViewController() : ui::ViewController(kNibName)
{
    auto& factory = ui::InterfaceFactory::shared();
    if (!factory.hasNib(kNibName))
        factory.registerNib(kNibName, buildNib);
}

void JoinMeetingActionViewController::close()
{
    if (auto dashboard = DashBoardViewController::getInstance())
        dashboard->hideJoinMeetingView();
}
