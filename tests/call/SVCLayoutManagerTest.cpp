/*
 * Drives the SVC layout model directly: its layout tables, its ordered list of video entries and
 * the calls it makes on its delegate. A test takes the shared model with a recording screen
 * attached, invokes the notification handlers by hand, then compares view ids and recorded calls
 * as exact sequences. View id 100 is the local preview and 200 the content entry throughout. The
 * screen has to be configured before the model is made, because the tables and the local size are
 * taken from it at that moment.
 */
#include "CallFixture.h"

#include "call/VideoViewController.h"
#include "support/LogCapture.h"

#include "platform/ui/DeviceOrientationCenter.h"
#include "platform/ui/View.h"

#include <gtest/gtest.h>

namespace {

using fenwa::test::CallFixture;
using fenwa::test::RecordingLayoutDelegate;
using Cell = SVCLayoutManager::Cell;
using ui::InterfaceOrientation;

class SVCLayoutManagerTest : public CallFixture {
protected:
    // The shared model with a recording screen as its delegate.
    std::shared_ptr<SVCLayoutManager> model()
    {
        auto m = SVCLayoutManager::getInstance();
        m->setDelegate(screen);
        return m;
    }
    // Keeps the list's order, so comparisons with this check the sorting as well as the
    // membership.
    static std::vector<int32_t> viewIds(const std::shared_ptr<SVCLayoutManager>& m)
    {
        std::vector<int32_t> ids;
        for (const auto& info : m->svcVideoList())
            ids.push_back(info->viewId());
        return ids;
    }
    // The handlers are called directly and not posted, so one empty notification serves them all.
    const foundation::Notification note {};
    std::shared_ptr<RecordingLayoutDelegate> screen = std::make_shared<RecordingLayoutDelegate>();
};

// Cells hold x, y, width and height as fractions, so this one covers the entire area. A
// default-made cell marks an unused slot.
const Cell whole { 0, 0, 1, 1 };
const Cell none {};

// One screen with the cells expected from it. Slots that are the same for all screens, such as the
// first one, are written out in the test body.
struct TableCase {
    const char* name;
    ui::Size portrait;
    InterfaceOrientation interface;
    // SVC modes 1 and 2, then content modes 0 to 2 (cells 2 and 3).
    Cell svc1Small, svc2Second, svc2Third;
    Cell content0Remote, content0Local, content1Remote, content2Local;
};

TEST_F(SVCLayoutManagerTest, LayoutTablesFollowTheScreenHeightWhenTheModelIsMade)
{
    // The tall variants are narrower because they are fractions of a longer side: 0.20525 x 812
    // and 0.25 x 667 both give about 167 points.
    const Cell tall1 { 0.69f, 0.72f, 0.20525f, 0.25f }, other1 { 0.72f, 0.72f, 0.25f, 0.25f };
    const Cell tall2a { 0.705f, 0.73f, 0.20525f, 0.25f }, other2a { 0.45f, 0.73f, 0.25f, 0.25f };
    const Cell tall2b { 0.73f, 0.73f, 0.20525f, 0.25f }, other2b { 0.73f, 0.73f, 0.25f, 0.25f };
    const Cell tallRemote { 0.49f, 0.73f, 0.20525f, 0.25f }, otherRemote { 0.45f, 0.73f, 0.25f, 0.25f };
    const Cell tallOne { 0.71f, 0.73f, 0.20525f, 0.25f }, otherOne { 0.73f, 0.73f, 0.25f, 0.25f };
    // Only a height of exactly 812 at creation selects the tall cells. The 896-point screen is
    // taller still and gets the ordinary ones.
    const TableCase cases[] = {
        { "812 upright", ui::Screen::phoneXSize, InterfaceOrientation::Portrait, tall1, tall2a, tall2b, tallRemote,
            tallOne, tallOne, tallOne },
        { "667 upright", ui::Screen::phoneSize, InterfaceOrientation::Portrait, other1, other2a, other2b, otherRemote,
            otherOne, otherOne, otherOne },
        { "896 upright", ui::Screen::phoneXRSize, InterfaceOrientation::Portrait, other1, other2a, other2b, otherRemote,
            otherOne, otherOne, otherOne },
        // An 812-point phone whose interface is landscape at creation: bounds 375 high.
        { "812 landscape", ui::Screen::phoneXSize, InterfaceOrientation::LandscapeRight, other1, other2a, other2b,
            otherRemote, otherOne, otherOne, otherOne },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        useScreen(c.portrait, c.interface);
        // The capture has to exist before the model, since the messages checked below are logged
        // while the tables are being built.
        fenwa::test::LogCapture log;
        // A model of its own and not the shared instance, so each case builds its tables from the
        // screen just set.
        SVCLayoutManager m;
        const auto& svc = m.svcLayoutTable();
        EXPECT_EQ(svc[0].count, 1);
        EXPECT_EQ(svc[0].cells, (std::array<Cell, 3> { whole, none, none }));
        EXPECT_EQ(svc[1].count, 2);
        EXPECT_EQ(svc[1].cells, (std::array<Cell, 3> { whole, c.svc1Small, none }));
        EXPECT_EQ(svc[2].count, 3);
        EXPECT_EQ(svc[2].cells, (std::array<Cell, 3> { whole, c.svc2Second, c.svc2Third }));
        // Modes 3 to 6 can be chosen by stream count but have no cells, so their count stays 0 and
        // a message is logged for each.
        for (int mode = 3; mode <= 6; ++mode) {
            EXPECT_EQ(svc[mode].count, 0) << mode;
            EXPECT_EQ(svc[mode].cells, (std::array<Cell, 3> { none, none, none })) << mode;
        }
        const auto& content = m.contentLayoutTable();
        // The count is 3 even where slots are unused: mode 3 fills only the first cell, so a
        // reader of the table can't take the count as the number of usable cells.
        for (int mode = 0; mode < 4; ++mode)
            EXPECT_EQ(content[mode].count, 3) << mode;
        EXPECT_EQ(content[0].cells, (std::array<Cell, 3> { whole, c.content0Remote, c.content0Local }));
        EXPECT_EQ(content[1].cells, (std::array<Cell, 3> { whole, c.content1Remote, none }));
        EXPECT_EQ(content[2].cells, (std::array<Cell, 3> { whole, none, c.content2Local }));
        EXPECT_EQ(content[3].cells, (std::array<Cell, 3> { whole, none, none }));

        // Flush before looking, otherwise the check that a message is absent could pass merely
        // because it had not arrived yet.
        QNLogWrapper::flush();
        for (int mode = 3; mode <= 6; ++mode)
            EXPECT_TRUE(log.contains("SVC layout mode " + std::to_string(mode) + " is not supported")) << mode;
        EXPECT_FALSE(log.contains("SVC layout mode 2 is not supported"));
    }
}

TEST_F(SVCLayoutManagerTest, TablesAreNotRebuiltWhenTheDeviceTurns)
{
    useScreen(ui::Screen::phoneXSize);
    auto m = model();
    // Turned, the screen is 375 high, and a rebuild would give width 0.25. Keeping 0.20525 shows
    // that the tables belong to the moment of creation.
    ui::Screen::main().setOrientation(InterfaceOrientation::LandscapeLeft);
    EXPECT_EQ(m->svcLayoutTable()[1].cells[1].w, 0.20525f);
}

TEST_F(SVCLayoutManagerTest, ModeComesFromTheNumberOfStreams)
{
    // Count, previous mode, chosen mode: 3 is never chosen, and counts without a mode keep
    // the previous one.
    const struct {
        size_t count;
        // The previous mode matters only outside 1 to 6 streams: 1 stream after mode 5 gives 0,
        // while 7 streams after mode 4 stay at 4.
        int32_t previous, mode;
    } cases[] = { { 0, 2, 2 }, { 1, 5, 0 }, { 2, 0, 1 }, { 3, 0, 2 }, { 4, 0, 4 }, { 5, 0, 5 }, { 6, 0, 6 },
        { 7, 4, 4 }, { 40, 1, 1 } };
    for (const auto& c : cases)
        EXPECT_EQ(SVCLayoutManager::modeForCount(c.count, c.previous), c.mode) << c.count;
}

TEST_F(SVCLayoutManagerTest, FullScreenBoundsAreLandscapeShapedForEveryOrientation)
{
    using ui::DeviceOrientation;
    const struct {
        DeviceOrientation device;
        InterfaceOrientation interface;
        // The device orientation alone decides whether width and height are exchanged. Upright,
        // 375 x 667 is exchanged to 667 x 375; in landscape the interface has already turned, so
        // the bounds are used unchanged. The last two rows are the moments when device and
        // interface disagree, and there the result is upright.
        ui::Rect bounds;
    } cases[] = {
        { DeviceOrientation::Unknown, InterfaceOrientation::Portrait, { 0, 0, 667, 375 } },
        { DeviceOrientation::Portrait, InterfaceOrientation::Portrait, { 0, 0, 667, 375 } },
        { DeviceOrientation::PortraitUpsideDown, InterfaceOrientation::Portrait, { 0, 0, 667, 375 } },
        { DeviceOrientation::FaceUp, InterfaceOrientation::Portrait, { 0, 0, 667, 375 } },
        { DeviceOrientation::FaceDown, InterfaceOrientation::Portrait, { 0, 0, 667, 375 } },
        { DeviceOrientation::LandscapeLeft, InterfaceOrientation::LandscapeRight, { 0, 0, 667, 375 } },
        { DeviceOrientation::LandscapeRight, InterfaceOrientation::LandscapeLeft, { 0, 0, 667, 375 } },
        // Bounds as they are while the device is in landscape, even before the interface turned.
        { DeviceOrientation::LandscapeLeft, InterfaceOrientation::Portrait, { 0, 0, 375, 667 } },
        // Exchanged while not, even with the interface still in landscape.
        { DeviceOrientation::FaceUp, InterfaceOrientation::LandscapeRight, { 0, 0, 375, 667 } },
    };
    // One model serves all the cases, so the bounds must be worked out at each call and not
    // remembered from creation.
    auto m = model();
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.device));
        // The device is turned first and the screen set after it, so the interface orientation in
        // effect is the one the case names.
        ui::DeviceOrientationCenter::shared().turnDevice(c.device);
        useScreen(ui::Screen::phoneSize, c.interface);
        EXPECT_EQ(m->getFullScreenBounds(), c.bounds);
    }
}

TEST_F(SVCLayoutManagerTest, NewModelIsClosedWithTheLocalSizeOfTheFullScreen)
{
    useScreen(ui::Screen::phoneXSize);
    auto m = model();
    EXPECT_EQ(SVCLayoutManager::getInstance(), m);
    EXPECT_TRUE(m->isClosed());
    EXPECT_FALSE(m->isFullScreen());
    EXPECT_FALSE(m->isSendingContent());
    EXPECT_EQ(m->svcLayoutMode(), 0);
    EXPECT_EQ(m->activeSpeakerViewId(), -1);
    EXPECT_TRUE(m->svcVideoList().empty());
    // The screen is upright at 375 x 812, and the exchange for a device not in landscape makes it
    // 812 x 375.
    EXPECT_EQ(m->localWidth(), 812);
    EXPECT_EQ(m->localHeight(), 375);
}

TEST_F(SVCLayoutManagerTest, LayoutRefreshEnsuresOneLocalEntryAtTheEndWithoutALayout)
{
    useScreen(ui::Screen::phoneXSize);
    auto m = model();
    // The second refresh must find the entry the first one added. Adding again would put two local
    // previews in the list.
    m->onSvcRefreshLayout(note);
    m->onSvcRefreshLayout(note);
    ASSERT_EQ(viewIds(m), std::vector<int32_t> { 100 });
    const auto& local = *m->svcVideoList().front();
    EXPECT_EQ(local.eVideoType(), SVCVideoInfo::kLocalVideo);
    EXPECT_EQ(local.ssrcId(), -1);
    EXPECT_EQ(local.displayName(), "");
    EXPECT_EQ(local.width(), 812);
    EXPECT_EQ(local.height(), 375);
    EXPECT_FALSE(local.isChecked());
    // Still 1 after two refreshes, so this is a mark and not a count.
    EXPECT_EQ(m->isRefreshLayout(), 1);
    // A refresh only updates the list; the delegate hears nothing until something asks for a
    // layout.
    EXPECT_TRUE(screen->calls.empty());
}

TEST_F(SVCLayoutManagerTest, ContentStartAndEndAroundTheLocalPreview)
{
    useScreen(ui::Screen::phoneXSize);
    auto m = model();
    m->onSvcRefreshLayout(note);

    // The content entry goes ahead of the local preview. Two entries then make mode 1, and the
    // delegate is told in a fixed order: start, size of the content view, layout.
    m->onIncomingContent();
    EXPECT_TRUE(m->isSendingContent());
    EXPECT_EQ(viewIds(m), (std::vector<int32_t> { 200, 100 }));
    EXPECT_EQ(m->svcLayoutMode(), 1);
    // Wider than tall on a screen held upright.
    EXPECT_EQ(
        screen->calls, (std::vector<std::string> { "startContent NO", "show 200 812x375", "layout 1 [200 100] -1" }));

    screen->calls.clear();
    // A repeated start reuses entry 200 and does not add another, yet the delegate gets the full
    // sequence again.
    m->onIncomingContent();
    EXPECT_EQ(viewIds(m), (std::vector<int32_t> { 200, 100 }));
    EXPECT_EQ(
        screen->calls, (std::vector<std::string> { "startContent NO", "show 200 812x375", "layout 1 [200 100] -1" }));

    screen->calls.clear();
    // One entry remains, so the mode falls back from 1 to 0 and a single layout is sent.
    m->onIncomingContentClosed();
    EXPECT_FALSE(m->isSendingContent());
    EXPECT_EQ(viewIds(m), std::vector<int32_t> { 100 });
    EXPECT_EQ(m->svcLayoutMode(), 0);
    EXPECT_EQ(screen->calls, std::vector<std::string> { "layout 0 [100] -1" });

    // Once more: nothing is being sent, so nothing happens.
    screen->calls.clear();
    m->onIncomingContentClosed();
    EXPECT_TRUE(screen->calls.empty());
}

TEST_F(SVCLayoutManagerTest, ContentThatCannotBeShownIsOnlyRecorded)
{
    auto m = model();
    // No entry yet: nothing to show it beside, and its end removes nothing.
    m->onIncomingContent();
    EXPECT_TRUE(m->isSendingContent());
    EXPECT_TRUE(m->svcVideoList().empty());
    m->onIncomingContentClosed();
    EXPECT_FALSE(m->isSendingContent());

    // A tile is full screen.
    m->onSvcRefreshLayout(note);
    // Full screen holds the content entry back while the sending flag is still set. The end
    // therefore has nothing to remove and sends no layout.
    m->setIsFullScreen(true);
    m->onIncomingContent();
    EXPECT_TRUE(m->isSendingContent());
    EXPECT_EQ(viewIds(m), std::vector<int32_t> { 100 });
    m->onIncomingContentClosed();
    EXPECT_FALSE(m->isSendingContent());
    EXPECT_EQ(viewIds(m), std::vector<int32_t> { 100 });
    EXPECT_TRUE(screen->calls.empty());
}

TEST_F(SVCLayoutManagerTest, OnlyTheActiveSpeakerNotificationLaysOutAndNotWhileFullScreen)
{
    auto m = model();
    m->onSvcRefreshLayout(note);
    // These three handlers, like the refresh above, may change state but must not cause a layout.
    m->onSvcResolutionChanged(note);
    m->onSvcChannelStatusChanged(note);
    m->onSvcDisplayNameUpdate(note);
    EXPECT_TRUE(screen->calls.empty());

    m->setIsFullScreen(true);
    m->onSvcRefreshActiveSpeaker(note);
    EXPECT_TRUE(screen->calls.empty());

    m->setIsFullScreen(false);
    // The request made during full screen was dropped and not queued: just one layout arrives,
    // from this call.
    m->onSvcRefreshActiveSpeaker(note);
    EXPECT_EQ(screen->calls, std::vector<std::string> { "layout 0 [100] -1" });
}

TEST_F(SVCLayoutManagerTest, LayoutOfAnEmptyListIsStillSentWithThePreviousMode)
{
    auto m = model();
    // With no entries the count is 0, which has no mode of its own, so the initial mode 0 is kept
    // and sent with an empty list.
    m->onSvcRefreshActiveSpeaker(note);
    EXPECT_EQ(screen->calls, std::vector<std::string> { "layout 0 [] -1" });
}

TEST_F(SVCLayoutManagerTest, OpeningAndClosingKeepOnlyTheLocalPreview)
{
    auto m = model();
    m->openLayout();
    EXPECT_FALSE(m->isClosed());
    m->onSvcRefreshLayout(note);
    m->onIncomingContent();
    m->setIsFullScreen(true);

    screen->calls.clear();
    // Closing cuts the list from [200 100] to [100] and tells the delegate once.
    m->closeLayout();
    EXPECT_TRUE(m->isClosed());
    EXPECT_EQ(viewIds(m), std::vector<int32_t> { 100 });
    // The sending and full-screen flags survive closing. Code that starts another call can't
    // assume that they have been cleared.
    EXPECT_TRUE(m->isSendingContent());
    EXPECT_TRUE(m->isFullScreen());
    EXPECT_FALSE(m->recevedFirstResolutionChange());
    EXPECT_EQ(screen->calls, std::vector<std::string> { "callEnd" });

    screen->calls.clear();
    m->openLayout();
    EXPECT_EQ(screen->calls, std::vector<std::string> { "newCall" });

    // An empty list stays empty.
    SVCLayoutManager::resetForTesting();
    // Fetched after the reset, this is a new model with no entries, and closing it must not create
    // a local preview.
    auto fresh = model();
    fresh->closeLayout();
    EXPECT_TRUE(fresh->svcVideoList().empty());
}

TEST_F(SVCLayoutManagerTest, SortPutsContentFirstAndTheLocalPreviewLastForAnyList)
{
    // Many entries of equal width: a comparison that is not a strict weak ordering reads
    // outside the list here.
    std::vector<std::shared_ptr<SVCVideoInfo>> list;
    // Forty remote entries, with the local preview put in after number 20 and the content after
    // number 25, so neither starts out where it must end.
    for (int i = 0; i < 40; ++i) {
        auto info = SVCVideoInfo::initWithViewId(i, SVCVideoInfo::kRemoteVideo, "", -1);
        info->setWidth(i == 7 ? 640 : i == 30 ? 1280 : 320, 180);
        list.push_back(info);
        if (i == 20)
            list.push_back(SVCVideoInfo::initWithViewId(100, SVCVideoInfo::kLocalVideo, "", -1));
        if (i == 25)
            list.push_back(SVCVideoInfo::initWithViewId(200, SVCVideoInfo::kContentVideo, "", -1));
    }
    // The second argument is the active speaker's view id. Entry 12 is only 320 wide but must
    // still come before entry 30 at 1280.
    SVCLayoutManager::sortVideoList(list, 12);

    // Content, active speaker, then falling width: 30 at 1280 and 7 at 640. The rest are all 320
    // wide and must keep their original order, so the sort has to be stable.
    std::vector<int32_t> expected { 200, 12, 30, 7 };
    for (int i = 0; i < 40; ++i)
        if (i != 7 && i != 12 && i != 30)
            expected.push_back(i);
    expected.push_back(100);
    std::vector<int32_t> ids;
    for (const auto& info : list)
        ids.push_back(info->viewId());
    EXPECT_EQ(ids, expected);
}

TEST_F(SVCLayoutManagerTest, StreamOfATileComesFromTheScreensViewId)
{
    auto m = model();
    m->onSvcRefreshLayout(note);
    m->svcVideoList().front()->setSsrcId(42);
    // The tile is of the remote kind while entry 100 is local. The lookup goes by view id alone,
    // so the difference does not matter.
    auto tile = VideoViewController::initWithViewAndType(std::make_shared<ui::View>(), SVCVideoInfo::kRemoteVideo);

    // Not one of the screen's tiles.
    EXPECT_EQ(m->getSsrcIdByView(tile.get()), -1);
    // A tile whose view id no entry has, then one whose entry has a stream.
    screen->knownTile = tile.get();
    // The delegate now knows the tile, but no entry has id 0, so the answer is -1 as for an
    // unknown tile.
    screen->knownViewId = 0;
    EXPECT_EQ(m->getSsrcIdByView(tile.get()), -1);
    screen->knownViewId = 100;
    EXPECT_EQ(m->getSsrcIdByView(tile.get()), 42);
    EXPECT_EQ(screen->calls, (std::vector<std::string> { "viewId?", "viewId?", "viewId?" }));

    screen->calls.clear();
    // The view id is asked for once here; the null tile on the next line returns before the
    // delegate is asked.
    m->setSvcRemoteChannel(tile.get(), true, false);
    m->setSvcRemoteChannel(nullptr, true, false);
    EXPECT_EQ(screen->calls, std::vector<std::string> { "viewId?" });

    // Entry 100 still has stream 42, but without a delegate nothing can turn the tile into a view
    // id, so the answer is -1.
    m->setDelegate(static_cast<SVCLayoutManagerDelegate*>(nullptr));
    EXPECT_EQ(m->getSsrcIdByView(tile.get()), -1);
}

} // namespace
