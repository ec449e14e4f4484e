#pragma once

#include "contacts/ContactsFixture.h"

#include "contacts/AddViewController.h"
#include "components/ConfContact.h"
#include "components/ConfUser.h"
#include "components/Conference.h"
#include "components/ConferenceModel.h"
#include "components/DBManager.h"
#include "components/LoginInfo.h"
#include "components/ModelList.h"
#include "components/PublicUtil.h"
#include "engine/GlobalManager.h"
#include "meetings/MeetingsInterfaces.h"
#include "zrsdk/ZREngineObj.h"
#include "meetings/ScheduleMeetingController.h"
#include "meetings/SessionViewController.h"
#include "engine/GlobalManager.h"
#include "server/CloudManager.h"
#include "zrsdk/ZREngineObj.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Timer.h"
#include "platform/services/WXApi.h"
#include "platform/testing/UiDriver.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/InterfaceFactory.h"

#include <cstdlib>
#include <ctime>

namespace fenwa::test {

// Account 1001 signed in against the emulator with a window, the meetings screens
// registered and local time in UTC; setWallMillis moves the clock to a date.
class MeetingsScreenFixture : public ContactsFixture {
protected:
    static constexpr int64_t kMay6At1003 = 1'714'989'800'000;

    void SetUp() override
    {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        ContactsFixture::SetUp();
        MeetingsInterfaces::registerInterfaceFiles();
        AddViewController::registerInterfaceFile();
    }
    void TearDown() override
    {
        ScheduleMeetingController::resetForTesting();
        SessionViewController::resetForTesting();
        WXApi::resetForTesting();
        auto timer = cloud->sendFetchConferencesTimer();
        if (timer)
            timer->invalidate();
        cloud->setSendFetchConferencesTimer(nullptr);
        useNetwork(foundation::ReachabilityStatus::reachableViaWiFi);
        ContactsFixture::TearDown();
    }

    // The manual clock starts at 1'700'000'000'000 ms; its micros count from there.
    void setWallMillis(int64_t millis) { clock->setNowMicros((millis - 1'700'000'000'000) * 1000); }

    // The simulated network, read by the monitor at once.
    static void useNetwork(foundation::ReachabilityStatus status)
    {
        foundation::Reachability::setSimulatedStatus(status);
        NetworkStatusMonitor::getInstance()->updateNetworkStatus();
    }

    static std::string text(const char* key) { return PublicUtil::multiLanguageString(key); }

    // The engine's dials so far, in order.
    static std::vector<ZROperation> dials() { return GlobalManager::shareManager()->zrengiObj()->operationsNamed("dialOut"); }

    // The share kit registered, the chat application installed.
    static void registerShareKit()
    {
        WXApi::resetForTesting();
        WXApi::registerApp("wxfenwa", "https://fenwa.example.com/app/");
    }
    // A sharing screen refuses without the chat application (its alert) and without
    // network (the notice on its overlay), sending nothing either way.
    template <class Screen> static void expectRefusedShares(Screen& screen)
    {
        const size_t sent = WXApi::sentRequests().size();
        WXApi::setWXAppInstalled(false);
        screen.sendLinkContent();
        EXPECT_TRUE(screen.lastAlert());
        EXPECT_TRUE(uitest::findByText(text("conf.wechat.notInstalled")));
        WXApi::setWXAppInstalled(true);
        useNetwork(foundation::ReachabilityStatus::notReachable);
        screen.sendLinkContent();
        EXPECT_FALSE(screen.HUD()->isHidden());
        EXPECT_TRUE(uitest::findByText(text("error.webDisconnected")));
        EXPECT_EQ(WXApi::sentRequests().size(), sent) << "nothing sent";
    }

    static std::shared_ptr<Conference> meeting(int64_t confId, const std::string& status, int64_t startTime,
        int64_t numericId = 9001, int64_t applicantId = 1001)
    {
        auto made = std::make_shared<Conference>();
        made->setConfId(confId);
        made->setName("M" + std::to_string(confId));
        made->setStatus(status);
        made->setStartTime(startTime);
        made->setDuration(3'600'000);
        made->setNumericId(numericId);
        made->setApplicantId(applicantId);
        made->setConfType("MERTA");
        return made;
    }
    static ModelList contactsOf(int count, int64_t firstUserId = 2000)
    {
        std::vector<std::shared_ptr<ConfContact>> people;
        for (int i = 0; i < count; ++i) {
            auto person = std::make_shared<ConfContact>();
            person->setContactId(500 + i);
            person->setUserId(firstUserId + i);
            person->setName("C" + std::to_string(i));
            people.push_back(person);
        }
        return ModelList::of(people);
    }

    // The form opened in the window's navigation, as the list would open it.
    std::shared_ptr<ScheduleMeetingController> openForm(
        const std::shared_ptr<Conference>& conference, bool isFuncConf, std::shared_ptr<ui::NavigationController>* nav = nullptr)
    {
        auto form = std::make_shared<ScheduleMeetingController>();
        form->setConference(conference);
        form->setIsFuncConf(isFuncConf);
        auto navigation = showInNavigation(std::make_shared<ui::ViewController>());
        navigation->pushViewController(form, false);
        window->layoutIfNeeded();
        uitest::pump();
        if (nav)
            *nav = navigation;
        return form;
    }
};

} // namespace fenwa::test
