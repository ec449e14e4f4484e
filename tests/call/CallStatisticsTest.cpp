/*
 * Tests how the call statistics reported by the engine are shown in two places, the media
 * statistics panel and the side menu, and how taps on the video screen open the panel. A test puts
 * streams into the shared engine object, then posts a call notification, moves the clock or shows
 * the menu, and reads back the cells. Both displays refresh with a timer of one second but differ
 * in its life: the panel's follows the call, the menu's follows its being shown. The engine and
 * the interface are shared state, so both are put back after each test.
 */
#include "support/SandboxFixture.h"

#include "call/BaseVideoVC.h"
#include "call/CallSideMenuView.h"
#include "call/CallStats.h"
#include "call/SignalViewCell.h"
#include "call/SignalViewController.h"
#include "call/VideoTopView.h"
#include "call/dataTableViewCell.h"
#include "engine/GlobalManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Timer.h"
#include "platform/testing/UiDriver.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "zrsdk/ZREngineObj.h"
#include "zrsdk/ZRStatisticsEntry.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

namespace {

using fenwa::test::SandboxFixture;

// One stream in plain values. Type 0 is audio, 1 is video and any other value counts as content;
// direction 0 is sent and 1 is received.
struct Stream {
    int32_t type, dir;
    const char* codec;
    float kbps;
    int32_t width, height;
    float fps, lossRate;
    int64_t lost;
    // Defaults to false, so the many cases that do not deal with encryption can leave it out.
    bool encrypted = false;
};

// Builds a new entry object on each call, so entries of different reports share nothing.
std::shared_ptr<ZRStatisticsEntry> entry(const Stream& s)
{
    auto e = std::make_shared<ZRStatisticsEntry>();
    e->setType(s.type);
    e->setDir(s.dir);
    e->setPayload_type(s.codec);
    e->setReal_bandwidth(s.kbps);
    e->setResolution({ s.width, s.height });
    e->setFps(s.fps);
    e->setPacket_loss_rate(s.lossRate);
    e->setCum_packet_loss(s.lost);
    e->setIs_encrypted(s.encrypted);
    return e;
}

// English texts, a fresh interface and an engine that reports what the test sets.
class StatisticsTest : public SandboxFixture {
protected:
    void SetUp() override
    {
        SandboxFixture::SetUp();
        uitest::resetInterface();
        foundation::Bundle::main().setPreferredLanguages({ "en" });
        engine = GlobalManager::shareManager()->zrengiObj();
        // An empty list stands for a report without streams, unlike the absent value used on
        // teardown. The vector type is spelled out because bare braces could be taken for the
        // absent value.
        engine->setStats(std::vector<std::shared_ptr<ZRStatisticsEntry>> {});
    }
    void TearDown() override
    {
        engine->setStats(std::nullopt);
        // Only tests that showed a window have one. Detaching its root controller releases the
        // screen before the interface is reset.
        if (window)
            window->setRootViewController(nullptr);
        uitest::resetInterface();
        SandboxFixture::TearDown();
    }
    // Replaces the whole previous report. A display changes only when it next reads the engine,
    // not through this call.
    void report(const std::vector<Stream>& streams)
    {
        std::vector<std::shared_ptr<ZRStatisticsEntry>> entries;
        for (const auto& s : streams)
            entries.push_back(entry(s));
        engine->setStats(entries);
    }
    static void post(const char* name) { foundation::NotificationCenter::defaultCenter().post(name); }
    void showInWindow(const std::shared_ptr<ui::ViewController>& root)
    {
        // The window is kept in a member so that it lives until teardown; pumping once lets the
        // first layout happen before the test goes on.
        window = std::make_shared<ui::Window>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        uitest::pump();
    }

    std::shared_ptr<ZREngineObj> engine;
    std::shared_ptr<ui::Window> window;
};

// ---- The media statistics panel ----

class SignalPanelTest : public StatisticsTest {
protected:
    void SetUp() override
    {
        // The panel is laid over a plain view that belongs to no window. That is enough, since its
        // rows are asked for directly and its timer runs while it is hidden.
        StatisticsTest::SetUp();
        host = std::make_shared<ui::View>(ui::Screen::main().bounds());
        panel = SignalViewController::makeOverlay(*host, false);
    }
    // Each label of a row as the table shows it: name|codec|rate|resolution|loss.
    std::string row(int r)
    {
        // The cell comes straight from the panel's data source method, so a row can be read even
        // when the table has not drawn it.
        auto cell = std::dynamic_pointer_cast<SignalViewCell>(
            panel->cellForRowAtIndexPath(*panel->tableView(), ui::IndexPath::forRow(r, 0)));
        return cell->dataLbl()->text() + "|" + cell->codecsLbl()->text() + "|" + cell->rateLbl()->text() + "|"
            + cell->fblLbl()->text() + "|" + cell->loseLbl()->text();
    }
    // The column titles occupy row 0, so the result is one more than the number of streams.
    int rows() { return panel->numberOfRowsInSection(*panel->tableView(), 0); }

    std::shared_ptr<ui::View> host;
    std::shared_ptr<SignalViewController> panel;
};

TEST_F(SignalPanelTest, EachStreamRowIsFormattedFromTheEngineStatistics)
{
    struct Case {
        Stream stream;
        const char* row;
    };
    // Rates are rounded up, so 511.2 becomes 512 and 63.01 becomes 64, while 512.0 stays. Frame
    // rates are cut, so 24.9 shows as 24. The loss rate has one decimal, with 1.25 shown as 1.2.
    // Audio has no picture size and shows a dash.
    const Case cases[] = {
        { { 1, 1, "H264", 900, 640, 360, 24.9f, 0.5f, 12 }, "Video received|H264|900|640x360 (24)|(12)0.5%" },
        { { 1, 0, "H264", 511.2f, 1280, 720, 30, 0, 0 }, "Video sent|H264|512|1280x720 (30)|(0)0.0%" },
        { { 0, 0, "OPUS", 512.0f, 0, 0, 0, 1.25f, 3 }, "Audio sent|OPUS|512|-|(3)1.2%" },
        { { 0, 1, "G722", 63.01f, 0, 0, 0, 0, 0 }, "Audio received|G722|64|-|(0)0.0%" },
        { { 2, 1, "H264", 300, 1920, 1080, 5.5f, 0, 0 }, "Content received|H264|300|1920x1080 (5)|(0)0.0%" },
        { { 2, 0, "H264", 300, 1920, 1080, 5, 0, 0 }, "Content sent|H264|300|1920x1080 (5)|(0)0.0%" },
        { { 7, 1, "VP8", 1, 2, 2, 1, 0, 0 }, "Content received|VP8|1|2x2 (1)|(0)0.0%" }, // any other type is content
    };
    std::vector<Stream> all;
    for (const auto& c : cases)
        all.push_back(c.stream);
    report(all);
    // Reporting alone does not fill the panel; the connection notice makes it read the engine.
    post(GlobalManager::kVideoConferenceSuccess);

    ASSERT_EQ(rows(), static_cast<int>(std::size(cases)) + 1);
    EXPECT_EQ(row(0), "Stream|Codec|Rate (kbps)|Resolution (fps)|(Lost) loss rate");
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(row(static_cast<int>(i) + 1), cases[i].row) << i;
}

// The title depends on the streams' encryption and is set during layout. With no streams there is
// nothing to judge, and the existing title stays.
TEST_F(SignalPanelTest, NoStreamsShowOnlyTheHeaderAndLeaveTheTitle)
{
    post(GlobalManager::kAudioConferenceSuccess);
    EXPECT_EQ(rows(), 1);
    // A marker text that the panel would never choose, so an unwanted change would show.
    panel->setTitle("before");
    panel->viewDidLayoutSubviews();
    EXPECT_EQ(panel->title(), "before");

    report({ { 0, 0, "OPUS", 64, 0, 0, 0, 0, 0, true } });
    panel->viewDidLayoutSubviews();
    EXPECT_EQ(panel->title(), "媒体统计信息(加密)");
    // The last stream is encrypted and the first is not, and the second title is expected: one
    // encrypted stream among others is not enough for the first title.
    report({ { 0, 0, "OPUS", 64, 0, 0, 0, 0, 0, false }, { 0, 1, "OPUS", 64, 0, 0, 0, 0, 0, true } });
    panel->viewDidLayoutSubviews();
    EXPECT_EQ(panel->title(), "媒体统计信息(解密)");
}

// The refresh belongs to the call, not to the panel's visibility. It starts with either kind of
// connection, keeps running while the panel is hidden and does not come back when the panel is
// shown after the call has ended.
TEST_F(SignalPanelTest, RefreshRunsEverySecondFromConnectToCallEndEvenWhenHidden)
{
    EXPECT_FALSE(panel->timer()); // idle until a call connects
    report({ { 0, 0, "OPUS", 64, 0, 0, 0, 0, 0 } });
    post(GlobalManager::kAudioConferenceSuccess);
    // A copy of the first timer, needed to see that the second connection stopped it instead of
    // leaving two running.
    const auto first = panel->timer();
    post(GlobalManager::kVideoConferenceSuccess);
    ASSERT_TRUE(panel->timer());
    EXPECT_FALSE(first->isValid());
    EXPECT_TRUE(panel->timer()->isValid());
    EXPECT_TRUE(panel->view()->isHidden());

    report({ { 0, 0, "OPUS", 64, 0, 0, 0, 0, 0 }, { 0, 1, "OPUS", 80, 0, 0, 0, 0, 0 } });
    uitest::advance(1);
    // The header and two streams; the second stream was reported after the connection, so only the
    // timer can have brought it in.
    EXPECT_EQ(rows(), 3);

    // The call manager posts the end on the engine's thread.
    std::thread([] { post(GlobalManager::kUpdateCallHistory); }).join();
    // Joining the thread guarantees that the notice has been posted, and pumping then lets the
    // main thread act on it.
    uitest::pump();
    EXPECT_FALSE(panel->timer()->isValid());
    // Had the timer survived, the empty report would leave the header alone after three seconds.
    // The rows of the last refresh must stay instead.
    report({});
    panel->showOverlay();
    uitest::advance(3);
    EXPECT_EQ(rows(), 3);
    EXPECT_EQ(row(2), "Audio received|OPUS|80|-|(0)0.0%");
}

TEST_F(SignalPanelTest, TableGeometryFollowsTheHostAndTheScreen)
{
    struct Case {
        bool isVideo;
        ui::Size portrait;
        bool landscape;
        ui::Rect table;
    };
    // An audio table loses the strip at the top: 812 less 44 gives 768, 896 less 20 gives 876, and
    // 667 less 20 gives 647. A video table takes the whole landscape size. Centred on an upright
    // 375 by 667 screen it starts at (375 - 667) / 2 = -146 across and at 146 down.
    const Case cases[] = {
        { false, ui::Screen::phoneXSize, false, ui::Rect(0, 44, 375, 768) },
        { false, ui::Screen::phoneXRSize, false, ui::Rect(0, 20, 414, 876) },
        { false, ui::Screen::phoneSize, false, ui::Rect(0, 20, 375, 647) },
        { true, ui::Screen::phoneXSize, true, ui::Rect(0, 0, 812, 375) },
        // A landscape table centred on a screen still upright.
        { true, ui::Screen::phoneSize, false, ui::Rect(-146, 146, 667, 375) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.portrait.height);
        // Size and orientation come before the views, because the host takes its frame from the
        // screen's bounds at that moment.
        ui::Screen::main().configure(c.portrait, 2);
        ui::Screen::main().setOrientation(
            c.landscape ? ui::InterfaceOrientation::LandscapeRight : ui::InterfaceOrientation::Portrait);
        ui::View screenView(ui::Screen::main().bounds());
        auto made = SignalViewController::makeOverlay(screenView, c.isVideo);
        EXPECT_EQ(made->view()->frame(), ui::Screen::main().bounds());
        EXPECT_TRUE(made->view()->isHidden());
        EXPECT_EQ(made->tableView()->frame(), c.table);
        // Turned with its host, the landscape table ends up filling the landscape screen.
        if (c.isVideo && !c.landscape) {
            // Swapping the host's sides imitates the rotation. The layout is then forced at once,
            // since no window is there to run it.
            screenView.setFrame(ui::Rect(0, 0, c.portrait.height, c.portrait.width));
            screenView.layoutIfNeeded();
            EXPECT_EQ(made->tableView()->frame(), ui::Rect(0, 0, c.portrait.height, c.portrait.width));
        }
    }
}

// ---- The video call screen's statistics gestures ----

class VideoStatisticsTapTest : public StatisticsTest {
protected:
    // The screen has to be landscape before the controller is created, as its overlay is laid out
    // for 667 by 375.
    void SetUp() override
    {
        StatisticsTest::SetUp();
        ui::Screen::main().configure(ui::Screen::phoneSize, 2);
        ui::Screen::main().setOrientation(ui::InterfaceOrientation::LandscapeRight);
        screen = std::make_shared<BaseVideoVC>();
        showInWindow(screen);
        screen->showVideoFuns();
        // The top bar over the control bar, as the bars' toggle leaves them.
        screen->view()->bringSubviewToFront(screen->videoTopView().get());
        uitest::pump();
    }
    // Taps in quick succession on the signal image, well after any earlier ones.
    void tapSignal(int times)
    {
        // A full second ends any earlier run of taps, so each call starts counting from one.
        uitest::advance(1);
        ui::Point p;
        ASSERT_TRUE(uitest::centreOnScreen(*screen->videoTopView()->netLbl(), p));
        // The loop index is passed along as the tap count, so four touches are told apart from
        // four single taps.
        for (int i = 1; i <= times; ++i)
            uitest::Finger(p, i);
        uitest::pump();
    }
    bool panelShown() const { return uitest::isShown(*screen->signalvc()->view()); }

    std::shared_ptr<BaseVideoVC> screen;
};

// The first opening takes four quick taps. Once it has been opened that way, a single tap is
// enough.
TEST_F(VideoStatisticsTapTest, FourTapsOpenThePanelOnceThenOneTapDoes)
{
    ASSERT_TRUE(screen->signalvc());
    EXPECT_TRUE(screen->signalvc()->isVideo());
    EXPECT_EQ(screen->signalvc()->view()->frame(), ui::Rect(0, 0, 667, 375));

    tapSignal(1);
    EXPECT_FALSE(panelShown());
    // One tap and then three make four in total, but the pause between them breaks the run, so the
    // panel must stay closed.
    tapSignal(3);
    EXPECT_FALSE(panelShown());
    tapSignal(4);
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(screen->view()->subviews().back(), screen->signalvc()->view());
    // The opening taps do not reach the screen for half a second.
    EXPECT_FALSE(screen->view()->isUserInteractionEnabled());
    // The two steps, 0.45 and 0.05 seconds, close in on the half second from both sides: touches
    // are still ignored at the first and accepted at the second.
    uitest::advance(0.45);
    EXPECT_FALSE(screen->view()->isUserInteractionEnabled());
    uitest::advance(0.05);
    EXPECT_TRUE(screen->view()->isUserInteractionEnabled());

    // A tap on the open panel itself closes it.
    EXPECT_TRUE(uitest::tap(*screen->signalvc()->view()));
    EXPECT_FALSE(panelShown());
    // Opening put the panel on top of the other views; the bar is raised again so that the next
    // tap reaches its signal image.
    screen->videoTopView()->superview()->bringSubviewToFront(screen->videoTopView().get());
    tapSignal(1);
    EXPECT_TRUE(panelShown());
}

// ---- The statistics side menu ----

class SideMenuTest : public StatisticsTest {
protected:
    void SetUp() override
    {
        StatisticsTest::SetUp();
        host = std::make_shared<ui::ViewController>();
        showInWindow(host);
    }
    // Returns a reference, so the cell is also stored in a member that keeps it alive for the rest
    // of the test. A growing vector moves only the pointers, and earlier references remain good.
    dataTableViewCell& cell(CallSideMenuView& menu, int r)
    {
        cells.push_back(std::dynamic_pointer_cast<dataTableViewCell>(
            menu.cellForRowAtIndexPath(*menu.tableView(), ui::IndexPath::forRow(r, 0))));
        return *cells.back();
    }
    // Views other than labels are skipped, so the result can be shorter than the list of subviews.
    static std::vector<std::string> texts(const ui::View& header)
    {
        std::vector<std::string> out;
        for (const auto& sub : header.subviews())
            if (auto label = std::dynamic_pointer_cast<ui::Label>(sub))
                out.push_back(label->text());
        return out;
    }

    std::shared_ptr<ui::ViewController> host;
    std::vector<std::shared_ptr<dataTableViewCell>> cells;
};

// Runs the same report through both variants of the menu. Audio mode has a name column and two
// values; the other mode adds video in both directions and received content.
TEST_F(SideMenuTest, AudioModeShowsThreeColumnsAndVideoModeSix)
{
    report({
        { 0, 0, "OPUS", 63.2f, 0, 0, 0, 0.5f, 2 },
        { 0, 1, "G722", 64, 0, 0, 0, 0, 0 },
        { 1, 0, "H264", 1000, 1280, 720, 30, 0, 0 },
        { 1, 1, "H264", 800.5f, 640, 360, 24.9f, 1, 7 },
        { 2, 1, "H264", 200, 1920, 1080, 5, 0, 0 },
    });
    for (bool audio : { true, false }) {
        SCOPED_TRACE(audio);
        auto menu = audio ? CallSideMenuView::forAudioScreen() : CallSideMenuView::forLayoutScreen();
        menu->showIn(*host->view());
        ASSERT_TRUE(menu->isShown());
        auto& table = *menu->tableView();
        const double w = table.bounds().size.width;
        auto header = menu->viewForHeaderInSection(table, 0);
        EXPECT_EQ(header->frame(), ui::Rect(0, 0, w, 44));
        const size_t n = audio ? 3 : 6;
        ASSERT_EQ(header->subviews().size(), n);
        // The columns share the width equally: column i starts at i thirds or i sixths of it,
        // depending on the mode. They sit two points down.
        for (size_t i = 0; i < n; ++i)
            EXPECT_EQ(header->subviews()[i]->frame(), ui::Rect(static_cast<double>(i) * w / n, 2, w / n, 44));
        if (audio)
            EXPECT_EQ(texts(*header), (std::vector<std::string> { "", "Audio out", "Audio in" }));
        else
            EXPECT_EQ(texts(*header),
                (std::vector<std::string> { "", "Audio out", "Audio in", "Video out", "Video in", "Content" }));

        // The nine rows are one per property, with the streams across, the reverse of the panel's
        // table. Row 0 is the codec, 1 the rate, 3 the lost packets, 7 the loss rate and 8 the
        // resolution.
        ASSERT_EQ(menu->numberOfRowsInSection(table, 0), 9);
        EXPECT_EQ(menu->letters().front(), "Codec");
        EXPECT_EQ(menu->letters().back(), "Resolution (fps)");
        auto& codec = cell(*menu, 0);
        EXPECT_EQ(codec.audio_view()->isHidden(), !audio);
        if (audio) {
            EXPECT_EQ(codec.audio_name_lab()->text(), "Codec");
            EXPECT_EQ(codec.audio_local_lab()->text(), "OPUS");
            EXPECT_EQ(codec.audio_remote_lab()->text(), "G722");
            // The rate is rounded up as in the panel, from 63.2 to 64, and in the other mode from
            // 800.5 to 801.
            EXPECT_EQ(cell(*menu, 1).audio_local_lab()->text(), "64");
            EXPECT_EQ(cell(*menu, 3).audio_local_lab()->text(), "2");
            EXPECT_EQ(cell(*menu, 7).audio_local_lab()->text(), "0.5%");
            EXPECT_EQ(cell(*menu, 8).audio_remote_lab()->text(), "-");
            // The record itself is checked here, not a label: in audio mode the video fields stay
            // empty although the report contains video streams.
            EXPECT_EQ(menu->dataSource()[0].front()->localVideo(), ""); // no video columns
        } else {
            EXPECT_EQ(codec.name_lab()->text(), "Codec");
            EXPECT_EQ(codec.local_video_lab()->text(), "H264");
            auto& resolution = cell(*menu, 8);
            EXPECT_EQ(resolution.local_video_lab()->text(), "1280x720 (30)");
            EXPECT_EQ(resolution.remote_video_lab()->text(), "640x360 (24)");
            EXPECT_EQ(resolution.remote_contect_lab()->text(), "1920x1080 (5)");
            EXPECT_EQ(cell(*menu, 1).remote_video_lab()->text(), "801");
            EXPECT_EQ(cell(*menu, 3).remote_video_lab()->text(), "7");
        }
        // Hides this variant before the next one is added to the same host view, which also stops
        // its timer.
        menu->hide();
    }
}

// Showing creates the timer and hiding both stops and drops it. Showing an open menu again must
// keep the very same timer, or two would refresh one table.
TEST_F(SideMenuTest, OneTimerRunsOnlyWhileShown)
{
    auto menu = CallSideMenuView::forAudioScreen();
    menu->showIn(*host->view());
    const auto first = menu->updateTimer();
    ASSERT_TRUE(first && first->isValid());
    menu->showIn(*host->view()); // already shown: nothing
    EXPECT_EQ(menu->updateTimer(), first);

    // Nothing had been reported when the menu was shown, so the codec can only get into the record
    // through a tick of the timer.
    report({ { 0, 0, "OPUS", 64, 0, 0, 0, 0, 0 } });
    uitest::advance(1);
    EXPECT_EQ(menu->dataSource()[0].front()->localAudio(), "OPUS");

    menu->hide();
    EXPECT_FALSE(menu->isShown());
    // The kept copy proves that the timer was really stopped; the menu's own pointer being empty
    // would not show that.
    EXPECT_FALSE(first->isValid());
    EXPECT_FALSE(menu->updateTimer());
    menu->showIn(*host->view());
    ASSERT_TRUE(menu->updateTimer());
    EXPECT_TRUE(menu->updateTimer()->isValid());
    EXPECT_EQ(menu->view()->superview(), host->view().get());
    // Each showing starts from fresh records.
    EXPECT_EQ(menu->dataSource()[0].front()->localAudio(), "OPUS");
    menu->hide();
    EXPECT_FALSE(menu->updateTimer());
}

// Reads cells from the live table, unlike the other menu tests, because reuse happens only when
// the table scrolls. An odd row that receives a cell from an even one must lose the grey.
TEST_F(SideMenuTest, EvenRowsAreShadedAndAReusedCellLosesTheShade)
{
    auto menu = CallSideMenuView::forAudioScreen();
    menu->showIn(*host->view());
    auto& table = *menu->tableView();
    // Room for the header and a row: scrolling row by row hands cells on for reuse.
    table.setFrame(ui::Rect(0, 0, 375, 88));
    // The pointers serve only to tell cells apart. Fewer than nine different ones over nine rows
    // prove that reuse took place, without which the colour checks would say little.
    std::set<ui::TableViewCell*> made;
    for (int row = 0; row < 9; ++row) {
        SCOPED_TRACE(row);
        // Each step scrolls by one 44-point row, and the pump lets the table lay out the new row
        // before its cell is asked for.
        table.setContentOffset(ui::Point { 0, 44.0 * row });
        uitest::pump();
        auto cell = table.cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0));
        ASSERT_TRUE(cell);
        made.insert(cell.get());
        // Comparing two truth values checks both directions at once: even rows must have the grey
        // and odd rows must not.
        EXPECT_EQ(cell->contentView().backgroundColor() == ui::Color::rgb255(238, 238, 238), row % 2 == 0);
    }
    EXPECT_LT(made.size(), 9u);
}

TEST_F(SideMenuTest, NibAndFrameFollowTheScreenHeight)
{
    struct Case {
        ui::Size screen;
        const char* audioNib;
        const char* layoutNib;
    };
    // The choice depends on a height of exactly 812 points. The 896-point screen is taller but
    // still gets the standard layout, and only the tall layout has a separate version for audio.
    const Case cases[] = {
        { ui::Screen::phoneXSize, "CallSideMenuView_x_audio", "CallSideMenuView_x" },
        { ui::Screen::phoneSize, "CallSideMenuView", "CallSideMenuView" },
        { ui::Screen::phoneXRSize, "CallSideMenuView", "CallSideMenuView" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen.height);
        ui::Screen::main().configure(c.screen, 2);
        auto audio = CallSideMenuView::forAudioScreen();
        EXPECT_EQ(audio->nibName(), c.audioNib);
        EXPECT_TRUE(audio->audioMode());
        EXPECT_EQ(CallSideMenuView::forLayoutScreen()->nibName(), c.layoutNib);
        EXPECT_FALSE(CallSideMenuView::forLayoutScreen()->audioMode());
        // The menu fills this view in the standard layout. The other keeps 44 points free at the
        // top and 34 at the bottom: 812 - 44 - 34 = 734.
        ui::View screenView(ui::Rect(0, 0, c.screen.width, c.screen.height));
        audio->showIn(screenView);
        // The 812-point layout keeps its own frame, clear of the sensor housing.
        EXPECT_EQ(audio->view()->frame(),
            c.screen.height == 812 ? ui::Rect(0, 44, 375, 734) : ui::Rect(0, 0, c.screen.width, c.screen.height));
    }
}

// Either direction closes the menu, and the swipe has to stop the timer just as a direct call to
// hide it does. The menu is shown again between the two swipes, as each needs an open one.
TEST_F(SideMenuTest, ALateralSwipeHidesThePanel)
{
    auto menu = CallSideMenuView::forAudioScreen();
    menu->showIn(*host->view());
    // Lets the menu be laid out in the window first, so that the swipe has a place on the screen
    // to land.
    uitest::pump();
    EXPECT_TRUE(uitest::swipe(*menu->view(), ui::SwipeGestureRecognizer::Left));
    EXPECT_FALSE(menu->isShown());
    EXPECT_FALSE(menu->updateTimer());
    menu->showIn(*host->view());
    uitest::pump();
    EXPECT_TRUE(uitest::swipe(*menu->view(), ui::SwipeGestureRecognizer::Right));
    EXPECT_FALSE(menu->isShown());
    menu->hide(); // already hidden: nothing
    EXPECT_FALSE(menu->isShown());
}

} // namespace
