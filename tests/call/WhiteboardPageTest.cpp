/*
 * Plays a whiteboard page from both ends: simulated web content supplies loads, messages, script
 * panels and link taps, and the checks read the resulting loads, scripts, views and log lines. A
 * case usually calls makeBoard, gives the page its address through loadBoard or didGetAcsInfo,
 * triggers an event and pumps before it checks. Since makeBoard replaces both board and page,
 * content() refers to the newest page only. Later cases cover the window itself: nib, orientation
 * and the moves between full size and thumbnail, for which a derived fixture sets up a landscape
 * video call.
 */
#include "call/WhiteboardFixture.h"

#include "call/LocalVC.h"
#include "call/RemoteVC.h"
#include "call/VideoPane.h"
#include "call/WhiteBoardVC.h"
#include "call/whiteboard/AcsJSInterface.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "support/LogCapture.h"

#include <filesystem>
#include <fstream>

namespace {

using fenwa::test::LogCapture;
using fenwa::test::WhiteboardFixture;

// Both colours are compared as whole script strings, so key order and spacing inside the JSON
// count as much as the values.
const std::string kBlack = R"(window.changeColor('{"r":0,"g":0,"b":0,"a":1}'))";
const std::string kYellow = R"(window.changeColor('{"r":255,"g":252,"b":0,"a":1}'))";

class WhiteboardPageTest : public WhiteboardFixture { };

TEST_F(WhiteboardPageTest, ALoadedPageGetsThePenValuesThenThePencilInOrder)
{
    makeBoard(false);
    page->didGetAcsInfo(access());
    EXPECT_EQ(page->acsUrl(), kBoardUrl);
    uitest::pump();
    ASSERT_EQ(content().loads().size(), 1u);
    EXPECT_EQ(content().loads()[0].request.url, kBoardUrl);
    // Scripts must wait for the page to finish loading; the request alone sends none.
    EXPECT_TRUE(content().evaluatedScripts().empty());
    // Shown by hand so that the empty markers() below proves that a finished load hides it.
    page->selectView1()->setHidden(false);

    content().finishLoading();
    uitest::pump();
    // The first four scripts hand over two colours and two widths. Choosing the pencil then sends
    // width 1 and black again, so those are the values in force at the end, whatever was sent
    // before.
    const std::vector<std::string> expected { kBlack, kYellow, "window.lineWight(1)", "window.lineWight(3)",
        "window.pencil('pencil')", "window.lineWight(1)", kBlack, "window.isHighDpiDevice(\"False\");" };
    EXPECT_EQ(content().evaluatedScripts(), expected);
    EXPECT_FALSE(page->wbWebView()->scrollView().isScrollEnabled());
    EXPECT_FALSE(page->wbWebView()->allowsBackForwardNavigationGestures());
    EXPECT_EQ(markers(), "");
    // A successful load switches the retry off, although the board is still on screen.
    EXPECT_FALSE(page->isReloadWhiteBoardUrl());

    // The web view as the page needs it.
    const auto& prefs = page->wbWebView()->configuration().preferences;
    EXPECT_EQ(prefs.minimumFontSize, 10);
    EXPECT_TRUE(prefs.javaScriptEnabled);
    EXPECT_FALSE(prefs.javaScriptCanOpenWindowsAutomatically);
    EXPECT_TRUE(page->prefersStatusBarHidden());

    // No access record: nothing is loaded.
    makeBoard(true);
    page->didGetAcsInfo(nullptr);
    uitest::pump();
    EXPECT_TRUE(content().loads().empty());
}

TEST_F(WhiteboardPageTest, AFailedLoadIsRetriedAfterASecondWhileOnScreenAndOnlyABoundedNumberOfTimes)
{
    makeBoard(false);
    // makeBoard put the board into the key window, and that alone arms the retry before any
    // address is known.
    ASSERT_TRUE(page->isReloadWhiteBoardUrl()); // on screen
    page->didGetAcsInfo(access());
    uitest::pump();
    // Attempt n starts with n loads made. After 0.9 s there are still n, and the last 0.1 s
    // completes the second and brings load n + 1 with the same address.
    for (int attempt = 1; attempt <= WhiteboardViewController::kMaxReloads; ++attempt) {
        content().failProvisionalLoad("timed out");
        uitest::advance(0.9);
        EXPECT_EQ(content().loads().size(), static_cast<size_t>(attempt));
        uitest::advance(0.1);
        uitest::pump();
        ASSERT_EQ(content().loads().size(), static_cast<size_t>(attempt + 1));
        EXPECT_EQ(content().loads().back().request.url, kBoardUrl);
    }
    // This failure comes after the last permitted retry, so the total stays at the first load plus
    // kMaxReloads, even after five seconds.
    content().failProvisionalLoad("timed out");
    uitest::advance(5);
    EXPECT_EQ(content().loads().size(), static_cast<size_t>(WhiteboardViewController::kMaxReloads + 1));

    // A failure after the page committed is ignored; a new address gets its tries again.
    page->didGetAcsInfo(access());
    uitest::pump();
    // The response commits the page, which makes the next failure one of a committed load. The new
    // address adds one load to the kMaxReloads + 1 made so far, and no retry follows.
    content().respond();
    content().failLoad("reset");
    uitest::advance(2);
    EXPECT_EQ(content().loads().size(), static_cast<size_t>(WhiteboardViewController::kMaxReloads + 2));

    // A loaded page disarms the retry; off screen it is disarmed too, a pending one dropped.
    page->didGetAcsInfo(access());
    uitest::pump();
    content().failProvisionalLoad("timed out");
    // Leaving the screen within the second that the retry is waiting for.
    board->view()->removeFromSuperview();
    EXPECT_FALSE(page->isReloadWhiteBoardUrl());
    uitest::advance(2);
    // Off screen, an address is still loaded once, but its failure brings no second load, hence
    // before + 1.
    const size_t before = content().loads().size();
    page->didGetAcsInfo(access());
    uitest::pump();
    content().failProvisionalLoad("timed out");
    uitest::advance(2);
    EXPECT_EQ(content().loads().size(), before + 1);
}

TEST_F(WhiteboardPageTest, PageMessagesShowAndHideTheBoardInAudioCallsOnly)
{
    struct Case {
        bool video;
        const char* body;
        bool hiddenBefore;
        bool hiddenAfter;
        bool reloaded;
        bool pencil; // the tool bar reset to the pencil
    };
    // The text before the colon selects the action, so "showBoard:teacher" acts like "showBoard",
    // while the mere beginning "show" does nothing. In a video call showBoard resets the tool bar
    // but leaves the board hidden, and hideBoard changes nothing; in an audio call hideBoard also
    // loads the page anew.
    const Case cases[] = {
        { false, "showBoard:teacher", true, false, false, true },
        { false, "showBoard", true, false, false, true },
        { false, "hideBoard", false, true, true, false },
        { false, "boardConnected", true, true, false, false },
        { false, "show", true, true, false, false },
        { true, "showBoard", true, true, false, true },
        { true, "hideBoard", false, false, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.body) + (c.video ? " video" : " audio"));
        makeBoard(c.video);
        auto screen = manager->audioVC();
        screen->view()->addSubview(board->view());
        // Without a view on top, the board would be last already and the check for bringing it to
        // the front could not fail.
        screen->view()->addSubview(std::make_shared<ui::View>()); // something above the board
        loadBoard();
        board->view()->setHidden(c.hiddenBefore);
        // The eraser moves the marker to 1003, so a later 1001 can only come from a reset to the
        // pencil.
        page->doEraser(); // a tool other than the pencil
        const size_t loads = content().loads().size();
        const size_t scripts = content().evaluatedScripts().size();
        post(c.body);
        EXPECT_EQ(board->view()->isHidden(), c.hiddenAfter);
        // Only the audio showBoard rows end with a visible board, so only they must also bring it
        // to the front.
        if (!c.video && !c.hiddenAfter) {
            EXPECT_EQ(screen->view()->subviews().back(), board->view());
        }
        EXPECT_EQ(content().loads().size(), loads + (c.reloaded ? 1 : 0));
        // The reset to the pencil changes the native tool bar without sending the page a script.
        EXPECT_EQ(content().evaluatedScripts().size(), scripts);
        EXPECT_EQ(markers(), c.pencil ? "1001" : "1003");
        EXPECT_EQ(page->penLabel()->textColor(), c.pencil ? ui::Color::whiteColor() : ui::Color::lightGray());
    }
}

// Records what the page's messages pass on.
class RecordingBoard : public WhiteboardViewController {
public:
    // The overrides record without calling the base class, so counts show what passed the message
    // checks and no board is really shown or hidden. The argument is empty when the message has no
    // colon.
    void showBoard(const std::optional<std::string>& argument) override { shown.push_back(argument); }
    void hideBoard() override { ++hidden; }
    std::vector<std::optional<std::string>> shown;
    int hidden = 0;
};

TEST_F(WhiteboardPageTest, OnlyTheMainFrameOfTheLoadedBoardAddressIsHeard)
{
    manager->setIsVideo(false);
    auto recording = std::make_shared<RecordingBoard>();
    home->view()->addSubview(recording->view());
    recording->didGetAcsInfo(access());
    // This local hides the fixture's member of the same name. No makeBoard call set that member
    // here, so content() cannot be used in this case.
    auto& page = *ui::SimulatedWebContent::of(*recording->wbWebView());
    auto send = [&](const nlohmann::json& body, const ui::WebFrameInfo& frame) {
        page.postMessage(WhiteboardViewController::kMessageHandlerName, body, frame);
        uitest::pump();
    };
    const auto board = ui::WebFrameInfo::mainFrame(kBoardUrl);

    send("showBoard:teacher", board);
    send("showBoard", board);
    ASSERT_EQ(recording->shown.size(), 2u);
    EXPECT_EQ(recording->shown[0], "teacher");
    EXPECT_EQ(recording->shown[1], std::nullopt);

    // Another frame, origin or kind of body: nothing happens.
    const ui::WebFrameInfo strangers[] = {
        ui::WebFrameInfo::subframe(kBoardUrl),
        ui::WebFrameInfo::mainFrame("http://10.0.0.5:3002/acs/index.html"),
        ui::WebFrameInfo::mainFrame("https://10.0.0.5:3001/acs/index.html"),
        ui::WebFrameInfo::mainFrame("http://10.0.0.6:3001/acs/index.html"),
        ui::WebFrameInfo::mainFrame("http://10.0.0.5.example.net:3001/acs/index.html"),
    };
    // Each stranger departs from the board address in one respect: a subframe, port 3002, https,
    // another host, and a host that merely starts with the right one. Scheme, host and port must
    // therefore all match in full.
    for (const auto& frame : strangers) {
        send("showBoard", frame);
        send("hideBoard", frame);
    }
    // These come from the accepted frame, so it is the body that rules them out: an object, even
    // with a matching key, and a number are not messages.
    send(nlohmann::json { { "showBoard", true } }, board);
    send(42, board);
    // Right frame and right text, but posted under another handler name.
    page.postMessage("other", "hideBoard", board);
    uitest::pump();
    EXPECT_EQ(recording->shown.size(), 2u);
    EXPECT_EQ(recording->hidden, 0);
    // An accepted message after the ignored ones shows that delivery still works and that the zero
    // above was the filter's doing.
    send("hideBoard", board);
    EXPECT_EQ(recording->hidden, 1);

    // Before any address was loaded nothing is trusted.
    auto fresh = std::make_shared<RecordingBoard>();
    // Called for its effect, not its result: the view has to be loaded before its web view is
    // used.
    fresh->view();
    ui::SimulatedWebContent::of(*fresh->wbWebView())
        ->postMessage(WhiteboardViewController::kMessageHandlerName, "hideBoard", ui::WebFrameInfo::mainFrame(""));
    uitest::pump();
    EXPECT_EQ(fresh->hidden, 0);
}

TEST_F(WhiteboardPageTest, TheRelayWritesEachEventAndForwardsIt)
{
    auto recording = std::make_shared<RecordingBoard>();
    AcsJSInterface relay;
    relay.setDelegate(recording);
    LogCapture log;
    relay.showBoard(std::string("teacher"));
    relay.hideBoard();
    relay.boardConnected();
    // Pending log lines are written out before the capture is searched.
    QNLogWrapper::flush();
    EXPECT_EQ(recording->shown.size(), 1u);
    EXPECT_EQ(recording->hidden, 1);
    EXPECT_TRUE(log.contains("====== received showBoard from teacher ======"));
    EXPECT_TRUE(log.contains("====== received hideBoard ======"));
    EXPECT_TRUE(log.contains("====== received boardConnected ======"));
    // Gives up the test's reference. If the relay held its delegate strongly the board would live
    // on; as it does not, the next call must cope with a delegate that is gone.
    recording.reset();
    relay.hideBoard(); // the delegate is not kept
}

TEST_F(WhiteboardPageTest, ScriptPanelsShowTheirOwnTextsAndAnswerThePage)
{
    makeBoard(false);
    loadBoard();
    // Gives null both when nothing is presented and when the presented controller holds no alert,
    // so it can find a panel as well as prove that it has closed.
    auto panel = [&] { return std::dynamic_pointer_cast<ui::AlertController>(
                           board->presentedViewController() ? board->presentedViewController()->sharedController()
                                                            : nullptr); };
    // A failed ASSERT leaves only this lambda, not the test. The second at the end lets the panel
    // close, so that the next one can be presented.
    auto answer = [&](const std::string& button) {
        auto alert = panel();
        ASSERT_TRUE(alert);
        uitest::pump();
        ASSERT_TRUE(uitest::tap(*alert->buttonTitled(button)));
        uitest::advance(1);
    };

    content().runAlert("page text 1");
    ASSERT_TRUE(panel());
    EXPECT_EQ(panel()->alertTitle(), "警告");
    EXPECT_EQ(panel()->message(), "调用alert提示框");
    // The page's own wording must not appear anywhere; the panel shows fixed texts instead.
    EXPECT_FALSE(uitest::findByText("page text 1"));
    answer("OK");
    EXPECT_FALSE(panel());

    content().runConfirm("sure?");
    EXPECT_EQ(panel()->alertTitle(), "确认框");
    EXPECT_EQ(panel()->message(), "调用confirm提示框");
    answer("确定");
    content().runConfirm("sure?");
    EXPECT_EQ(panel()->actions()[1].style, ui::AlertController::ActionStyle::Cancel);
    answer("取消");

    content().runPrompt("name?", "default");
    EXPECT_EQ(panel()->alertTitle(), "输入框");
    EXPECT_EQ(panel()->message(), "调用输入框");
    ASSERT_EQ(panel()->textFields().size(), 1u);
    EXPECT_EQ(panel()->textFields()[0]->textColor(), ui::Color::black());
    uitest::pump();
    ASSERT_TRUE(uitest::type(*panel()->textFields()[0], "Wang"));
    answer("确定");

    // One result for each panel in the order shown: an alert has nothing to return, the two
    // confirms give true and false, and the prompt gives the typed text without its default.
    const std::vector<nlohmann::json> expected { nullptr, true, false, "Wang" };
    EXPECT_EQ(content().panelResults(), expected);
}

TEST_F(WhiteboardPageTest, TappedLinksLeaveTheBoardUnlessTheyAreOfTheSearchEngine)
{
    makeBoard(false);
    loadBoard();
    struct Case {
        const char* url;
        bool stays;
    };
    const Case cases[] = {
        { "https://search.fenwa.org/s?q=1", true },
        { "https://www.SEARCH.fenwa.org/s", true },
        { "https://search.fenwa.org.example.net/s", false },
        { "https://nosearch.fenwa.org/", false },
        { "https://example.com/search.fenwa.org", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // The application object is shared and keeps the addresses opened by earlier rows, so only
        // the increase is compared.
        const size_t opened = ui::Application::shared().openedURLs().size();
        content().navigate(c.url);
        uitest::pump();
        auto current = content().currentNavigation();
        // A refused navigation leaves none in progress; a link that stays does, until it is
        // finished below.
        EXPECT_EQ(current.has_value(), c.stays);
        EXPECT_EQ(ui::Application::shared().openedURLs().size(), opened + (c.stays ? 0 : 1));
        if (!c.stays) {
            EXPECT_EQ(ui::Application::shared().openedURLs().back(), c.url);
        }
        if (current)
            content().finishLoading();
        uitest::pump();
    }
    // Navigations the user did not start by a tap stay in the board.
    content().navigate("https://other.example.com/", ui::WebNavigationType::Other);
    uitest::pump();
    EXPECT_TRUE(content().currentNavigation());
}

TEST_F(WhiteboardPageTest, TheTokenReachesNoLogInABoardSession)
{
    LogCapture log;
    makeBoard(false);
    auto screen = manager->audioVC();
    screen->view()->addSubview(board->view());
    page->didGetAcsInfo(access());
    uitest::pump();
    // The first load is made to fail so that the retry and its log line, where the address could
    // slip in, are part of the session.
    content().failProvisionalLoad("timed out");
    uitest::advance(1.1);
    content().finishLoading();
    uitest::pump();
    // The token stands where the relay's log line normally names the sender, so that line must not
    // repeat the argument unchanged.
    post(std::string("showBoard:") + kToken);
    post("boardConnected");
    post("hideBoard");
    content().runAlert("hello");
    uitest::pump();
    QNLogWrapper::flush();
    // The two expected lines prove that the capture was working; without them the absence of the
    // token would mean nothing.
    EXPECT_TRUE(log.contains("load whiteboard url failed, reload"));
    EXPECT_TRUE(log.contains("boardConnected"));
    EXPECT_FALSE(log.contains(kToken));
    // Also catches a logged address whose token was cut or altered but whose query remained.
    EXPECT_FALSE(log.contains("jwt="));
    // Log capture does not cover what is stored, so every regular file below the sandbox is
    // searched as raw bytes, whatever its format.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sandboxRoot)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes.find(kToken), std::string::npos) << entry.path();
    }
}

// --- The window ---

TEST_F(WhiteboardPageTest, TheWindowMakesItsScreenOnceFromTheNibOfTheScreenSize)
{
    struct Case {
        double w, h;
        bool landscape;
        const char* nib;
    };
    // The first two rows differ only in orientation and expect the same nib: turning the device
    // must not change the choice, only the screen size does.
    const Case cases[] = {
        { 375, 812, false, WhiteboardViewController::kNibNameX },
        { 375, 812, true, WhiteboardViewController::kNibNameX },
        { 414, 896, false, WhiteboardViewController::kNibName },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.nib) + (c.landscape ? " landscape" : ""));
        // Size and orientation are set before makeBoard because the nib is picked while the window
        // creates its screen.
        ui::Screen::main().configure(ui::Size { c.w, c.h }, 2);
        ui::Screen::main().setOrientation(
            c.landscape ? ui::InterfaceOrientation::LandscapeRight : ui::InterfaceOrientation::Portrait);
        makeBoard(true);
        EXPECT_EQ(page->nibName(), c.nib);
        EXPECT_EQ(page->view()->tag(), WhiteManagerVC::kWhiteViewTag);
        EXPECT_EQ(page->view()->superview(), board->view().get());
        EXPECT_EQ(page->parentViewController(), board.get());
        EXPECT_TRUE(board->maxWhiteboardUI());
        EXPECT_TRUE(page->preventTouchView()->isHidden());
        EXPECT_EQ(page->view()->layer().cornerRadius(), 4);
        auto first = page;
        // A repeated call must keep the existing screen and add no second child.
        board->createWhite();
        EXPECT_EQ(board->whiteVC(), first);
        EXPECT_EQ(board->childViewControllers().size(), 1u);
    }
    // The main screen is shared by the whole process, so later tests would otherwise inherit this
    // size.
    ui::Screen::main().reset();
}

TEST_F(WhiteboardPageTest, TheBoardIsLandscapeInVideoCallsAndTurnedToFillTheScreenInAudioCalls)
{
    ui::Screen::main().configure(ui::Size { 375, 812 }, 3);
    makeBoard(true);
    // The screen is 375 by 812 upright, yet the video board takes the long side as its width.
    EXPECT_EQ(page->view()->frame(), ui::Rect(0, 0, 812, 375));
    EXPECT_EQ(page->wbWebView()->frame().size, ui::Size(812, 375));

    makeBoard(false);
    // The frame is the box around the turned view, 375 by 812, while the bounds keep the
    // untransformed 812 by 375. The page is thus still laid out as landscape. The comparisons
    // allow for rounding in the rotation.
    const ui::Rect turned = page->view()->frame();
    EXPECT_NEAR(turned.minX(), 0, 1e-9);
    EXPECT_NEAR(turned.minY(), 0, 1e-9);
    EXPECT_NEAR(turned.width(), 375, 1e-9);
    EXPECT_NEAR(turned.height(), 812, 1e-9);
    EXPECT_NEAR(page->view()->bounds().width(), 812, 1e-9);
    EXPECT_NEAR(page->view()->bounds().height(), 375, 1e-9);
    // In a rotation matrix b is the sine of the angle, and the sine of -90 degrees is -1.
    EXPECT_NEAR(page->view()->transform().b, -1, 1e-9); // a quarter turn counter-clockwise
    EXPECT_EQ(page->wbWebView()->scrollView().contentInsetAdjustmentBehavior(),
        ui::ScrollViewContentInsetAdjustment::Never);
    ui::Screen::main().reset();
}

TEST_F(WhiteboardPageTest, EachCallGetsANewPageLoadedAnew)
{
    makeBoard(false);
    loadBoard();
    // Holding the old page keeps its memory in use, so the new one cannot get the same address and
    // pass for it.
    auto first = page;
    makeBoard(false);
    EXPECT_NE(page, first);
    EXPECT_TRUE(content().loads().empty());
    loadBoard();
    EXPECT_EQ(content().loads().size(), 1u);
    // Eight is the full set of scripts of a first load, as listed in the loading test: the new
    // page starts over and inherits no count.
    EXPECT_EQ(content().evaluatedScripts().size(), 8u);
}

// --- Leaving and entering the full-size board ---

class WhiteboardMovesTest : public WhiteboardPageTest {
protected:
    // The base set-up comes first, as the manager and the main window are used right after it. The
    // three panes are in place before the board is enlarged, and the final 0.3 s lets that
    // enlargement finish, so each test starts from a full-size board at rest.
    void SetUp() override
    {
        WhiteboardPageTest::SetUp();
        ui::Screen::main().configure(ui::Size { 375, 812 }, 3);
        ui::Screen::main().setOrientation(ui::InterfaceOrientation::LandscapeRight);
        screen = manager->baseVideoVC();
        screen->view()->setFrame(ui::Rect(0, 0, 812, 375));
        screen->setRemotevc(std::make_shared<RemoteVC>());
        screen->setWhiteBoardvc(std::make_shared<WhiteBoardVC>());
        screen->setLocalvc(std::make_shared<LocalVC>());
        window->setHidden(true); // the main window is not in front of a call
        manager->videoWindow()->setHidden(false);
        manager->audioWindow()->setHidden(true);
        makeBoard(true);
        // makeBoard put the board into the home view; here it moves to the video screen, whose
        // panes it is placed among.
        screen->view()->addSubview(board->view());
        screen->whiteBoardvc()->view()->setHidden(false);
        screen->maxWhiteboard();
        uitest::advance(0.3);
    }
    void TearDown() override
    {
        WhiteboardPageTest::TearDown();
        ui::Screen::main().reset();
    }
    std::shared_ptr<BaseVideoVC> screen;
};

TEST_F(WhiteboardMovesTest, BackShrinksTheBoardBesideTheLocalPaneAndTheCoverEnlargesIt)
{
    // Computed for the same 812 by 375 area as the screen, so the expected thumbnail follows the
    // layout rules instead of copied numbers.
    const auto g = PipGeometry::of(812, 375);
    EXPECT_EQ(board->view()->frame(), ui::Rect(0, 0, 812, 375));
    EXPECT_EQ(screen->view()->subviews().back(), board->view());

    ASSERT_TRUE(uitest::tap(*page->backupView()));
    EXPECT_TRUE(screen->whiteBoardvc()->view()->isHidden());
    // The cover goes up and the tools go away at once, before the shrinking has run.
    EXPECT_FALSE(page->preventTouchView()->isHidden());
    EXPECT_TRUE(page->funcView()->isHidden());
    EXPECT_TRUE(page->backupView()->isHidden());
    uitest::advance(0.5);
    const double local = screen->localvc()->view()->frame().size.width;
    const ui::Rect thumb = board->view()->frame();
    EXPECT_NEAR(thumb.width(), g.thumb.width, 1e-6);
    EXPECT_NEAR(thumb.height(), g.thumb.height, 1e-6);
    // Measured from the right edge inwards: the margin, the width of the local pane, then a gap of
    // 10.
    EXPECT_NEAR(812 - thumb.maxX(), g.right + local + 10, 1e-6);
    EXPECT_NEAR(375 - thumb.maxY(), 30, 1e-6);
    EXPECT_EQ(page->view()->frame(), ui::Rect(0, 0, thumb.width(), thumb.height()));
    EXPECT_EQ(page->wbWebView()->frame().size, thumb.size);

    // The cover takes the tap: the board grows back over 0.3 s, then its tools show.
    ASSERT_TRUE(uitest::tap(*page->preventTouchView()));
    // At 0.29 s the growth is unfinished and the cover must still be up; the next 0.01 s completes
    // the 0.3 s and swaps the cover for the tools.
    uitest::advance(0.29);
    EXPECT_FALSE(page->preventTouchView()->isHidden());
    uitest::advance(0.01);
    EXPECT_EQ(board->view()->frame(), ui::Rect(0, 0, 812, 375));
    EXPECT_EQ(page->wbWebView()->frame(), ui::Rect(0, 0, 812, 375));
    EXPECT_TRUE(page->preventTouchView()->isHidden());
    EXPECT_FALSE(page->funcView()->isHidden());
    EXPECT_FALSE(page->backupView()->isHidden());
}

TEST_F(WhiteboardMovesTest, TheThumbnailFollowsTheLocalPane)
{
    const auto g = PipGeometry::of(812, 375);
    page->doBack();
    uitest::advance(0.5);
    // With the local pane hidden, its width and the gap drop out and the thumbnail moves to the
    // margin itself.
    foundation::NotificationCenter::defaultCenter().post("hiddenLocalView");
    uitest::advance(0.5);
    EXPECT_NEAR(812 - board->view()->frame().maxX(), g.right, 1e-6);
    // Shrinking again while the pane is hidden puts the gap of 10 back, but no pane width.
    screen->minimizeWhiteboard();
    uitest::advance(0.5);
    EXPECT_NEAR(812 - board->view()->frame().maxX(), g.right + 10, 1e-6);
    // Once the pane is back, its width is added too, which is the position reached by the first
    // shrink.
    foundation::NotificationCenter::defaultCenter().post("showLocalView");
    uitest::advance(0.5);
    EXPECT_NEAR(812 - board->view()->frame().maxX(), g.right + screen->localvc()->view()->frame().width() + 10, 1e-6);
}

TEST_F(WhiteboardPageTest, BackInAnAudioCallHidesTheBoardAndShowsTheEntry)
{
    makeBoard(false);
    manager->audioWindow()->setHidden(false);
    auto screen = manager->audioVC();
    screen->view()->addSubview(board->view());
    // Hidden beforehand so that its appearance below can only come from going back.
    screen->showWhiteboardView()->setHidden(true);
    page->doBack();
    EXPECT_TRUE(board->view()->isHidden());
    EXPECT_FALSE(screen->showWhiteboardView()->isHidden());
    // An audio call has no thumbnail to tap, so no cover is laid over the page.
    EXPECT_TRUE(page->preventTouchView()->isHidden());
}

} // namespace
