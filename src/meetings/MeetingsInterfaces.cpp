/*
 * Registers the screens of the meetings tab and the meeting form with the shared interface
 * factory. Each scene gets a creator that makes a new controller whenever it runs, and segues join
 * scenes by storyboard name and identifier. The list and the form are registered once, behind a
 * check for their storyboards; the result, room and duration scenes follow on every call.
 */
#include "meetings/MeetingsInterfaces.h"

#include "meetings/DefaultConfDurationViewController.h"
#include "meetings/RoomViewController.h"
#include "meetings/ScheduleMeetingController.h"
#include "meetings/SessionViewController.h"
#include "meetings/SuccessMeetingController.h"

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
        // Leads from the form to another instance of the same scene, because the creator above
        // makes a new form each time.
        factory.registerSegue(Form::kStoryboard, Form::kEditSegue, { {}, Form::kIdentifier, ui::StoryboardSegue::Kind::Show, {} });
    }
    if (!factory.hasStoryboard(List::kStoryboard)) {
        factory.registerController(List::kStoryboard, List::kIdentifier, [] { return std::make_shared<List>(); });
        // Runs when the initial controller is asked for, so the list's own registration must be in
        // place by then and the tab title is in the language current at that moment.
        factory.registerInitialController(List::kStoryboard, [] {
            auto list = ui::InterfaceFactory::shared().instantiateViewController(List::kStoryboard, List::kIdentifier);
            auto navigation = std::make_shared<ui::NavigationController>(list);
            navigation->tabBarItem().setTitle(PublicUtil::multiLanguageString("conf.tabbar"));
            return navigation;
        });
        factory.registerSegue(List::kStoryboard, List::kOpenSegue,
            { Form::kStoryboard, Form::kIdentifier, ui::StoryboardSegue::Kind::Show, {} });
    }
    // Comes last because it adds to the tab's storyboard, and doing so earlier could make the
    // check above find it and skip the list.
    registerResultAndRoomScenes();
}

void MeetingsInterfaces::registerResultAndRoomScenes()
{
    // Registering again replaces a scene with the same one, so this may run every time.
    auto& factory = ui::InterfaceFactory::shared();
    using Room = RoomViewController;
    using Duration = DefaultConfDurationViewController;
    factory.registerController(SuccessMeetingController::kStoryboard, SuccessMeetingController::kIdentifier,
        [] { return std::make_shared<SuccessMeetingController>(); });
    // Both room scenes share one class; the flag decides whether loadView builds the share
    // control.
    factory.registerController(Room::kStoryboard, Room::kIdentifier, [] { return std::make_shared<Room>(true); });
    factory.registerController(
        Room::kStoryboard, Room::kLowVersionIdentifier, [] { return std::make_shared<Room>(false); });
    // The list has one segue for each room scene, so the caller picks the variant by the segue's
    // name.
    factory.registerSegue(SessionViewController::kStoryboard, SessionViewController::kRoomSegue,
        { Room::kStoryboard, Room::kIdentifier, ui::StoryboardSegue::Kind::Show, {} });
    factory.registerSegue(SessionViewController::kStoryboard, SessionViewController::kLowVersionRoomSegue,
        { Room::kStoryboard, Room::kLowVersionIdentifier, ui::StoryboardSegue::Kind::Show, {} });
    factory.registerController(Duration::kStoryboard, Duration::kIdentifier, [] { return std::make_shared<Duration>(); });
    factory.registerSegue(Duration::kStoryboard, Duration::kSegue,
        { Duration::kStoryboard, Duration::kIdentifier, ui::StoryboardSegue::Kind::Show, {} });
}
