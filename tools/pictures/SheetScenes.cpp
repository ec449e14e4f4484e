// The result screen, the join-now sheet, the personal room and the default-duration list.
#include "Scene.h"

#include "meetings/DefaultConfDurationViewController.h"
#include "meetings/JoinMeetingActionViewController.h"
#include "meetings/MeetingsInterfaces.h"
#include "meetings/RoomViewController.h"
#include "meetings/ScheduleMeetingController.h"
#include "meetings/SuccessMeetingController.h"

#include "components/Conference.h"
#include "components/LoginInfo.h"
#include "server/CloudManager.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/InterfaceFactory.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace pictures {

namespace {

// Id 1001 is also the applicant id in meeting below, which makes the signed-in user the one who
// booked the sample meeting. Change both together.
void signIn()
{
    auto account = std::make_shared<LoginInfo>();
    account->setAccountId(1001);
    account->setDisplayName("Wang Fang");
    account->setSipUserName("1001");
    CloudManager::sharedInstance()->setCurrentLoginInfo(account);
}

// Times are in milliseconds: 5'400'000 is 90 minutes. The status and start come from the caller,
// so each scene can place the meeting relative to the current time.
std::shared_ptr<Conference> meeting(const char* status, int64_t start)
{
    auto made = std::make_shared<Conference>();
    made->setConfId(7);
    made->setName("Design review");
    made->setStatus(status);
    made->setStartTime(start);
    made->setDuration(5'400'000);
    made->setNumericId(9007);
    made->setApplicantId(1001);
    made->setApplicantName("Wang Fang");
    made->setConfType("MERTA");
    made->setConfPassword("123456");
    return made;
}

// A screen pushed over a plain first screen, as the meetings tab would push it.
void push(Stage& stage, const std::shared_ptr<ui::ViewController>& screen)
{
    auto navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    stage.window().setRootViewController(navigation);
    // Laid out once so the container has its size before the push, and again so the pushed screen
    // is laid out as well.
    stage.window().layoutIfNeeded();
    navigation->pushViewController(screen, false);
    stage.window().layoutIfNeeded();
}

// Registers the interface files before asking for a screen by name, so callers needn't do so.
// Callers check the result for null before they use it.
std::shared_ptr<ui::ViewController> scene(const char* identifier)
{
    MeetingsInterfaces::registerInterfaceFiles();
    return ui::InterfaceFactory::shared().instantiateViewController("Dravik", identifier);
}

void sceneResult(Stage& stage)
{
    signIn();
    // The cast gives null both when no screen was made and when it is of another type, so one
    // check covers both cases.
    auto result = std::dynamic_pointer_cast<SuccessMeetingController>(scene(SuccessMeetingController::kIdentifier));
    if (!stage.check(bool(result), "result screen"))
        return;
    // 86'400'000 milliseconds puts the start 24 hours ahead. The meeting is set before the push,
    // so it is there when the view comes up.
    result->setConference(meeting("APPROVED", foundation::nowMillis() + 86'400'000));
    push(stage, result);
    stage.shoot("meeting-result");
}

// Pictures the sheet over a filled form whose meeting starts in one hour (3'600'000 milliseconds).
// The form is made directly, not through scene, so the interface files are registered here.
void sceneJoinNow(Stage& stage)
{
    signIn();
    MeetingsInterfaces::registerInterfaceFiles();
    auto form = std::make_shared<ScheduleMeetingController>();
    form->setConference(meeting("APPROVED", foundation::nowMillis() + 3'600'000));
    form->setIsFuncConf(true);
    push(stage, form);
    // Laid over everything as the dashboard lays it.
    auto sheet = std::make_shared<JoinMeetingActionViewController>();
    auto& root = *stage.window().rootViewController()->view();
    // Only the sheet's view is put into the tree, at the full bounds of the root so that it covers
    // the navigation bar too. The local pointer keeps the controller alive through the picture.
    sheet->view()->setFrame(root.bounds());
    root.addSubview(sheet->view());
    stage.window().layoutIfNeeded();
    stage.shoot("meeting-join-now");
}

// Signing in comes first, so that an account is present when the room is made and shown.
void sceneRoom(Stage& stage)
{
    signIn();
    auto room = scene(RoomViewController::kIdentifier);
    if (!stage.check(bool(room), "room"))
        return;
    push(stage, room);
    stage.shoot("meeting-room");
}

// Uses the list as it is made, with no duration chosen by the scene, so the picture shows its
// starting selection.
void sceneDurations(Stage& stage)
{
    signIn();
    auto list = scene(DefaultConfDurationViewController::kIdentifier);
    if (!stage.check(bool(list), "duration list"))
        return;
    push(stage, list);
    stage.shoot("meeting-durations");
}

} // namespace

// Every scene signs in for itself, so they can run in any order or alone.
std::vector<Scene> sheetScenes()
{
    return {
        { "meeting-result", Stage::Backdrop::White, sceneResult },
        { "meeting-join-now", Stage::Backdrop::White, sceneJoinNow },
        { "meeting-room", Stage::Backdrop::White, sceneRoom },
        { "meeting-durations", Stage::Backdrop::White, sceneDurations },
    };
}

} // namespace pictures
