#pragma once

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebNavigationDelegate.h"
#include "platform/ui/WebUIDelegate.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ui {
class Label;
class View;
class WebView;
} // namespace ui
class VideoZoomHandler;

// One tile of the multi-window call screen: the drawing view the engine paints a picture
// into (the local preview, a remote participant or shared content), with the stream's name
// below it. The tile keeps the rectangle the layout gives it, fits the picture into it at
// its aspect ratio, goes full screen and back on a double tap, and colours its name by its
// role. Remote and content tiles keep a zoom for their picture.
//
// The tile finds the screen's bars and its own minimise button by their tags.
class VideoViewController : public ui::ViewController,
                            public ui::GestureRecognizerDelegate,
                            public ui::WebNavigationDelegate,
                            public ui::WebUIDelegate {
public:
    static constexpr const char* nibName = "VideoViewController";
    // Tags set by the screen.
    static constexpr int kRemoteMiniButtonTag = 701;
    static constexpr int kLocalMiniButtonTag = 702;
    static constexpr int kLocalTileTag = 300;
    static constexpr int kTitleBarTag = 101;
    static constexpr int kControlCenterTag = 102;
    static constexpr int kStatisticsTag = 1000;

    // A tile of the kind (0 local, 1 remote, 2 content) over the drawing view; the
    // content tile loads its view at once to lay its page view over it.
    static std::shared_ptr<VideoViewController> initWithViewAndType(std::shared_ptr<ui::View> videoView, int32_t type);
    VideoViewController(std::shared_ptr<ui::View> videoView, int32_t type);
    ~VideoViewController() override;
    // Registers the interface file's builder with the interface factory (once).
    static void registerInterfaceFile();

    void viewDidLoad() override;

    const std::shared_ptr<ui::View>& videoView() const { return videoView_; }
    void setVideoView(std::shared_ptr<ui::View> view) { videoView_ = std::move(view); }
    std::shared_ptr<ui::Label> lblDisplayName() const { return lblDisplayName_.lock(); }
    void setLblDisplayName(const std::shared_ptr<ui::Label>& label) { lblDisplayName_ = label; }
    const std::shared_ptr<ui::WebView>& contentWebView() const { return contentWebView_; }

    bool bManualFullScreen() const { return bManualFullScreen_; }
    const ui::Rect& layoutRect() const { return layoutRect_; }
    double videoWidth() const { return videoWidth_; }
    double videoHeight() const { return videoHeight_; }
    bool bWiderVideo() const { return bWiderVideo_; }
    bool bActiveSpeaker() const { return bActiveSpeaker_; }
    int32_t eVideoType() const { return eVideoType_; }
    int32_t contentStatus() const { return contentStatus_; }
    const std::shared_ptr<VideoZoomHandler>& videoZoomHandler() const { return videoZoomHandler_; }

    // The rectangle of the layout; the picture is fitted into it unless the tile is hidden.
    void setViewRect(const ui::Rect& rect);
    // Shows the tile with a picture of that size.
    void showVideoWithWidth(double width, double height);
    void showVideo();
    // Hides the tile; no tile is full screen afterwards, as far as the layout knows.
    void hideVideo();
    // "(null)" shows as no name.
    void setDisplayName(const std::string& name);
    void setAppearanceWithActive(bool active);
    // The tile covers its superview.
    bool isFullScreen() const;
    // Fits the picture into the tile at its aspect ratio.
    void resizeVideoView();
    // Content tile only: content as a page (YES) or as a video picture (NO).
    void startContent(bool isWeb);
    void fullScreenByTap(ui::GestureRecognizer& recognizer);

    bool gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer&, ui::GestureRecognizer&) override
    {
        return true;
    }
    bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch&) override { return true; }

private:
    void updateWiderVideo();
    void makeContentWebView();
    void setMiniButtonsHidden(bool hidden);

    std::shared_ptr<ui::View> videoView_;
    std::weak_ptr<ui::Label> lblDisplayName_;
    bool bManualFullScreen_ = false;
    ui::Rect layoutRect_;
    double videoWidth_ = 320;
    double videoHeight_ = 180;
    bool bWiderVideo_ = true;
    bool bActiveSpeaker_ = false;
    int32_t eVideoType_;
    int32_t contentStatus_ = 0;
    std::shared_ptr<VideoZoomHandler> videoZoomHandler_;
    std::shared_ptr<ui::WebView> contentWebView_;
};
