/*
 * Scripts engine events such as connects, ends, errors, warnings and content, and checks what they
 * do to the call screens, the engine's operation log, the user defaults and the database. The
 * usual rhythm is to script an event, call settle() so that queued work runs, then read the
 * result. The second fixture adds a server emulator, so its tests can also inspect the requests a
 * call sends. The manager and the defaults keep their state within a test, so later steps build on
 * earlier ones, and the loops that count engine operations clear the log at the start of each
 * case.
 */
#include "CallFixture.h"

#include "support/LogCapture.h"

#include "call/LocalVC.h"
#include "call/RemoteVC.h"
#include "call/VideoFunsView.h"
#include "call/VideoTopView.h"
#include "call/WhiteBoardVC.h"
#include "call/whiteboard/WhiteManagerVC.h"
#include "call/whiteboard/WhiteboardViewController.h"
#include "platform/ui/SimulatedWebContent.h"
#include "platform/ui/WebView.h"
#include "components/Conference.h"
#include "components/AcsInfo.h"
#include "components/ConferenceModel.h"
#include "components/DBManager.h"
#include "components/LoginInfo.h"
#include "components/PublicUtil.h"
#include "components/QNLogWrapper.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/TrustStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "server/Emulator.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

using fenwa::test::CallFixture;
using fenwa::test::LogCapture;
using json = nlohmann::json;

class CallEventsTest : public CallFixture {
protected:
    // The last argument of make is the inverse of video: connect("8001", true) passes false. The
    // call is settled on return, so callers can check screens and defaults straight away.
    void connect(const std::string& number, bool video, const std::string& password = "")
    {
        engine->script().onCallConnected(ZRCallInfo::make(number, password, !video));
        settle();
    }
    // The end carries 8001 and the audio flag whatever call is up, so tests with another number or
    // with video use it too. A code other than 0 is passed where the end's own notice matters.
    void end(int32_t code = 0)
    {
        engine->script().onCallEnd(ZRCallInfo::make("8001", "", true, ZRError::make(code, "")));
        settle();
    }
    // Each entry has the form "label|details". A notice that fills only the details therefore
    // begins with a bar, which is why expected notices are built with a leading "|".
    std::vector<std::string> homeNotices() { return overlayTexts(*home->view()); }
    // A load that yields no value counts as zero, so a result of 0 means that no meeting could be
    // read, whether or not the table was there.
    static size_t storedMeetings()
    {
        return DBManager::sharedInstance()->loadTableData<ConferenceModel>().value_or(
            std::vector<std::shared_ptr<ConferenceModel>> {}).size();
    }
    // A meeting of the signed-in account, in its own database.
    static void storeMeeting()
    {
        // The account is saved before the meeting, because the meeting has to land in that
        // account's database. A failed ASSERT leaves only this helper, and the calling test runs
        // on.
        LoginInfo account;
        account.setAccountId(42);
        account.setIsLogined(true);
        ASSERT_TRUE(DBManager::sharedInstance()->saveData(account));
        ConferenceModel meeting;
        meeting.setConfId(77);
        ASSERT_TRUE(DBManager::sharedInstance()->saveData(meeting));
    }
    // Counts since the log was last cleared. One sign-out can add more than one entry, so each
    // test states the number it expects for its own path.
    size_t signOuts() const { return operationsNamed("avlogout").size(); }
};

// Just the fixed start of the notice. What follows the space is not compared, so callers match it
// with startsWith instead of equality.
std::string forcedNotice()
{
    return "|" + PublicUtil::multiLanguageString("YourAccount") + " ";
}

// rfind with position 0 can match only at the very start, so this is a prefix test and does not
// search the whole text. An empty list gives false.
bool startsWith(const std::vector<std::string>& texts, const std::string& prefix)
{
    return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.rfind(prefix, 0) == 0; });
}

// Checks the delay from both sides: nothing at 1.499 s, the sign-out once a further 0.001 s makes
// 1.5 s. The stored meeting is a second witness, since the sign-out empties that table.
TEST_F(CallEventsTest, AForcedSignOutOutsideACallShowsItsNoticeAndSignsOutExactlyOneAndAHalfSecondsLater)
{
    storeMeeting();
    engine->script().onSIPForceClear();
    settle();

    EXPECT_TRUE(startsWith(homeNotices(), forcedNotice()));
    EXPECT_EQ(signOuts(), 0u);
    // Advancing the time makes the delayed work due, and settle() then lets whatever it queued
    // finish. Without the settle, a sign-out that came too early could go unnoticed here.
    advance(1.499);
    settle();
    EXPECT_EQ(signOuts(), 0u);
    EXPECT_EQ(storedMeetings(), 1u);
    advance(0.001);
    settle();
    EXPECT_EQ(signOuts(), 1u);
    EXPECT_EQ(storedMeetings(), 0u);
    // Portrait, never upside down.
    EXPECT_EQ(ui::Application::shared().requestedDeviceOrientations(),
        std::vector<ui::InterfaceOrientation> { ui::InterfaceOrientation::Portrait });
}

// While the call runs the event has no visible effect. The end of the call then brings the notice
// and starts the delay of 1.5 s, so the time spent in the call does not count towards it.
TEST_F(CallEventsTest, AForcedSignOutDuringACallWaitsForItsEndAndComesWithTheEndsOwnNotice)
{
    storeMeeting();
    manager->joinMeetingWithUserName("8001", "8001", false);
    settle();
    connect("8001", false);
    engine->script().onSIPForceClear();
    settle();
    // Five seconds is well beyond the 1.5 s delay, so a timer started by the event itself would
    // have signed out by now.
    advance(5);
    settle();
    EXPECT_TRUE(manager->isConferenNow());
    EXPECT_TRUE(homeNotices().empty());
    EXPECT_EQ(signOuts(), 0u);
    EXPECT_EQ(shownWindows(), "audio:0");

    // This code has a text of its own, "call.error.code3". It must appear beside the forced
    // sign-out notice, not replace it. Both are looked up in the list, so their order does not
    // matter.
    end(4203);
    EXPECT_EQ(shownWindows(), "");
    EXPECT_FALSE(manager->isConferenNow());
    auto notices = homeNotices();
    EXPECT_TRUE(startsWith(notices, forcedNotice()));
    EXPECT_NE(std::find(notices.begin(), notices.end(), "|" + PublicUtil::multiLanguageString("call.error.code3")),
        notices.end());
    advance(1.499);
    settle();
    EXPECT_EQ(signOuts(), 0u);
    advance(0.001);
    settle();
    EXPECT_EQ(signOuts(), 1u);
    EXPECT_EQ(storedMeetings(), 0u);
}

// Covers the choice between two texts. 1101 and 1001 show a fixed text instead of the engine's
// message, 2001 shows the engine's message although the table has an entry, and the unlisted 7777
// falls back to the engine's message.
TEST_F(CallEventsTest, EngineErrorsShowTheirTableTextOrTheEnginesAndOnly1101SignsOut)
{
    struct Case {
        int32_t code;
        const char* msg;
        std::string shown;
        bool signsOut;
    };
    const Case cases[] = {
        { 1101, "session over", "Your session has ended. Sign in again.", true },
        { 2001, "Wrong password for wangfang", "Wrong password for wangfang", false }, // the table has 2001 too
        { 1001, "curl 7", "The server cannot be reached. Check the network and the server address.", false },
        { 7777, "Something the engine says", "Something the engine says", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Each case starts with exactly one stored meeting, so a count of 0 or 1 afterwards tells
        // whether a sign-out emptied the table. The clean-up at the end of the loop keeps the
        // count from growing in cases that do not sign out.
        storeMeeting();
        engine->clearOperations();
        engine->script().onError(c.code, c.msg);
        settle();
        // Notices of earlier cases may still lie over the view, so only the last one is compared.
        EXPECT_EQ(homeNotices().back(), "|" + c.shown);
        EXPECT_EQ(signOuts(), c.signsOut ? 2u : 0u); // the engine's and the server client's
        EXPECT_EQ(storedMeetings(), c.signsOut ? 0u : 1u);
        DBManager::sharedInstance()->cleanTableData<ConferenceModel>();
    }
}

// No call is set up here: the manager's video flag alone decides which screen gets the toast.
TEST_F(CallEventsTest, WarningFiveToastsOnTheScreenOfTheCallsKindAndOtherWarningsOnlyLog)
{
    const std::string text = "|" + PublicUtil::multiLanguageString("alert.unmuteAudioNotAllowed");
    manager->setIsVideo(false);
    engine->script().onWarn(5, "no");
    settle();
    // A toast carries its text in the label, not in the details, so the bar moves from the front
    // of the expected text to its end.
    EXPECT_EQ(overlayTexts(*manager->audioVC()->view()), std::vector<std::string> { text.substr(1) + "|" });
    EXPECT_TRUE(overlayTexts(*manager->baseVideoVC()->view()).empty());

    manager->setIsVideo(true);
    // Both warnings go to the video screen's turn. If 6 showed anything there, the count below
    // would be 2 instead of 1.
    engine->script().onWarn(5, "no").onWarn(6, "other");
    settle();
    EXPECT_EQ(overlayTexts(*manager->baseVideoVC()->view()).size(), 1u);
}

// The link is stored and the flag raised as if it had been opened before registration. A failed
// registration must leave the flag up, and a successful one dials once and lowers it.
TEST_F(CallEventsTest, ARegistrationRunsTheLinkJoinThatWaitedForIt)
{
    auto info = std::make_shared<LoginInfo>();
    info->setIsLogined(true);
    cloud->setCurrentLoginInfo(info);
    // The parts after the host are number, kind and password. Here 8001 is dialled with video off
    // for kind 1, and NO adds no password. In the next test 8002/0/Pa55 gives "8002*Pa55" with
    // video on.
    AppDelegate::setLastAcceptedLink("fenwa://joinmeeting/8001/1/NO");
    app->setWeChatJoinConf(true);

    engine->script().onSIPRegister(false);
    settle();
    EXPECT_TRUE(operationsNamed("dialOut").empty());
    EXPECT_TRUE(app->weChatJoinConf());

    engine->script().onSIPRegister(true);
    settle();
    auto dials = operationsNamed("dialOut");
    ASSERT_EQ(dials.size(), 1u);
    EXPECT_EQ(dials[0].args["number"], "8001");
    EXPECT_EQ(dials[0].args["video"], false);
    EXPECT_FALSE(app->weChatJoinConf());
    EXPECT_TRUE(manager->isRegisterSip());
}

// Opening a link while registered dials at once, without waiting for another registration event.
// The flag must be down afterwards, or the next registration would take the link for one still
// waiting.
TEST_F(CallEventsTest, ALinkOpenedWhileRegisteredDialsOnceAndALaterRegistrationDoesNotDialAgain)
{
    auto info = std::make_shared<LoginInfo>();
    info->setIsLogined(true);
    cloud->setCurrentLoginInfo(info);
    engine->script().onSIPRegister(true);
    settle();

    EXPECT_TRUE(app->openURL(
        ui::Application::shared(), "fenwa://joinmeeting/8002/0/Pa55", "com.example.browser", json::object()));
    settle();
    auto dials = operationsNamed("dialOut");
    ASSERT_EQ(dials.size(), 1u);
    EXPECT_EQ(dials[0].args["number"], "8002*Pa55");
    EXPECT_EQ(dials[0].args["video"], true);
    EXPECT_FALSE(app->weChatJoinConf());

    // The meeting ends; the engine registers again (a network change): nothing is dialled.
    end();
    // The loss and the return are scripted back to back. The count stays at 1 because it still
    // includes the first dial: the log is not cleared in between.
    engine->script().onSIPRegister(false);
    engine->script().onSIPRegister(true);
    settle();
    EXPECT_EQ(operationsNamed("dialOut").size(), 1u);
}

// The label's text is the state that is read: if it equals the localized stop text, the camera was
// in use and comes back on. Any other text, the empty one included, leaves it off. The badge is
// cleared in every case.
TEST_F(CallEventsTest, ReturningToTheForegroundTurnsTheCameraOnOnlyWhileTheScreenOffersToStopIt)
{
    struct Case {
        std::string label; // the camera label's text
        bool cameraOn;
    };
    const Case cases[] = { { PublicUtil::multiLanguageString("video.control.btn.stopVideo"), true },
        { "Start video", false }, { "", false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Switched off first, so that an enabled camera can only be the work of
        // willEnterForeground and not a leftover of the case before.
        engine->enableCamera(false);
        manager->baseVideoVC()->videoFunsView()->stopVideoLbl()->setText(c.label);
        ui::Application::shared().setApplicationIconBadgeNumber(3);
        app->willEnterForeground(ui::Application::shared());
        settle();
        EXPECT_EQ(engine->cameraEnabled(), c.cameraOn);
        EXPECT_EQ(ui::Application::shared().applicationIconBadgeNumber(), 0);
    }
}

// The completion event only names a path. What is sent depends on the file found there: missing
// and empty files both give the default picture, while a file with content is sent under its own
// path.
TEST_F(CallEventsTest, TheDownloadedAvatarGoesToTheEngineOrTheDefaultPictureWhenItIsEmpty)
{
    const auto icon = foundation::Sandbox::documents() / "user_icon.jpg";
    struct Case {
        const char* content; // none: no file
        bool own;
    };
    const Case cases[] = { { nullptr, false }, { "", false }, { "JPEG", true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content ? c.content : "(no file)");
        // Removing the file first makes the null case start with none. For the "" case the stream
        // still creates the file, with zero bytes, so the two cases really differ.
        std::filesystem::remove(icon);
        if (c.content)
            std::ofstream(icon, std::ios::binary) << c.content;
        engine->clearOperations();
        engine->script().onDownloadUserImageComplete(icon.string());
        settle();
        auto sent = operationsNamed("setUserImage");
        ASSERT_EQ(sent.size(), 1u);
        // The image argument is the same background picture in every case. Only the filename
        // argument tells the user's own picture from the default.
        EXPECT_NE(sent[0].args["image"].get<std::string>().find("mute_video_bg.jpg"), std::string::npos);
        const std::string file = sent[0].args["filename"];
        if (c.own)
            EXPECT_EQ(file, icon.string());
        else
            EXPECT_NE(file.find("img_default"), std::string::npos);
    }
}

// Three events are scripted in one chain and must be announced in that order, with nothing merged:
// progress 40 and 100 arrive as two separate notifications.
TEST_F(CallEventsTest, FeedbackProgressAndANewAvatarAreAnnouncedOnTheMainQueue)
{
    std::vector<json> progress;
    bool headImage = false;
    auto& centre = foundation::NotificationCenter::defaultCenter();
    // The lambda fills a local vector without a lock, which holds only because delivery is on the
    // main thread, as it checks itself.
    centre.addObserver("uploadFeedProgress", nullptr, [&](const foundation::Notification& n) {
        EXPECT_TRUE(foundation::RunLoop::isMainThread());
        progress.push_back(n.userInfo);
    });
    centre.addObserver("updateHeadImg", nullptr, [&](const foundation::Notification&) { headImage = true; });
    auto info = std::make_shared<LoginInfo>();
    // The new picture's path is written into the current login info, so one has to be set before
    // the event arrives.
    cloud->setCurrentLoginInfo(info);

    engine->script().onUploadFeedback(40).onUploadFeedback(100).onUploadUserImageComplete("/userFiles/avatar/7.jpg");
    settle();
    EXPECT_EQ(progress, (std::vector<json> { { { "Progress", 40 } }, { { "Progress", 100 } } }));
    EXPECT_TRUE(headImage);
    EXPECT_EQ(cloud->currentLoginInfo()->imageURL(), "/userFiles/avatar/7.jpg");
    auto sent = operationsNamed("setUserImage");
    ASSERT_EQ(sent.size(), 1u);
    // The uploaded path is passed on as it came, although the test has made no such file. This
    // differs from the downloaded picture, where the file decides.
    EXPECT_EQ(sent[0].args["filename"], "/userFiles/avatar/7.jpg");
}

// The stored "OldConfID" is compared with the number at each connect. The first call counts as
// different yet keeps the pens, the same number again is not different, and a new number resets
// them.
TEST_F(CallEventsTest, TheFirstConnectStoresTheNumberAnotherNumberDropsThePenSettings)
{
    auto& defaults = foundation::UserDefaults::standard();
    // Joins both settings into one text. Unset values read as empty, so "BLACK 3" at the end shows
    // that the defaults were written, not merely that the old values were removed.
    auto pens = [&] {
        return defaults.string("pencil_color").value_or("") + " " + defaults.string("nite_pencil_weight_line").value_or("");
    };
    defaults.setString("pencil_color", "RED");
    defaults.setString("nite_pencil_weight_line", "2");

    connect("8001", false);
    EXPECT_TRUE(manager->isDifferentConf());
    EXPECT_EQ(defaults.string("OldConfID"), "8001");
    EXPECT_EQ(pens(), "RED 2");
    end();

    connect("8001", false);
    EXPECT_FALSE(manager->isDifferentConf());
    EXPECT_EQ(pens(), "RED 2");
    end();

    // Another conference: the settings are dropped and the call's whiteboard starts from
    // the defaults.
    connect("8002", false);
    EXPECT_TRUE(manager->isDifferentConf());
    EXPECT_EQ(defaults.string("OldConfID"), "8002");
    EXPECT_EQ(pens(), "BLACK 3");
}

// The first row meets all the conditions, and each other row breaks exactly one: visitor, not
// controllable, other server kind. The bar's width must follow, 445 with the button and 350
// without.
TEST_F(CallEventsTest, TheMeetingControlButtonShowsOnlyForAControllableKsvCallThatIsNotAVisitors)
{
    struct Case {
        const char* kind;
        bool controllable;
        bool visitor;
        bool shown;
    };
    const Case cases[] = {
        { "KSV", true, false, true },
        { "KSV", true, true, false },
        { "KSV", false, false, false },
        { "DRB", true, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + (c.controllable ? " controllable" : "") + (c.visitor ? " visitor" : ""));
        auto info = std::make_shared<LoginInfo>();
        info->setAppServerType(c.kind);
        cloud->setCurrentLoginInfo(info);
        // These values have to be in place before connect(), because the button is checked right
        // after it with no further event to redraw the bar.
        foundation::UserDefaults::standard().setBool("controllable", c.controllable);
        manager->setIsVistorMeeting(c.visitor);
        connect("8001", true);
        auto funs = manager->baseVideoVC()->videoFunsView();
        EXPECT_EQ(!funs->meetingBtn()->isHidden(), c.shown);
        EXPECT_EQ(!funs->meetingLbl()->isHidden(), c.shown);
        EXPECT_EQ(funs->frame().width(), c.shown ? 445 : 350);
        EXPECT_EQ(manager->baseVideoVC()->videoTopView()->confLbl()->text(), "8001");
        end();
    }
}

// The mute control names the action it offers, not the state: when muted it reads as unmute, and
// the other way round. The toast appears in the video call and not in the audio call.
TEST_F(CallEventsTest, HostMuteAndNetworkQualityRedrawTheCallScreens)
{
    connect("8001", false);
    // A quality of 3.9 shows image 3: the fraction is cut off, not rounded up to 4.
    engine->script().onMicMutedShow(1).onNetworkQuality(3.9f);
    settle();
    auto audio = manager->audioVC();
    EXPECT_FALSE(audio->muteLabel()->isHidden());
    EXPECT_EQ(audio->muteMicLabel()->text(), PublicUtil::multiLanguageString("video.control.btn.unmute"));
    EXPECT_EQ(audio->callQualityImg()->image()->name(), "image_signal3");
    EXPECT_TRUE(overlayTexts(*audio->view()).empty()); // no toast in an audio call
    EXPECT_EQ(manager->mic_muted(), 1);

    end();
    connect("8001", true);
    engine->script().onMicMutedShow(0);
    settle();
    auto funs = manager->baseVideoVC()->videoFunsView();
    EXPECT_EQ(funs->vorceLbl()->text(), PublicUtil::multiLanguageString("video.control.btn.mute"));
    EXPECT_EQ(overlayTexts(*manager->baseVideoVC()->view()),
        std::vector<std::string> { PublicUtil::multiLanguageString("alert.alertlabel.unmute") + "|" });
}

// The panes live as long as the screen, but the engine may have been given other views between
// calls. Each video join must therefore hand them over again, even when nothing new was created.
TEST_F(CallEventsTest, EveryVideoSetUpHandsThePanesToTheEngineAgain)
{
    manager->joinMeetingWithUserName("8001", "8001", true);
    settle();
    auto screen = manager->baseVideoVC();
    auto remote = screen->remotevc();
    ASSERT_TRUE(remote);
    EXPECT_EQ(engine->remoteVideoWindow().lock(), remote->contenView());
    end();

    // Something else gave the engine views of its own meanwhile.
    auto other = std::make_shared<ui::View>();
    // The engine's handle is read with lock(), so it does not own the view. The local variable
    // keeps this one alive, and the second join has to replace a live view.
    engine->setRemoteVideoWindow(other);
    manager->joinMeetingWithUserName("8001", "8001", true);
    settle();
    EXPECT_EQ(screen->remotevc(), remote); // the same panes
    EXPECT_EQ(engine->remoteVideoWindow().lock(), remote->contenView());
    EXPECT_EQ(engine->localVideoWindow().lock(), screen->localvc()->contenView());
    EXPECT_EQ(engine->remoteContentWindow().lock(), screen->whiteBoardvc()->contenView());
}

// Against the server emulator: what a join sends, and what it refuses to send.
class CallServerTest : public CallEventsTest {
protected:
    // The base set-up comes first because it resets the cloud manager, which would wipe the
    // address, token and login info set here. The server must be running before its address is
    // passed on.
    void SetUp() override
    {
        CallEventsTest::SetUp();
        server = std::make_unique<emulator::Emulator>();
        server->start();
        foundation::TrustStore::setCAFile(server->caFile());
        cloud->setServerAddress(server->address());
        // The token and the address are given to both the cloud manager and the login info. A test
        // that changes the session has to keep the two tokens equal.
        cloud->setToken("tok-51");
        auto info = std::make_shared<LoginInfo>();
        info->setToken("tok-51");
        info->setServer(server->address());
        info->setAppServerType("DRB");
        info->setIsLogined(true);
        cloud->setCurrentLoginInfo(info);
        // Switched on for the tests that expect a controllable query with a join. The scripted
        // answers below give every test a controllable meeting and a party named Li Lei until it
        // replaces them.
        foundation::UserDefaults::standard().setBool("enableConfCtrlInCall", true);
        server->script("GET", "/api/rest/v2.0/ongoingmeetings/controllable", { 200, R"({"controllable":true})" });
        server->script("GET", "/api/rest/v2.0/users", { 200, R"([{"displayName":"Li Lei","imageURL":""}])" });
    }
    // The base goes first: its settle() lets pending requests finish while the server still
    // answers. Stopping the server earlier would turn them into failures.
    void TearDown() override
    {
        CallEventsTest::TearDown();
        server->stop();
        foundation::TrustStore::setCAFile("");
    }
    std::unique_ptr<emulator::Emulator> server;
};

// An ordinary join takes a number with an optional *password and refuses a host. A visitor's text
// may add a host and port, but not a path behind the host or a question mark before it.
TEST_F(CallServerTest, ConferenceTextsThatAreNoMeetingNumberAreRefusedWithNothingDialledOrSent)
{
    struct Case {
        bool visitor;
        const char* text;
        bool taken;
    };
    const Case cases[] = {
        { false, "12@evil", false },
        { false, "1/2", false },
        { false, "", false },
        { false, "123*456", true },
        { true, "12@127.0.0.1:5060", true },
        { true, "12@bad/path", false },
        { true, "12?x@host", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Both records are emptied for each case, so that an empty list proves this text was
        // stopped before any dial or request.
        server->clearRequests();
        engine->clearOperations();
        if (c.visitor)
            manager->anonymouseCallWithUserName("Guest", c.text, false);
        else
            manager->joinMeetingWithUserName(c.text, c.text, false);
        settle();
        auto dials = operationsNamed("dialOut");
        if (!c.taken) {
            EXPECT_TRUE(dials.empty());
            EXPECT_TRUE(server->requests().empty());
            EXPECT_EQ(shownWindows(), "");
            continue;
        }
        ASSERT_EQ(dials.size(), 1u);
        EXPECT_EQ(dials[0].args["number"], c.text);
        // The accepted call has to end here, because a later refused case expects no call window
        // to show.
        end();
    }
}

// In "123*456" the part after the star is the password. The query may carry 123 only, and 456 must
// appear neither in the request target nor in the log.
TEST_F(CallServerTest, AJoinAsksTheControllableQueryWithTheNumberOnlyAndLooksThePartyUpEncoded)
{
    // Created before the join so that the join's own log lines are captured.
    LogCapture log;
    manager->joinMeetingWithUserName("Li & Lei", "123*456", false);
    settle();
    ASSERT_TRUE(pumpUntil([&] { return manager->connectingViewController()->labelCallName()->text() == "Li Lei"; }));

    auto queries = server->requests("/api/rest/v2.0/ongoingmeetings/controllable");
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(queries[0].queryValue("numericId"), "123");
    EXPECT_EQ(queries[0].target.find("456"), std::string::npos);
    EXPECT_TRUE(foundation::UserDefaults::standard().boolean("controllable"));

    auto lookups = server->requests("/api/rest/v2.0/users");
    ASSERT_EQ(lookups.size(), 1u);
    EXPECT_EQ(lookups[0].queryValue("userName"), "Li & Lei");
    // The ampersand must travel as %26. Sent raw, it would end the parameter and the server would
    // look up a shorter name.
    EXPECT_NE(lookups[0].target.find("%26"), std::string::npos);
    EXPECT_EQ(manager->audioVC()->labelCallName()->text(), "Li Lei");

    // Lines the logger still holds are written out first. Otherwise the search for 456 could pass
    // just because the text had not arrived yet.
    QNLogWrapper::flush();
    EXPECT_EQ(log.all().find("456"), std::string::npos);
    EXPECT_NE(log.all().find("joinMeeting:Li & Lei 123 isAudio"), std::string::npos);
}

// On this server kind the lookup path carries the SIP number and the session token is a query
// value, unlike the userName lookup of the other kind.
TEST_F(CallServerTest, OnAKsvServerThePartyIsLookedUpBySipNumberAndItsPictureComesFromTheServer)
{
    // Drops the answers scripted in SetUp, so the emulator answers from its own state. That is why
    // a token it issued and a user added to it are needed.
    server->clearScripts();
    const std::string session = server->state().issueToken(1001);
    cloud->setToken(session);
    auto info = cloud->currentLoginInfo();
    // The current login info is changed in place. No setCurrentLoginInfo follows, so the test
    // relies on this being the object in use.
    info->setAppServerType("KSV");
    info->setToken(session);
    foundation::UserDefaults::standard().setBool("enableConfCtrlInCall", false);
    emulator::User peer;
    peer.name = "zhaolei";
    peer.displayName = "Zhao Lei";
    peer.sipUserName = "7301";
    peer.imageURL = "/userFiles/avatar/7301.jpg";
    server->state().addUser(peer);

    engine->script().onCallIncoming(ZRCallInfo::make("7301", "", false));
    settle();
    auto incoming = manager->incomingVC();
    ASSERT_TRUE(pumpUntil([&] { return incoming->labelCallName()->text() == "Zhao Lei"; }));
    auto lookups = server->requests("/api/rest/v2.0/users/sipNumber/7301");
    ASSERT_EQ(lookups.size(), 1u);
    EXPECT_EQ(lookups[0].queryValue("token"), session);
    EXPECT_EQ(manager->audioVC()->labelCallName()->text(), "Zhao Lei");
    // The picture was asked for at the server's own address; it has none, so the
    // placeholder stays.
    ASSERT_TRUE(pumpUntil([&] { return !server->requests("/userFiles/avatar/7301.jpg").empty(); }));
    settle();
    EXPECT_EQ(incoming->photoImage()->image()->name(), "img_default.png");
}

// The flag is set beforehand, so a visitor's call that queried or reset it would be noticed. The
// full text is dialled with password and host, although the screen shows only the part before the
// star.
TEST_F(CallServerTest, AVisitorsCallAsksNothingAndKeepsControllableFromTheCallBefore)
{
    foundation::UserDefaults::standard().setBool("controllable", true);
    manager->anonymouseCallWithUserName("Guest", "8001*99@127.0.0.1:8443", true);
    settle();
    EXPECT_TRUE(server->requests().empty());
    EXPECT_TRUE(foundation::UserDefaults::standard().boolean("controllable"));
    EXPECT_TRUE(manager->isVistorMeeting());
    // The connecting screen shows the number alone; the audio screen is not filled.
    EXPECT_EQ(manager->connectingViewController()->labelCallName()->text(), "8001");
    EXPECT_EQ(manager->audioVC()->labelCallName()->text(), "");
    auto dials = operationsNamed("dialOut");
    ASSERT_EQ(dials.size(), 1u);
    EXPECT_EQ(dials[0].args["number"], "8001*99@127.0.0.1:8443");
    EXPECT_EQ(dials[0].args["video"], true);
}

TEST_F(CallServerTest, TheControllableQueryNeverRunsOnTheMainThread)
{
    // The server holds its answer; the main thread goes on meanwhile.
    server->script("GET", "/api/rest/v2.0/ongoingmeetings/controllable",
        { 200, R"({"controllable":true})", "application/json", std::chrono::milliseconds(400) });
    // The call returns before the held answer arrives. The two checks that follow run without
    // pumping the main queue, so they see the state in which the start is still waiting for the
    // query.
    manager->joinMeetingWithUserName("8001", "8001", false);
    EXPECT_TRUE(operationsNamed("dialOut").empty());
    EXPECT_EQ(shownWindows(), "");
    // Waits for the background work, the 400 ms answer included, and then runs the main queue,
    // where the rest of the start takes place.
    settle();
    // Then the start goes on in its order: the screens, then the dial.
    EXPECT_EQ(shownWindows(), "audio:0 connect:2000");
    EXPECT_EQ(operationsNamed("dialOut").size(), 1u);
}

} // namespace

namespace {

// Follows one board through a call: attached but hidden at connect, left hidden by content while
// not started, shown once it runs, untouched by a repeat, hidden when content goes off and dropped
// at the end.
TEST_F(CallServerTest, WhiteboardContentShowsTheBoardOnceWhileItRunsAndNeverWhenItIsNotStarted)
{
    const std::string session = server->state().issueToken(1001);
    cloud->setToken(session);
    // The page address checked below is built from this port, so it must be set before the board
    // loads.
    cloud->setWhiteboardEdgePort(std::to_string(server->whiteboardPort()));

    connect("8001", true, "66");
    auto access = cloud->acsInfo();
    ASSERT_TRUE(access);
    // The access token is requested at connect for number and password joined by a star, 8001*66.
    // The emulator keeps the board's started state under the same key.
    EXPECT_EQ(server->requests("/api/rest/v2.0/acsToken").at(0).queryValue("confNumericId"), "8001*66");
    auto board = manager->whiteManagerVC();
    EXPECT_TRUE(board->view()->isHidden());
    EXPECT_EQ(board->view()->superview(), manager->baseVideoVC()->view().get());
    // A video call loads the page only when the board runs.
    auto& page = *ui::SimulatedWebContent::of(*board->whiteVC()->wbWebView());
    EXPECT_TRUE(page.loads().empty());

    // Not started: nothing shows.
    engine->script().onContent(ZRContentInfo::make(true, ZRContentInfo::kWhiteboard));
    settle();
    EXPECT_TRUE(board->view()->isHidden());

    server->state().setWhiteboardStarted("8001*66", true);
    engine->script().onContent(ZRContentInfo::make(true, ZRContentInfo::kWhiteboard));
    settle();
    EXPECT_FALSE(board->view()->isHidden());
    ASSERT_TRUE(board->whiteVC()->conf());
    // The joined key is split again for the board: 8001 as a number and 66 as the password.
    EXPECT_EQ(board->whiteVC()->conf()->numericId(), 8001);
    EXPECT_EQ(board->whiteVC()->conf()->confPassword(), "66");
    EXPECT_EQ(board->whiteVC()->acsInfo(), access);
    ASSERT_EQ(page.loads().size(), 1u);
    EXPECT_EQ(page.loads()[0].request.url,
        "http://127.0.0.1:" + std::to_string(server->whiteboardPort()) + "/acs/index.html?jwt="
            + access->acsJsonWebToken());

    // Again while shown: nothing changes; content off hides it.
    board->whiteVC()->setConf(nullptr);
    engine->script().onContent(ZRContentInfo::make(true, ZRContentInfo::kWhiteboard));
    settle();
    // The conference was cleared as a marker. Showing the board anew would have filled it in
    // again, so a null value proves that the repeated event was ignored.
    EXPECT_FALSE(board->whiteVC()->conf());
    engine->script().onContent(ZRContentInfo::make(false, ZRContentInfo::kWhiteboard));
    settle();
    EXPECT_TRUE(board->view()->isHidden());

    // The end drops the board: the next call gets a new one.
    end();
    EXPECT_FALSE(board->view()->superview());
    // The test still holds the old board, so its address cannot be reused and the comparison
    // really tells two objects apart.
    EXPECT_NE(manager->whiteManagerVC(), board);
}

// The counterpart of the video case: the page is loaded at connect with no content event, while
// the board stays hidden. Its parent is the audio screen.
TEST_F(CallServerTest, AnAudioCallLoadsItsHiddenBoardAtConnect)
{
    cloud->setToken(server->state().issueToken(1001));
    cloud->setWhiteboardEdgePort(std::to_string(server->whiteboardPort()));
    connect("8001", false);
    auto board = manager->whiteManagerVC();
    EXPECT_TRUE(board->view()->isHidden());
    EXPECT_EQ(board->view()->superview(), manager->audioVC()->view().get());
    auto access = cloud->acsInfo();
    ASSERT_TRUE(access);
    auto& page = *ui::SimulatedWebContent::of(*board->whiteVC()->wbWebView());
    ASSERT_EQ(page.loads().size(), 1u);
    EXPECT_EQ(page.loads()[0].request.url,
        "http://127.0.0.1:" + std::to_string(server->whiteboardPort()) + "/acs/index.html?jwt="
            + access->acsJsonWebToken());
}

} // namespace
