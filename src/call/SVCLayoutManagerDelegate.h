#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class SVCVideoInfo;
class VideoViewController;

// What the layout model asks of the screen that shows its streams. Every operation is
// optional; a screen that does not answer getViewIdByView knows no tile.
class SVCLayoutManagerDelegate {
public:
    virtual ~SVCLayoutManagerDelegate() = default;

    // Place the tiles of the streams in `views` for the layout mode.
    virtual void refreshLayoutMode(
        int32_t mode, const std::vector<std::shared_ptr<SVCVideoInfo>>& views, int32_t activeViewId)
    {
    }
    // Whether the content tile shows content as a page (YES) or as a video picture (NO).
    virtual void startContent(bool isWeb) { }
    // Show the tile of the stream at the stream's size with its name.
    virtual void showVideoView(const std::shared_ptr<SVCVideoInfo>& info) { }
    virtual void prepareForNewCall() { }
    virtual void prepareForCallEnd() { }
    // The view id of the tile, or -1.
    virtual int32_t getViewIdByView(const VideoViewController* tile) { return -1; }
};
