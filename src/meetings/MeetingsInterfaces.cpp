#include "meetings/MeetingsInterfaces.h"

#include "meetings/ScheduleMeetingController.h"
#include "meetings/SessionViewController.h"

#include "components/PublicUtil.h"

#include "platform/ui/InterfaceFactory.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarItem.h"

void MeetingsInterfaces::registerInterfaceFiles()
{
    auto& factory = ui::InterfaceFactory::shared();
    using Form = ScheduleMeetingController;
    using List = SessionViewController;
    if (!factory.hasStoryboard(Form::kStoryboard)) {
        factory.registerController(Form::kStoryboard, Form::kIdentifier, [] { return std::make_shared<Form>(); });
        factory.registerSegue(Form::kStoryboard, Form::kEditSegue, { {}, Form::kIdentifier, ui::StoryboardSegue::Kind::Show, {} });
    }
    if (factory.hasStoryboard(List::kStoryboard))
        return;
    factory.registerController(List::kStoryboard, List::kIdentifier, [] { return std::make_shared<List>(); });
    factory.registerInitialController(List::kStoryboard, [] {
        auto list = ui::InterfaceFactory::shared().instantiateViewController(List::kStoryboard, List::kIdentifier);
        auto navigation = std::make_shared<ui::NavigationController>(list);
        navigation->tabBarItem().setTitle(PublicUtil::multiLanguageString("conf.tabbar"));
        return navigation;
    });
    factory.registerSegue(List::kStoryboard, List::kOpenSegue,
        { Form::kStoryboard, Form::kIdentifier, ui::StoryboardSegue::Kind::Show, {} });
}
