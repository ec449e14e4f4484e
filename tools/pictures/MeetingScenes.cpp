// The meetings list and the meeting form, as people see them.
#include "Scene.h"

#include "meetings/MeetingsInterfaces.h"
#include "meetings/ScheduleMeetingController.h"
#include "meetings/SessionViewController.h"

#include "components/ConfContact.h"
#include "components/LoginInfo.h"
#include "server/CloudManager.h"
#include "components/Conference.h"
#include "components/ModelList.h"
#include "components/MultiSelectItem.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/InterfaceFactory.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace pictures {

namespace {

// Runs background and main loop work in turn, up to five times, so that a screen's follow-up
// requests are done before it is photographed.
void settle()
{
    auto& loop = foundation::RunLoop::main();
    for (int i = 0; i < 5; ++i) {
        loop.runUntil([] { return foundation::globalPendingCount() == 0; }, 5);
        loop.runPending();
    }
}

// Start times are in milliseconds, and the duration is a fixed hour on the same scale. A meeting
// that began ten minutes ago thus has fifty minutes left. The applicant is 1001 throughout, and
// the invited people get ids from 10 and user ids from 100; with zero people the list is empty.
std::shared_ptr<Conference> meeting(int64_t id, const char* name, const char* status, int64_t start, int64_t number,
    int people)
{
    auto made = std::make_shared<Conference>();
    made->setConfId(id);
    made->setName(name);
    made->setStatus(status);
    made->setStartTime(start);
    made->setDuration(3'600'000);
    made->setNumericId(number);
    made->setApplicantName("Wang Fang");
    made->setApplicantId(1001);
    made->setConfType("MERTA");
    std::vector<std::shared_ptr<ConfContact>> contacts;
    for (int i = 0; i < people; ++i) {
        auto person = std::make_shared<ConfContact>();
        person->setContactId(10 + i);
        person->setUserId(100 + i);
        person->setName("Person " + std::to_string(i + 1));
        contacts.push_back(person);
    }
    made->setContacts(ModelList::of(contacts));
    return made;
}

// Returns null if the storyboard does not start with a navigation controller or its first screen
// is of another type. Both callers check for that before they use the list.
std::shared_ptr<SessionViewController> showList(Stage& stage)
{
    MeetingsInterfaces::registerInterfaceFiles();
    auto tab = ui::InterfaceFactory::shared().instantiateInitialViewController(SessionViewController::kStoryboard);
    stage.window().setRootViewController(tab);
    stage.window().layoutIfNeeded();
    settle();
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(tab);
    return navigation ? std::dynamic_pointer_cast<SessionViewController>(navigation->viewControllers().front()) : nullptr;
}

// One meeting lies an hour ahead, one is running, one starts right now and one is over, so the
// list shows its different states together.
void sceneList(Stage& stage)
{
    auto list = showList(stage);
    if (!stage.check(bool(list), "meetings list"))
        return;
    // Read once, so that all four start times refer to the same moment.
    const int64_t now = foundation::nowMillis();
    // Delivers the meetings as a finished request would, after showList() has settled.
    list->didFetchConferences(std::vector<std::shared_ptr<Conference>> {
        meeting(1, "Design review", "APPROVED", now + 3'600'000, 9001, 3),
        meeting(2, "Weekly sync", "ONGOING", now - 600'000, 9002, 9),
        meeting(3, "Front desk room", "APPROVED", now, 8201001, 1),
        meeting(4, "Retro", "FINISHED", now - 7'200'000, 9004, 2) });
    stage.window().layoutIfNeeded();
    stage.shoot("meetings-list");
}

void sceneEmptyList(Stage& stage)
{
    auto list = showList(stage);
    if (!stage.check(bool(list), "meetings list"))
        return;
    // An empty result is delivered explicitly, so the screen shows "nothing found" and not the
    // state before an answer has come.
    list->didFetchConferences(std::vector<std::shared_ptr<Conference>> {});
    stage.window().layoutIfNeeded();
    stage.shoot("meetings-list-empty");
}

// Shared by the three form scenes. A null conference gives the form for a new meeting, and the
// name is that of the picture.
void showForm(Stage& stage, const std::shared_ptr<Conference>& conference, bool details, const char* name,
    bool invitees = false)
{
    MeetingsInterfaces::registerInterfaceFiles();
    auto account = std::make_shared<LoginInfo>();
    account->setAccountId(1001);
    account->setDisplayName("Wang Fang");
    // The account has id 1001, the applicant that meeting() sets, so existing meetings open as the
    // user's own. It is set before the form is created, because the form may read it as soon as it
    // loads.
    CloudManager::sharedInstance()->setCurrentLoginInfo(account);
    auto form = std::make_shared<ScheduleMeetingController>();
    form->setConference(conference);
    form->setIsFuncConf(details);
    // A plain screen lies underneath, so the form is reached by a push and has something to go
    // back to.
    auto navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    stage.window().setRootViewController(navigation);
    stage.window().layoutIfNeeded();
    navigation->pushViewController(form, false);
    stage.window().layoutIfNeeded();
    settle();
    // The guests are added once the form has settled, as if they had been picked by hand. Their
    // ids start at 20 and 200 and do not meet those that meeting() gives to its people here. The
    // layout below then makes room for them.
    if (invitees) {
        std::vector<std::shared_ptr<MultiSelectItem>> items;
        for (int i = 0; i < 4; ++i) {
            auto item = std::make_shared<MultiSelectItem>();
            item->setItemId(20 + i);
            item->setUserId(200 + i);
            item->setName("Guest " + std::to_string(i + 1));
            items.push_back(item);
        }
        form->reloadCotrollerViewAddItems(items);
    }
    stage.window().layoutIfNeeded();
    stage.shoot(name);
}

// The only form scene that adds guests, since a new meeting has no people of its own to show.
void sceneNewForm(Stage& stage) { showForm(stage, nullptr, false, "meeting-form-new", true); }

// The start lies an hour ahead, so this meeting has not begun. Remarks and password are filled in
// to show those fields with content.
void sceneEditForm(Stage& stage)
{
    auto conference = meeting(5, "Design review", "APPROVED", foundation::nowMillis() + 3'600'000, 9005, 3);
    conference->setRemarks("Bring the latest mock-ups");
    conference->setConfPassword("123456");
    showForm(stage, conference, false, "meeting-form-edit");
}

// The meeting began ten minutes ago and is passed with the details flag set, unlike in the other
// two form scenes.
void sceneOngoingForm(Stage& stage)
{
    showForm(stage, meeting(6, "Weekly sync", "ONGOING", foundation::nowMillis() - 600'000, 9006, 7), true,
        "meeting-form-ongoing");
}

} // namespace

// The names here are the same as those of the pictures the scenes take, so a picture leads
// straight back to its scene. Keep both in step when renaming.
std::vector<Scene> meetingScenes()
{
    return {
        { "meetings-list", Stage::Backdrop::White, sceneList },
        { "meetings-list-empty", Stage::Backdrop::White, sceneEmptyList },
        { "meeting-form-new", Stage::Backdrop::White, sceneNewForm },
        { "meeting-form-edit", Stage::Backdrop::White, sceneEditForm },
        { "meeting-form-ongoing", Stage::Backdrop::White, sceneOngoingForm },
    };
}

} // namespace pictures
