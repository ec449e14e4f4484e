/*
 * Fits one picture into the rectangle the layout assigns and swaps that rectangle for the
 * superview's whole area on a double tap. setViewRect brings the space and showVideoWithWidth the
 * picture's size; resizeVideoView combines the two and also places the page and the name label.
 * layoutRect_ is left alone while the tile is full screen, so the next double tap can restore it.
 * Whether the tile is full screen is worked out from the current frames, so code that depends on
 * it has to run after the frame is set.
 */
#include "call/VideoViewController.h"

#include "call/SVCLayoutManager.h"
#include "call/SVCVideoInfo.h"
#include "call/VideoZoomHandler.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/InterfaceFactory.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/View.h"
#include "platform/ui/WebView.h"

#include <cmath>

namespace {

const ui::Color nameGrey = ui::Color::lightGray();
const ui::Color activeOrange = ui::Color::rgba(1, 0.5, 0);
const ui::Color localCyan = ui::Color::rgba(0, 1, 1);

// The interface file: the tile's view with the name label at its bottom.
std::vector<std::shared_ptr<ui::View>> buildNib(ui::Responder* owner)
{
    using namespace ui;
    const double W = 320, H = 180;
    auto root = std::make_shared<View>(Rect(0, 0, W, H));
    root->setBackgroundColor(Color::black());
    root->setClipsToBounds(true);

    // For the 320 by 180 root this gives (60, 120). resizeVideoView repeats the formula for other
    // sizes, so the two must change together.
    auto label = std::make_shared<Label>(Rect((W - 200) / 2, H - 60, 200, 50));
    label->setFont(Font::systemFont(15));
    label->setTextColor(nameGrey);
    label->setTextAlignment(TextAlignment::Center);
    root->addSubview(label);

    // The tile keeps a weak reference to the label; the root, as its superview, is what keeps it
    // alive.
    if (auto* tile = dynamic_cast<VideoViewController*>(owner))
        tile->setLblDisplayName(label);
    return { root };
}

} // namespace

void VideoViewController::registerInterfaceFile()
{
    auto& factory = ui::InterfaceFactory::shared();
    if (!factory.hasNib(nibName))
        factory.registerNib(nibName, buildNib);
}

std::shared_ptr<VideoViewController> VideoViewController::initWithViewAndType(
    std::shared_ptr<ui::View> videoView, int32_t type)
{
    auto tile = std::make_shared<VideoViewController>(std::move(videoView), type);
    // The page needs the loaded root view, and loading calls back into viewDidLoad, so this waits
    // until the tile is fully constructed.
    if (type == SVCVideoInfo::kContentVideo)
        tile->makeContentWebView();
    return tile;
}

VideoViewController::VideoViewController(std::shared_ptr<ui::View> videoView, int32_t type)
    : ui::ViewController(nibName)
    , videoView_(std::move(videoView))
    , eVideoType_(type)
{
    // The builder has to be known before the first view() call, which for a content tile follows
    // construction at once.
    registerInterfaceFile();
}

VideoViewController::~VideoViewController() = default;

void VideoViewController::makeContentWebView()
{
    const auto& root = view();
    contentWebView_ = std::make_shared<ui::WebView>(root->bounds());
    contentWebView_->setNavigationDelegate(static_cast<ui::WebNavigationDelegate*>(this));
    contentWebView_->setUIDelegate(static_cast<ui::WebUIDelegate*>(this));
    contentWebView_->setContentMode(ui::ContentMode::ScaleToFill);
    contentWebView_->setMultipleTouchEnabled(true);
    contentWebView_->setAutoresizingMask(ui::Autoresizing::FlexibleSize);
    root->addSubview(contentWebView_);
}

void VideoViewController::viewDidLoad()
{
    videoWidth_ = 320;
    videoHeight_ = 180;
    bManualFullScreen_ = false;
    bWiderVideo_ = true;

    const auto& root = view();
    auto label = lblDisplayName();
    if (label) {
        label->setText("");
        root->addSubview(label);
    }
    // The drawing view goes beneath the label, or the picture would cover the name.
    if (videoView_) {
        if (label)
            root->insertSubviewBelow(videoView_, label.get());
        else
            root->addSubview(videoView_);
    }

    auto doubleTap = std::make_shared<ui::TapGestureRecognizer>();
    doubleTap->setNumberOfTapsRequired(2);
    doubleTap->addTarget(this, &VideoViewController::fullScreenByTap);
    doubleTap->setDelegate(static_cast<ui::GestureRecognizerDelegate*>(this));
    root->addGestureRecognizer(doubleTap);

    if (eVideoType_ == SVCVideoInfo::kRemoteVideo || eVideoType_ == SVCVideoInfo::kContentVideo) {
        videoZoomHandler_ = std::make_shared<VideoZoomHandler>();
        videoZoomHandler_->setup(root, eVideoType_);
    }
}

void VideoViewController::updateWiderVideo()
{
    // Compares the two aspect ratios by cross-multiplying, so a zero height causes no division. A
    // 320 by 180 picture in a 100 by 100 rectangle gives 32000 >= 18000, so it counts as wider;
    // equal ratios do too.
    bWiderVideo_ = videoWidth_ * layoutRect_.height() >= layoutRect_.width() * videoHeight_;
}

void VideoViewController::setViewRect(const ui::Rect& rect)
{
    layoutRect_ = rect;
    updateWiderVideo();
    view()->setFrame(rect);
    if (!view()->isHidden())
        resizeVideoView();
}

void VideoViewController::showVideoWithWidth(double width, double height)
{
    // view() has to come before the size is stored: a first load runs viewDidLoad, which would put
    // 320 by 180 back over the new values.
    view()->setHidden(false);
    videoWidth_ = width;
    videoHeight_ = height;
    updateWiderVideo();
    resizeVideoView();
}

void VideoViewController::showVideo()
{
    view()->setHidden(false);
}

void VideoViewController::hideVideo()
{
    view()->setHidden(true);
    SVCLayoutManager::getInstance()->setIsFullScreen(false);
}

void VideoViewController::setDisplayName(const std::string& name)
{
    if (auto label = lblDisplayName())
        label->setText(name == "(null)" ? std::string() : name);
}

void VideoViewController::setAppearanceWithActive(bool active)
{
    bActiveSpeaker_ = active;
    auto& layer = view()->layer();
    layer.setBorderWidth(2);
    const bool local = eVideoType_ == SVCVideoInfo::kLocalVideo;
    ui::Color name = local ? localCyan : nameGrey;
    // Orange marks an active remote or content tile while it is not full screen. In full screen
    // the name falls back to grey and the border keeps its last colour; the local name is cyan
    // either way.
    if (!isFullScreen()) {
        layer.setBorderColor(ui::Color::lightGray());
        if (!local && bActiveSpeaker_)
            name = activeOrange;
    }
    if (auto label = lblDisplayName())
        label->setTextColor(name);
}

bool VideoViewController::isFullScreen() const
{
    // Sizes alone are compared, not origins, so a layout rectangle as large as the superview
    // counts as full screen too. An unloaded or detached tile is not full screen, and asking does
    // not load it.
    auto* root = viewIfLoaded();
    auto* superview = root ? root->superview() : nullptr;
    return superview && root->frame().size == superview->frame().size;
}

void VideoViewController::resizeVideoView()
{
    const auto& root = view();
    const double W = root->bounds().width(), H = root->bounds().height();
    // A picture without a size has no aspect ratio to keep: its drawing view stays.
    if (videoView_ && videoWidth_ > 0 && videoHeight_ > 0) {
        // The smaller factor wins, so the picture fits both ways. A 320 by 240 picture in an 800
        // by 450 tile has factors 2.5 and 1.875, which gives 600 by 450 at x 100.
        double horizontal = W / videoWidth_;
        // Here the picture may overflow sideways: 320 by 180 in a 320 by 360 tile gets scale 2 and
        // lies 640 wide at x -160, with the root clipping both ends.
        if (SVCLayoutManager::isTallScreen())
            horizontal *= 2;
        double vertical = H / videoHeight_;
        double scale = std::min(horizontal, vertical);
        double width = std::trunc(videoWidth_ * scale), height = std::trunc(videoHeight_ * scale);
        videoView_->setFrame(ui::Rect((W - width) / 2, (H - height) / 2, width, height));
    }
    if (contentWebView_)
        contentWebView_->setFrame(ui::Rect(0, 0, W, H));
    if (auto label = lblDisplayName())
        label->setFrame(ui::Rect((W - 200) / 2, H - 60, 200, 50));
    // Zoom works in full screen; leaving it changes the value, which also resets level and centre.
    if (videoZoomHandler_)
        videoZoomHandler_->setEnabled(isFullScreen());
}

void VideoViewController::startContent(bool isWeb)
{
    if (eVideoType_ != SVCVideoInfo::kContentVideo)
        return;
    if (contentWebView_)
        contentWebView_->setHidden(!isWeb);
    if (videoView_)
        videoView_->setHidden(isWeb);
    if (videoZoomHandler_)
        videoZoomHandler_->setEnabled(isWeb);
}

void VideoViewController::setMiniButtonsHidden(bool hidden)
{
    const auto& root = view();
    for (int tag : { kRemoteMiniButtonTag, kLocalMiniButtonTag })
        if (auto* button = root->viewWithTag(tag))
            button->setHidden(hidden);
}

void VideoViewController::fullScreenByTap(ui::GestureRecognizer&)
{
    auto model = SVCLayoutManager::getInstance();
    if (model->isClosed())
        return;
    if (eVideoType_ == SVCVideoInfo::kRemoteVideo && !model->isSendingContent())
        return;
    const auto& root = view();
    ui::View* superview = root->superview();
    if (!superview)
        return;

    bool nowFullScreen = false;
    // The block captures locals by reference and nowFullScreen is read right after the call, so it
    // must have run by the time animate returns.
    ui::View::animate(0.5, [&] {
        if (isFullScreen()) {
            setMiniButtonsHidden(false);
            root->setFrame(layoutRect_);
            if (eVideoType_ != SVCVideoInfo::kContentVideo)
                if (auto* local = superview->viewWithTag(kLocalTileTag))
                    superview->bringSubviewToFront(local);
            // The bars are raised after the local tile so that they end up above it.
            for (int tag : { kControlCenterTag, kTitleBarTag, kStatisticsTag })
                if (auto* bar = superview->viewWithTag(tag))
                    superview->bringSubviewToFront(bar);
            nowFullScreen = false;
        } else {
            setMiniButtonsHidden(true);
            root->setFrame(ui::Rect(0, 0, superview->frame().width(), superview->frame().height()));
            superview->bringSubviewToFront(root.get());
            nowFullScreen = true;
        }
        if (eVideoType_ == SVCVideoInfo::kRemoteVideo)
            model->setSvcRemoteChannel(this, nowFullScreen, bActiveSpeaker_);
        // Both calls look at isFullScreen, so they follow the frame change.
        resizeVideoView();
        setAppearanceWithActive(bActiveSpeaker_);
    });
    bManualFullScreen_ = !bManualFullScreen_;
    // The layout follows what the tile now is, also after the screen gave it a new
    // rectangle while it was full screen.
    model->setIsFullScreen(nowFullScreen);
}
