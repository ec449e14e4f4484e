#pragma once

#include "call/SVCLayoutManagerDelegate.h"

#include "platform/ui/DelegateRef.h"
#include "platform/ui/Geometry.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace foundation {
struct Notification;
}
class SVCVideoInfo;
class VideoViewController;

// The layout model of the multi-window call screen: the ordered list of streams it
// shows, the layout mode chosen from their number, and the two tables that give each
// mode's cells as fractions of the screen. It tells the screen, its delegate, where to
// put the tiles, and never talks to the engine.
//
// Main thread only: its operations and what it asks of its delegate touch views.
class SVCLayoutManager {
public:
    // One cell of a layout: fractions of the screen view's width (x, w) and height (y, h).
    struct Cell {
        float x = 0, y = 0, w = 0, h = 0;
        bool operator==(const Cell&) const = default;
    };
    // A mode's cells; those beyond the count are zero.
    struct Row {
        int32_t count = 0;
        std::array<Cell, 3> cells {};
    };
    static constexpr int kSvcModes = 7;
    static constexpr int kContentModes = 4;
    using SvcTable = std::array<Row, kSvcModes>;
    using ContentTable = std::array<Row, kContentModes>;

    // The shared model, made on first use.
    static std::shared_ptr<SVCLayoutManager> getInstance();
    // Drops the shared model, so the next getInstance makes a new one (tests).
    static void resetForTesting();

    // Closed, mode 0, no active speaker, an empty list; the tables are built for the
    // main screen as it is now and kept.
    SVCLayoutManager();

    // Whether the main screen's bounds are now exactly 812 points high: the screens with
    // layouts of their own for such phones.
    static bool isTallScreen();

    // Landscape-shaped bounds of the main screen: as they are while the device is held in
    // landscape, else with width and height exchanged.
    ui::Rect getFullScreenBounds() const;

    const std::vector<std::shared_ptr<SVCVideoInfo>>& svcVideoList() const { return svcVideoList_; }
    SVCLayoutManagerDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(SVCLayoutManagerDelegate* delegate) { delegate_.set(delegate); }
    void setDelegate(const std::shared_ptr<SVCLayoutManagerDelegate>& delegate) { delegate_.set(delegate); }
    bool isFullScreen() const { return isFullScreen_; }
    void setIsFullScreen(bool fullScreen) { isFullScreen_ = fullScreen; }
    bool isClosed() const { return isClosed_; }
    bool isSendingContent() const { return isSendingContent_; }
    int32_t svcLayoutMode() const { return svcLayoutMode_; }
    int32_t contentLayoutMode() const { return contentLayoutMode_; }
    int32_t activeSpeakerViewId() const { return activeSpeakerViewId_; }
    int32_t localWidth() const { return localWidth_; }
    int32_t localHeight() const { return localHeight_; }
    bool recevedFirstResolutionChange() const { return recevedFirstResolutionChange_; }
    int32_t chanNum() const { return chanNum_; }
    int8_t isRefreshLayout() const { return isRefreshLayout_; }

    const SvcTable& svcLayoutTable() const { return svcLayoutTable_; }
    const ContentTable& contentLayoutTable() const { return contentLayoutTable_; }

    // A call's layout starts and ends.
    void openLayout();
    void closeLayout();

    // The engine's layout notifications; none of them reads the notification.
    void onSvcRefreshLayout(const foundation::Notification& notification);
    void onSvcRefreshActiveSpeaker(const foundation::Notification& notification);
    void onSvcResolutionChanged(const foundation::Notification& notification);
    void onSvcChannelStatusChanged(const foundation::Notification& notification);
    void onSvcDisplayNameUpdate(const foundation::Notification& notification);
    // Content (a shared screen) starts and ends.
    void onIncomingContent();
    void onIncomingContentClosed();

    // The stream shown by the tile, or -1.
    int32_t getSsrcIdByView(const VideoViewController* tile);
    // Sent by a remote tile after it went full screen or back.
    void setSvcRemoteChannel(const VideoViewController* tile, bool isForce, bool isActiveSpeaker);

    // The mode for a number of streams; the previous mode for a number no mode has.
    static int32_t modeForCount(size_t count, int32_t previous);
    // Display order: content first, then the active speaker, then the other remote
    // streams widest first, and the local preview last; equal entries keep their order.
    static void sortVideoList(std::vector<std::shared_ptr<SVCVideoInfo>>& list, int32_t activeSpeakerViewId);

private:
    void buildLayoutTables();
    void layout();
    void logVideoList() const;

    bool isClosed_ = true;
    bool isFullScreen_ = false;
    int32_t svcLayoutMode_ = 0;
    int32_t contentLayoutMode_ = 0;
    int32_t activeSpeakerViewId_ = -1;
    std::vector<std::shared_ptr<SVCVideoInfo>> svcVideoList_;
    ui::DelegateRef<SVCLayoutManagerDelegate> delegate_;
    bool isSendingContent_ = false;
    int32_t localWidth_ = 0;
    int32_t localHeight_ = 0;
    bool recevedFirstResolutionChange_ = false;
    int32_t chanNum_ = 0;
    int8_t isRefreshLayout_ = 0;

    SvcTable svcLayoutTable_ {};
    ContentTable contentLayoutTable_ {};
};
