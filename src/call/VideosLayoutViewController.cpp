/*
 * Builds the video call screen in code, places its tiles and passes button presses on to the
 * engine. refreshLayoutMode takes a list of streams, finds the tile of each view id and sets
 * frames, names and stacking order; a list of three gets its frames from contentLayout instead.
 * contentLayout picks its table row by which tiles the user has minimised. That choice is stored
 * in the two restore buttons alone: a hidden restore button means its tile is on show. buildView
 * creates the tiles and bars when the view loads, so entry points call view() before using them.
 */
#include "call/VideosLayoutViewController.h"

#include "app/DashBoardViewController.h"
#include "call/MeetingManagementVC.h"
#include "call/SVCLayoutManager.h"
#include "call/SVCVideoInfo.h"
#include "call/VideoViewController.h"
#include "call/audioOnlyViewController.h"
#include "call/popPartListsViewController.h"
#include "components/Conference.h"
#include "components/Contact.h"
#include "components/LoginInfo.h"
#include "components/ParticipantModel.h"
#include "components/PublicUtil.h"
#include "components/QNLogWrapper.h"
#include "controls/KWAlertView.h"
#include "controls/WebImageCache.h"
#include "engine/GlobalManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "server/CloudManager.h"
#include "zrsdk/ZREngineObj.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace {

// Guards recordedScreen. It is not recursive, so code holding it must not call getInstance.
std::mutex instanceMutex;
std::shared_ptr<VideosLayoutViewController> recordedScreen;

const char* const kUpgradeNotification = "CALL_MODE_UPGRADE_REQ";
const char* const kRemoteRefreshNotification = "REMOTE_VIDEO_REFRESH";

std::string frameText(const char* prefix, const ui::Rect& r)
{
    // Text longer than the buffer is cut off and still terminated.
    char text[160];
    std::snprintf(text, sizeof text, "%svideoframe = (%f,%f,%f,%f)", prefix, r.x(), r.y(), r.width(), r.height());
    return text;
}

// A cell of a layout table scaled by the screen view's frame.
ui::Rect scaled(const SVCLayoutManager::Cell& cell, const ui::Rect& frame)
{
    // The origin of the frame is left out because tiles are placed in the screen view's own
    // coordinates. A cell of (0.5, 0, 0.5, 1) in an 800 by 400 frame becomes (400, 0, 400, 400).
    return ui::Rect(cell.x * frame.width(), cell.y * frame.height(), cell.w * frame.width(), cell.h * frame.height());
}

std::shared_ptr<ZREngineObj> engine()
{
    // The button handlers use the result without a null check, so the engine object has to exist
    // before they can run.
    return GlobalManager::shareManager()->zrengiObj();
}

void bringToFront(ui::View& root, ui::View* view)
{
    // viewWithTag may return nothing or a view nested deeper, and reordering makes sense for
    // direct children only; other views are ignored.
    if (view && view->superview() == &root)
        root.bringSubviewToFront(view);
}

} // namespace

std::shared_ptr<VideosLayoutViewController> VideosLayoutViewController::getInstance()
{
    std::lock_guard lock(instanceMutex);
    // Creates the controller without loading its view; buildView runs at the first view() call.
    if (!recordedScreen)
        recordedScreen = std::make_shared<VideosLayoutViewController>();
    return recordedScreen;
}

void VideosLayoutViewController::resetForTesting()
{
    std::lock_guard lock(instanceMutex);
    recordedScreen.reset();
}

VideosLayoutViewController::VideosLayoutViewController() = default;

// The server client and the notification centre hold this screen weakly; it may go after
// them at exit, so it does not reach them here.
VideosLayoutViewController::~VideosLayoutViewController() = default;

void VideosLayoutViewController::viewDidLoad()
{
    // shared_from_this needs the screen to be held by a shared_ptr before its view loads.
    auto self = std::static_pointer_cast<VideosLayoutViewController>(shared_from_this());
    {
        // The screen that loaded last becomes the shared one, even if it was created outside
        // getInstance.
        std::lock_guard lock(instanceMutex);
        recordedScreen = self;
    }
    auto cloud = CloudManager::sharedInstance();
    // Removing first keeps a single registration if the view is loaded again.
    cloud->removeDelegate(this);
    cloud->addDelegate(self);
    SVCLayoutManager::getInstance()->setDelegate(std::static_pointer_cast<SVCLayoutManagerDelegate>(self));

    buildView();

    auto& center = foundation::NotificationCenter::defaultCenter();
    // The observer captures a weak pointer, so a notification that arrives after the screen has
    // gone does nothing.
    std::weak_ptr<VideosLayoutViewController> weak = self;
    center.addObserver(
        kUpgradeNotification, nullptr,
        [weak](const foundation::Notification&) {
            // The engine posts on its own thread; the alert is shown on the main one.
            auto show = [weak] {
                if (auto screen = weak.lock())
                    screen->callModeUpgradeRequest();
            };
            if (foundation::RunLoop::isMainThread())
                show();
            else
                foundation::dispatchMain(show);
        },
        this);
    center.addObserver(
        kRemoteRefreshNotification, nullptr, [](const foundation::Notification&) {}, this);
}

std::shared_ptr<ui::Button> VideosLayoutViewController::makeMiniButton(
    const std::shared_ptr<ui::View>& tileView, int tag)
{
    // The tag and the hidden state belong to the holder, so hiding by tag takes picture and button
    // away together. The returned button is the inner one, for the caller to attach its action;
    // its 50 by 50 touch area is larger than the 30 by 30 picture.
    auto holder = std::make_shared<ui::View>(ui::Rect(0, 0, 50, 50));
    holder->setTag(tag);
    holder->setHidden(true);
    auto picture = std::make_shared<ui::ImageView>(ui::Image::named("btn_mini_video.png"));
    picture->setFrame(ui::Rect(0, 0, 30, 30));
    holder->addSubview(picture);
    auto button = std::make_shared<ui::Button>(ui::Rect(0, 0, 50, 50));
    button->setBackgroundColor(ui::Color::clear());
    holder->addSubview(button);
    tileView->addSubview(holder);
    return button;
}

void VideosLayoutViewController::buildView()
{
    using namespace ui;
    const Rect screen = Screen::main().bounds();
    // W_ is the longer side and S_ the shorter whichever way the device is held, so the screen is
    // laid out as landscape. With a longer side of 812, c_ is 424; the control buttons and restore
    // buttons are placed from it.
    W_ = std::max(screen.width(), screen.height());
    S_ = std::min(screen.width(), screen.height());
    c_ = W_ / 2 + 18;
    // Read once per build: a later change of the setting does not move or reveal the buttons
    // already made.
    controllable_ = foundation::UserDefaults::standard().boolean("controllable");
    auto model = SVCLayoutManager::getInstance();
    const Rect full = model->getFullScreenBounds();

    auto& root = view();
    root->setFrame(Rect(0, 0, W_, S_));

    backgroudImage_ = std::make_shared<ImageView>(screen);
    root->addSubview(backgroudImage_);

    // Subviews are stacked in the order they are added, so content lies at the back, then the
    // remote tile, the local tile and finally the bars.
    contentVideoView_ = VideoViewController::initWithViewAndType(std::make_shared<View>(), SVCVideoInfo::kContentVideo);
    root->addSubview(contentVideoView_->view());
    contentVideoView_->setViewRect(Rect(screen.origin, Size { W_, S_ }));
    // The view is hidden directly because the tile's hideVideo would also tell the layout model
    // that nothing is full screen.
    contentVideoView_->view()->setHidden(true);

    remoteVideoView_ = VideoViewController::initWithViewAndType(std::make_shared<View>(), SVCVideoInfo::kRemoteVideo);
    // The position in this list is the view id of a remote stream, which tileForViewId and
    // getViewIdByView rely on. Reordering the list would send streams to the wrong tiles.
    remotePeopleVideoViewList_ = { remoteVideoView_ };
    root->addSubview(remoteVideoView_->view());
    // Without a size the remote tile shows nothing until a layout gives it a rectangle.
    remoteVideoView_->view()->setFrame(Rect());
    makeMiniButton(remoteVideoView_->view(), kRemoteMiniButtonTag)
        ->addTarget(this, &VideosLayoutViewController::hideRemoteVideo, ControlEvent::TouchUpInside);

    localPeopleVideoView_
        = VideoViewController::initWithViewAndType(std::make_shared<View>(), SVCVideoInfo::kLocalVideo);
    auto& localView = localPeopleVideoView_->view();
    // A tile leaving full screen looks the local tile up by this tag to raise it again.
    localView->setTag(kLocalTileTag);
    root->addSubview(localView);
    makeMiniButton(localView, kLocalMiniButtonTag)
        ->addTarget(this, &VideosLayoutViewController::hideLocalVideo, ControlEvent::TouchUpInside);
    // Hidden before it gets its rectangle, so setViewRect stores and applies the frame but fits no
    // picture yet. initShowPreview does that when it shows the tile.
    localView->setHidden(true);
    localPeopleVideoView_->setViewRect(full);

    // Control bar with the two restore buttons.
    videoControlView_ = std::make_shared<View>(Rect(0, S_ - 78, W_, 75));
    videoControlView_->setTag(kControlBarTag);
    videoControlView_->setBackgroundColor(Color::clear());

    // With c_ at 424 this button starts at 424 and the remote one at 369, side by side.
    // contentLayout moves them once tiles are minimised.
    localVBtnView_ = std::make_shared<View>(Rect(c_, 0, 55, 55));
    localVideImg_ = std::make_shared<ImageView>(Rect(0, 4, 55, 55));
    localVideImg_->setImage(Image::named("img_default.png"));
    // Half the height as radius makes the 55-point square a circle; clipping to bounds is what
    // cuts the picture to it.
    localVideImg_->layer().setCornerRadius(localVideImg_->frame().height() / 2);
    localVideImg_->setContentMode(ContentMode::ScaleAspectFill);
    localVideImg_->setClipsToBounds(true);
    localVBtnView_->addSubview(localVideImg_);
    auto localMax = std::make_shared<ImageView>(Image::named("btn_max_video.png"));
    localMax->setFrame(Rect(30, 0, 30, 30));
    localVBtnView_->addSubview(localMax);
    auto localRestore = std::make_shared<Button>(Rect(0, 0, 60, 55));
    // A shared pointer captured here would form a cycle: the screen owns its view, the view the
    // button and the button this action.
    localRestore->addAction(ControlEvent::TouchUpInside, [this](Control&, const Event*) { showLocalVideo(true); });
    localVBtnView_->addSubview(localRestore);
    localVBtnView_->setHidden(true);

    remoteVBtnView_ = std::make_shared<View>(Rect(c_ - 55, 0, 55, 55));
    auto group = std::make_shared<ImageView>(Image::named("icon_group.png"));
    group->setFrame(Rect(0, 4, 55, 55));
    remoteVBtnView_->addSubview(group);
    auto remoteMax = std::make_shared<ImageView>(Image::named("btn_max_video.png"));
    remoteMax->setFrame(Rect(30, 0, 30, 30));
    remoteVBtnView_->addSubview(remoteMax);
    auto remoteRestore = std::make_shared<Button>(Rect(0, 0, 55, 55));
    remoteRestore->addTarget(this, &VideosLayoutViewController::showRemoteVideo, ControlEvent::TouchUpInside);
    remoteVBtnView_->addSubview(remoteRestore);
    remoteVBtnView_->setHidden(true);

    videoControlView_->addSubview(localVBtnView_);
    videoControlView_->addSubview(remoteVBtnView_);

    videoControlCenterView_ = std::make_shared<View>(Rect(0, S_ / 2 - 27.5, W_, 95));
    videoControlCenterView_->setTag(kControlCenterTag);
    buildControlCentre();

    // Title bar.
    videoTitleView_ = std::make_shared<View>(Rect(0, 0, W_, 65));
    videoTitleView_->setTag(kTitleBarTag);
    videoTitleView_->setBackgroundColor(Color::rgba(0, 0, 0, 0.4));
    callQualityButton_ = std::make_shared<Button>(Rect(18, 6, 55, 55));
    callQualityButton_->setImage(Image::named("image_signal5"));
    fourTaps_ = std::make_shared<TapGestureRecognizer>();
    fourTaps_->setNumberOfTapsRequired(4);
    fourTaps_->addTarget(this, &VideosLayoutViewController::callQualityFourTaps);
    callQualityButton_->addGestureRecognizer(fourTaps_);
    videoTitleView_->addSubview(callQualityButton_);

    popViewBtn_ = std::make_shared<Button>(Rect(W_ - 70, 10, 55, 55));
    popViewBtn_->setImage(Image::named("icon_video_participants.png"));
    // Stands until didFetchMcsPartNumbers delivers a count.
    popViewBtn_->setTitle("1");
    popViewBtn_->setTitleColor(Color::rgb255(84, 168, 240));
    popViewBtn_->addTarget(this, &VideosLayoutViewController::popoverView, ControlEvent::TouchUpInside);
    videoTitleView_->addSubview(popViewBtn_);

    videoTitleLabel_ = std::make_shared<Label>(Rect(W_ / 2 - 150, 0, 300, 55));
    videoTitleLabel_->setFont(Font::named("Arial", 16));
    videoTitleLabel_->setTextColor(Color::whiteColor());
    videoTitleLabel_->setTextAlignment(TextAlignment::Center);
    videoTitleLabel_->setAdjustsFontSizeToFitWidth(true);
    videoTitleView_->addSubview(videoTitleLabel_);

    // The bars come after the tiles, so they start out above them; refreshLayoutMode has to raise
    // them again whenever it brings a tile forward.
    root->addSubview(videoControlView_);
    root->addSubview(videoTitleView_);
    root->addSubview(videoControlCenterView_);
}

void VideosLayoutViewController::buildControlCentre()
{
    using namespace ui;
    const double fontSize = Screen::main().bounds().height() == 667 ? 14 : 16;
    // x of the button and x and width of its label, from c, without and with meeting control.
    struct Place {
        double x, labelX, labelW;
    };
    struct Spec {
        // These are references to the screen's own members, so the loop below fills the members
        // themselves. A null member at this point is expected.
        std::shared_ptr<Button>& button;
        std::shared_ptr<Label>& label;
        const char* image;
        const char* key;
        Place plain, controlled;
        void (VideosLayoutViewController::*action)();
    };
    // Buttons are 105 apart in both arrangements. Without meeting control four of them start at
    // -210, -105, 0 and 105 from c_; with it five start at -262.5, -157.5, -52.5, 52.5 and 157.5.
    // With c_ at 424, the mute button's x is 214 or 161.5. A further button means shifting the
    // whole row.
    const Spec specs[] = {
        { meetingcontrolBtn_, meetingcontrolBtnL_, "icon_meetingcontrol", "video.control.btn.meeting", { 0, 0, 0 },
            { 52.5, 52.5, 75 }, &VideosLayoutViewController::meetingControlAction },
        { muteMicBtn_, muteL_, "icon_mute_off", "video.control.btn.mute", { -210, -210, 75 }, { -262.5, -262.5, 75 },
            &VideosLayoutViewController::muteMic },
        { stopCameraBtn_, cameraL_, "icon_local_video", "video.control.btn.stopVideo", { -105, -115, 85 },
            { -157.5, -157.5, 75 }, &VideosLayoutViewController::stopCamera },
        { switchCamera_, switchCameraL_, "icon_camera", "video.control.btn.switch", { 0, -5, 95 }, { -52.5, -62.5, 95 },
            &VideosLayoutViewController::switchCameraAction },
        { hangupBtn_, hangupL_, "btn_reject", "video.control.btn.handUp", { 105, 105, 75 }, { 157.5, 157.5, 75 },
            &VideosLayoutViewController::hangup },
    };
    for (const auto& spec : specs) {
        const Place& at = controllable_ ? spec.controlled : spec.plain;
        spec.button = std::make_shared<Button>(Rect(c_ + at.x, 0, 75, 75));
        spec.button->setBackgroundImage(Image::named(spec.image));
        spec.button->addTarget(this, spec.action, ControlEvent::TouchUpInside);
        spec.label = std::make_shared<Label>(Rect(c_ + at.labelX, 80, at.labelW, 20));
        spec.label->setTextColor(Color::whiteColor());
        spec.label->setTextAlignment(TextAlignment::Center);
        spec.label->setFont(Font::named("Arial", fontSize));
        spec.label->setText(PublicUtil::multiLanguageString(spec.key));
        videoControlCenterView_->addSubview(spec.button);
        videoControlCenterView_->addSubview(spec.label);
    }
    // The meeting control button is created regardless, so its pointers can be used without a
    // check. Its plain offset of 0 is also that of the camera switch button, so it has to be
    // hidden here.
    if (!controllable_) {
        meetingcontrolBtn_->setHidden(true);
        meetingcontrolBtnL_->setHidden(true);
    }
}

// ---- From the dashboard ----

void VideosLayoutViewController::initConfView(const std::shared_ptr<Conference>& conf, int32_t)
{
    // Keeps the device from dimming or locking during the call.
    ui::Application::shared().setIdleTimerDisabled(true);
    // Loads the view first, because setTitleText writes to a label that buildView creates.
    view();
    conf_ = conf;
    setTitleText(conf ? conf->name() : std::string());
}

void VideosLayoutViewController::setTitleText(const std::string& title)
{
    videoTitleLabel_->setText(title);
    if (auto audio = dashboardAudioScreen()) {
        // Loading the audio screen's view comes before its label is used, as that screen may not
        // have been shown yet.
        audio->view();
        audio->labelCallName()->setText(title);
    }
}

void VideosLayoutViewController::initShowPreview()
{
    view();
    auto model = SVCLayoutManager::getInstance();
    const ui::Rect full = model->getFullScreenBounds();
    // Tile and picture get the same size, so the fit has scale 1 and the preview fills the screen.
    // The rectangle is set while the tile may still be hidden; showVideoWithWidth then reveals and
    // fits it.
    localPeopleVideoView_->setViewRect(ui::Rect(full.origin, ui::Size { W_, S_ }));
    localPeopleVideoView_->showVideoWithWidth(W_, S_);
    localPeopleVideoView_->setDisplayName("");
    localPeopleVideoView_->setAppearanceWithActive(false);
    // The dial's engine set-up runs in this same pass: the buttons read the engine after it.
    std::weak_ptr<VideosLayoutViewController> weak
        = std::static_pointer_cast<VideosLayoutViewController>(shared_from_this());
    foundation::dispatchMain([weak] {
        if (auto screen = weak.lock())
            screen->initVideoControlBar();
    });
    videoControlCenterView_->setHidden(false);
    // The dial-path call's layout starts here; the tiles take double taps from now on.
    model->openLayout();
}

void VideosLayoutViewController::initVideoControlBar()
{
    view();
    auto zr = engine();
    // The buttons start from the engine's own state, not from flags left by an earlier call.
    showMicState(!zr->micEnabled());
    showCameraState(!zr->cameraEnabled());
    // A point-to-point call is titled with the person called, other calls with the conference
    // name, and with neither the title is empty.
    auto callee = pointToPointCallee();
    setTitleText(callee ? callee->name() : (conf_ ? conf_->name() : std::string()));
    // With both restore buttons hidden, currentContentMode reports 0, so a new call starts with
    // both tiles on show.
    localVBtnView_->setHidden(true);
    refreshAvatar();
    remoteVBtnView_->setHidden(true);
    remoteVideoView_->showVideo();
}

void VideosLayoutViewController::refreshAvatar()
{
    auto login = CloudManager::sharedInstance()->currentLoginInfo();
    // The stored image path is relative and is joined to the server's base address. With no login
    // or an empty path, the picture already shown stays.
    if (login && !login->imageURL().empty())
        WebImageCache::setImage(
            *localVideImg_, CloudManager::sharedInstance()->rootUrlBase() + login->imageURL(), "img_default.png");
    localVideImg_->layer().setCornerRadius(localVideImg_->frame().height() / 2);
    localVideImg_->setContentMode(ui::ContentMode::ScaleAspectFill);
    localVideImg_->setClipsToBounds(true);
}

void VideosLayoutViewController::hideVideoBtns()
{
    // Brings the tiles into line with the restore buttons and leaves the buttons themselves as
    // they are: a visible restore button hides its tile.
    view();
    if (localVBtnView_->isHidden())
        localPeopleVideoView_->showVideo();
    else
        localPeopleVideoView_->hideVideo();
    if (remoteVBtnView_->isHidden())
        remoteVideoView_->showVideo();
    else
        remoteVideoView_->hideVideo();
}

void VideosLayoutViewController::restoreBars()
{
    videoTitleView_->setHidden(false);
    videoControlCenterView_->setHidden(false);
    if (localVBtnView_->isHidden())
        localPeopleVideoView_->showVideo();
    else
        localPeopleVideoView_->hideVideo();
    // hideStatistics takes the panel out of the view tree but keeps the object, and bringToFront
    // then ignores it, so a closed panel does not reappear.
    if (mediaStatisticsView_)
        bringToFront(*view(), mediaStatisticsView_.get());
}

void VideosLayoutViewController::hideLocalVideo()
{
    localPeopleVideoView_->hideVideo();
    // Must come before restoreBars and contentLayout. Both read this button: while it was still
    // hidden, restoreBars would show the tile again and contentLayout would choose a row with the
    // local tile in it.
    localVBtnView_->setHidden(false);
    restoreBars();
    contentLayout(SVCLayoutManager::getInstance()->svcVideoList());
}

void VideosLayoutViewController::hideRemoteVideo()
{
    remoteVideoView_->hideVideo();
    // Set before contentLayout, which then sees the remote tile as minimised. With a list of other
    // than three entries the frames stay as they are.
    remoteVBtnView_->setHidden(false);
    contentLayout(SVCLayoutManager::getInstance()->svcVideoList());
}

void VideosLayoutViewController::showLocalVideo(bool fromSender)
{
    view();
    localPeopleVideoView_->showVideo();
    // Hidden before the two calls below for the same reason as in hideLocalVideo: they take the
    // tile's state from it.
    localVBtnView_->setHidden(true);
    if (fromSender)
        restoreBars();
    contentLayout(SVCLayoutManager::getInstance()->svcVideoList());
}

void VideosLayoutViewController::showRemoteVideo()
{
    view();
    remoteVideoView_->showVideo();
    remoteVBtnView_->setHidden(true);
    contentLayout(SVCLayoutManager::getInstance()->svcVideoList());
}

void VideosLayoutViewController::hideButtonBar()
{
    view();
    for (const auto& bar : { videoTitleView_, videoControlView_, videoControlCenterView_ })
        bar->setHidden(true);
}

void VideosLayoutViewController::showButtonBar()
{
    view();
    for (const auto& bar : { videoTitleView_, videoControlView_, videoControlCenterView_ })
        bar->setHidden(false);
}

// ---- Layout ----

std::shared_ptr<VideoViewController> VideosLayoutViewController::tileForViewId(int32_t viewId) const
{
    // The two special ids are tested first; other ids are indexes into the remote list. The test
    // for negative values precedes the cast to size_t, which would turn them into huge indexes.
    // Unknown ids give null, and callers skip them.
    if (viewId == SVCVideoInfo::kLocalViewId)
        return localPeopleVideoView_;
    if (viewId == SVCVideoInfo::kContentViewId)
        return contentVideoView_;
    if (viewId >= 0 && static_cast<size_t>(viewId) < remotePeopleVideoViewList_.size())
        return remotePeopleVideoViewList_[static_cast<size_t>(viewId)];
    return nullptr;
}

// Works in passes: frames and names, then hiding remote tiles that are not listed, then the
// minimise buttons, and last the stacking. In the stacking each view brought forward lands above
// those before it, so the order of those calls decides what covers what.
void VideosLayoutViewController::refreshLayoutMode(
    int32_t mode, const std::vector<std::shared_ptr<SVCVideoInfo>>& views, int32_t activeViewId)
{
    // An empty list leaves the present arrangement untouched.
    if (views.empty()) {
        QNLogWrapper::logInfo("[UI]refreshLayoutMode: viewArray is empty.");
        return;
    }
    auto& root = view();
    const auto& table = SVCLayoutManager::getInstance()->svcLayoutTable();
    ui::View::animate(0.5, [&] {
        for (size_t i = 0; i < views.size(); ++i) {
            const auto& entry = *views[i];
            auto tile = tileForViewId(entry.viewId());
            // Three entries get their frames from contentLayout because it accounts for minimised
            // tiles; for other counts the mode selects the table row and the position in the list
            // its cell.
            if (views.size() == 3) {
                contentLayout(views);
            } else if (tile) {
                // A row has three cells; an entry past them gets an empty frame.
                ui::Rect frame;
                if (mode >= 0 && mode < SVCLayoutManager::kSvcModes && i < 3)
                    frame = scaled(table[static_cast<size_t>(mode)].cells[i], root->frame());
                tile->setViewRect(frame);
                QNLogWrapper::logInfo(frameText("", frame));
            }
            if (tile) {
                // Comes after the frame is set, because the name's colour depends on whether the
                // tile now covers the screen.
                tile->setAppearanceWithActive(entry.viewId() == activeViewId);
                tile->setDisplayName(entry.displayName());
            }
        }

        // A remote tile whose index appears as no entry's view id has no stream to show and is
        // hidden.
        for (size_t index = 0; index < remotePeopleVideoViewList_.size(); ++index) {
            bool listed = false;
            for (const auto& entry : views)
                listed = listed || entry->viewId() == static_cast<int32_t>(index);
            if (!listed)
                remotePeopleVideoViewList_[index]->hideVideo();
        }

        auto* remoteMini = root->viewWithTag(kRemoteMiniButtonTag);
        auto* localMini = root->viewWithTag(kLocalMiniButtonTag);
        // Both minimise buttons start hidden. The remote one returns when content leads the list,
        // the local one when the local stream closes a list of two or more.
        for (auto* mini : { remoteMini, localMini })
            if (mini)
                mini->setHidden(true);

        // Only the first and last entries are examined, so the list must have content at the front
        // and the local stream at the back when they are present.
        if (views.front()->eVideoType() == SVCVideoInfo::kContentVideo) {
            if (remoteMini)
                remoteMini->setHidden(false);
            contentVideoView_->showVideo();
            // The control bar carries the restore buttons, so it goes above the content; the
            // remote tile then goes above the bar, and the local tile above both.
            bringToFront(*root, root->viewWithTag(kControlBarTag));
            bringToFront(*root, remoteVideoView_->view().get());
        } else {
            contentVideoView_->view()->setHidden(true);
            bringToFront(*root, root->viewWithTag(kControlBarTag));
        }

        bringToFront(*root, localPeopleVideoView_->view().get());

        if (views.back()->eVideoType() != SVCVideoInfo::kLocalVideo) {
            localPeopleVideoView_->hideVideo();
        } else {
            // A preview that is the sole entry gets no minimise button, and its visibility is not
            // changed here.
            if (views.size() > 1) {
                if (localMini)
                    localMini->setHidden(false);
                localPeopleVideoView_->showVideo();
            }
            // Also over a preview alone: the hang-up and mute buttons must stay reachable.
            for (int tag : { kTitleBarTag, kControlCenterTag, kStatisticsTag })
                bringToFront(*root, root->viewWithTag(tag));
        }

        // Raised last, so an open participant list stays above tiles and bars. A list whose view
        // has not been loaded is not loaded just for this.
        if (popPartController_ && popPartController_->isViewLoaded())
            bringToFront(*root, popPartController_->view().get());
    });
}

int32_t VideosLayoutViewController::currentContentMode() const
{
    // The result is the row index for contentLayoutTable: 0 shows both tiles, 1 the remote one, 2
    // the local one and 3 neither. Minimising just the local tile, for example, makes its restore
    // button visible and gives 1.
    const bool remoteShown = remoteVBtnView_->isHidden();
    const bool localShown = localVBtnView_->isHidden();
    if (remoteShown && localShown)
        return 0;
    if (remoteShown)
        return 1;
    if (localShown)
        return 2;
    return 3;
}

void VideosLayoutViewController::contentLayout(const std::vector<std::shared_ptr<SVCVideoInfo>>& views)
{
    if (views.size() != 3)
        return;
    const int32_t mode = currentContentMode();
    const ui::Rect full = SVCLayoutManager::getInstance()->getFullScreenBounds();
    // The same reference point as c_, computed from the layout model's bounds: a longer side of
    // 812 gives 424.
    const double c = std::max(full.width(), full.height()) / 2 + 18;
    // Places the restore buttons that are visible in this mode. A single one sits at c; with both,
    // the remote one starts 110 further left, so at c 424 it spans 314 to 369 and a gap of 55
    // remains. In mode 0 both are hidden and nothing moves.
    switch (mode) {
    case 1:
        localVBtnView_->setFrame(ui::Rect(c, 0, 55, 55));
        break;
    case 2:
        remoteVBtnView_->setFrame(ui::Rect(c, 0, 55, 55));
        break;
    case 3:
        localVBtnView_->setFrame(ui::Rect(c, 0, 55, 55));
        remoteVBtnView_->setFrame(ui::Rect(c - 110, 0, 55, 55));
        break;
    default:
        break;
    }
    const auto& row = SVCLayoutManager::getInstance()->contentLayoutTable()[static_cast<size_t>(mode)];
    const ui::Rect frame = view()->frame();
    for (size_t i = 0; i < views.size(); ++i) {
        auto tile = tileForViewId(views[i]->viewId());
        if (!tile)
            continue;
        // Cells are matched by position in the list, not by kind of stream, so the order of the
        // three entries decides who gets which cell.
        const ui::Rect rect = scaled(row.cells[i], frame);
        tile->setViewRect(rect);
        QNLogWrapper::logInfo(frameText(("view" + std::to_string(i + 1) + " ").c_str(), rect));
    }
}

void VideosLayoutViewController::startContent(bool isWeb)
{
    contentVideoView_->startContent(isWeb);
}

void VideosLayoutViewController::showVideoView(const std::shared_ptr<SVCVideoInfo>& info)
{
    // An id of -1 is turned away before the lookup, so such an entry changes no tile.
    if (!info || info->viewId() == -1)
        return;
    if (auto tile = tileForViewId(info->viewId())) {
        // A width or height of zero still shows the tile, but the drawing view keeps its previous
        // frame.
        tile->showVideoWithWidth(info->width(), info->height());
        tile->setDisplayName(info->displayName());
    }
}

void VideosLayoutViewController::prepareForNewCall()
{
    for (const auto& tile : remotePeopleVideoViewList_)
        tile->showVideo();
    auto& root = view();
    // The screen is raised among its siblings; without a parent there is nothing to reorder.
    if (auto* parent = root->superview())
        parent->bringSubviewToFront(root.get());
}

void VideosLayoutViewController::prepareForCallEnd()
{
    // The tiles are hidden and the screen goes behind its siblings, but nothing is torn down:
    // prepareForNewCall brings the same objects back.
    contentVideoView_->hideVideo();
    localPeopleVideoView_->hideVideo();
    for (const auto& tile : remotePeopleVideoViewList_)
        tile->hideVideo();
    auto& root = view();
    if (auto* parent = root->superview())
        parent->sendSubviewToBack(root.get());
}

int32_t VideosLayoutViewController::getViewIdByView(const VideoViewController* tile)
{
    for (size_t i = 0; i < remotePeopleVideoViewList_.size(); ++i)
        if (remotePeopleVideoViewList_[i].get() == tile)
            return static_cast<int32_t>(i);
    // Local and content tiles also end here, since only remote tiles are searched; this is not a
    // full inverse of tileForViewId.
    return -1;
}

// ---- Participants ----

void VideosLayoutViewController::popoverView()
{
    // A number of 0 means there is no meeting to ask about. The request is asynchronous, and the
    // pop-up opens in didFetchMcsParticipant, not here.
    if (!conf_ || conf_->numericId() == 0)
        return;
    CloudManager::sharedInstance()->asyncFetchMcsParticipants(std::to_string(conf_->numericId()), true);
}

void VideosLayoutViewController::didFetchMcsParticipant(const ModelsOrNone<ParticipantModel>& participants)
{
    // A failed request and an empty list are treated alike: the pop-up is not opened.
    if (!participants || participants->empty())
        return;
    auto& root = view();
    // Created at the first usable answer and kept; later answers unhide the same pop-up.
    if (!popPartController_) {
        popPartController_ = std::make_shared<popPartListsViewController>();
        popPartController_->view()->setFrame(ui::Rect(0, 0, root->frame().width(), root->frame().height()));
        root->addSubview(popPartController_->view());
    }
    fillParticipantPopUp(popPartController_, *participants, true);
    popPartController_->view()->setHidden(false);
    bringToFront(*root, popPartController_->view().get());
}

void VideosLayoutViewController::didFetchMcsPartNumbers(const ModelsOrNone<ParticipantModel>& participants)
{
    // No list is a failed request, not an empty meeting: the count shown stays.
    if (!participants)
        return;
    // A count can arrive before the screen has been shown, so the view is loaded before the button
    // is used.
    view();
    const auto& list = *participants;
    const std::string count = std::to_string(list.size());
    popViewBtn_->setTitle(count);
    if (popPartController_)
        fillParticipantPopUp(popPartController_, list, true);
    if (auto audio = dashboardAudioScreen())
        forwardPartNumbersToAudioScreen(
            audio, count, list, foundation::UserDefaults::standard().boolean("controllable"));
}

// ---- Controls ----

void VideosLayoutViewController::showMicState(bool muted)
{
    isMicMute_ = muted;
    // The text names what the next press will do, not the present state: a muted microphone offers
    // to unmute.
    muteL_->setText(PublicUtil::multiLanguageString(muted ? "video.control.btn.unmute" : "video.control.btn.mute"));
    muteMicBtn_->setBackgroundImage(ui::Image::named(muted ? "icon_mute_off" : "icon_mute_on"));
}

void VideosLayoutViewController::showCameraState(bool stopped)
{
    isStopCamera_ = stopped;
    // With the camera stopped there is no running camera to switch, so that button is disabled
    // until it starts again.
    switchCamera_->setEnabled(!stopped);
    cameraL_->setText(
        PublicUtil::multiLanguageString(stopped ? "video.control.btn.startVideo" : "video.control.btn.stopVideo"));
    stopCameraBtn_->setBackgroundImage(ui::Image::named(stopped ? "icon_local_mute" : "icon_local_video"));
}

void VideosLayoutViewController::muteMic()
{
    auto zr = engine();
    zr->enableMic(!zr->micEnabled());
    // Reads the engine again instead of assuming the switch worked, so the button shows what the
    // microphone really is. stopCamera does the same for the camera.
    showMicState(!zr->micEnabled());
}

void VideosLayoutViewController::stopCamera()
{
    auto zr = engine();
    zr->enableCamera(!zr->cameraEnabled());
    showCameraState(!zr->cameraEnabled());
}

void VideosLayoutViewController::switchCameraAction()
{
    engine()->switchCamera();
}

void VideosLayoutViewController::hangup()
{
    // The call ends in the engine, not only on screen: a call left running would keep the
    // microphone and camera live behind the dashboard.
    engine()->hangUp();
    // The counterpart of openLayout in initShowPreview; it precedes the closing of the view so
    // that the tiles no longer respond to double taps while the screen goes away.
    SVCLayoutManager::getInstance()->closeLayout();
    closeDashboardVideoView();
    ui::Application::shared().setStatusBarHidden(false);
    showDashboard();
    refreshMeetingsList();
}

void VideosLayoutViewController::meetingControlAction()
{
    auto& root = view();
    // The page is created at the first press; later presses unhide it and bring it to the front.
    if (!meetingManageView_) {
        meetingManageView_ = std::make_shared<MeetingManagementVC>();
        auto& page = meetingManageView_->view();
        const ui::Rect full = SVCLayoutManager::getInstance()->getFullScreenBounds();
        page->setFrame(ui::Rect(full.origin, ui::Size { W_, S_ }));
        page->setBackgroundColor(ui::Color::black());
        root->addSubview(page);
        placeMeetingPage(meetingPageWebFrame(), meetingPageBackFrame());
    }
    meetingManageView_->view()->setHidden(false);
    auto login = CloudManager::sharedInstance()->currentLoginInfo();
    // The meeting's own number: on a point-to-point call the title holds a person's name.
    std::string number
        = conf_ && conf_->numericId() != 0 ? std::to_string(conf_->numericId()) : videoTitleLabel_->text();
    loadMeetingPage(login ? login->server() : std::string(), number, login ? login->token() : std::string());
    bringToFront(*root, meetingManageView_->view().get());
}

ui::Rect VideosLayoutViewController::meetingPageWebFrame() const
{
    if (SVCLayoutManager::isTallScreen())
        return ui::Rect(40, 0, W_ - 80, S_);
    return ui::Rect(0, 0, W_, S_);
}

ui::Rect VideosLayoutViewController::meetingPageBackFrame() const
{
    // Uses the loaded view's width if there is one, without forcing a load. The 40-point button
    // ends 10 points inside the page's right edge in both cases: at a width of 812 on a tall
    // screen it spans 722 to 762, and the page ends at 772.
    const double width = viewIfLoaded() ? viewIfLoaded()->frame().width() : W_;
    return ui::Rect(width - (SVCLayoutManager::isTallScreen() ? 90 : 50), 0, 40, 40);
}

void VideosLayoutViewController::callModeUpgradeRequest()
{
    // Both buttons only close the alert: the call stays as it is.
    upgradeAlert_ = KWAlertView::showAlertWithTitle(std::nullopt, std::string("  远端请求升级为视频通话，同意吗？"),
        std::string("拒绝"), KWAlertView::Texts(std::vector<std::string> { "同意" }), std::string("left"),
        [](bool, int64_t) {});
}

// ---- Statistics ----

void VideosLayoutViewController::callQualityFourTaps()
{
    if (!bShowStatistics_)
        showStatistics();
    // After the first four taps a single tap is enough to reopen the panel. The flag stops later
    // four-tap gestures from adding the same target again, and it is not reset when the panel
    // closes.
    if (!callQualityOneTap_) {
        callQualityOneTap_ = true;
        callQualityButton_->addTarget(
            this, &VideosLayoutViewController::callQualityTapped, ui::ControlEvent::TouchUpInside);
    }
}

void VideosLayoutViewController::callQualityTapped()
{
    if (!bShowStatistics_)
        showStatistics();
}

void VideosLayoutViewController::showStatistics()
{
    if (bShowStatistics_)
        return;
    auto& root = view();
    // The panel is made once and reused. Its tag lets the tiles and refreshLayoutMode find it and
    // raise it with the bars.
    if (!mediaStatisticsView_) {
        mediaStatisticsView_ = makeStatisticsPanel();
        mediaStatisticsView_->setTag(kStatisticsTag);
    }
    // On other than tall screens the panel follows the current bounds at each opening; on a tall
    // one it keeps the frame it was created with.
    if (!SVCLayoutManager::isTallScreen())
        mediaStatisticsView_->setFrame(root->bounds());
    root->addSubview(mediaStatisticsView_);
    bShowStatistics_ = true;
}

void VideosLayoutViewController::hideStatistics()
{
    if (!bShowStatistics_)
        return;
    // Taking the panel out of the tree also means a lookup by its tag finds nothing, so restacking
    // passes it over. The member keeps it for the next opening.
    mediaStatisticsView_->removeFromSuperview();
    bShowStatistics_ = false;
}

// ---- Where this screen meets the others ----

std::shared_ptr<Contact> VideosLayoutViewController::pointToPointCallee() const
{
    auto dashboard = DashBoardViewController::getInstance();
    // Null without a dashboard or a called person, which makes the title fall back to the
    // conference name.
    return dashboard ? dashboard->p2pCalledPerson() : nullptr;
}

std::shared_ptr<audioOnlyViewController> VideosLayoutViewController::dashboardAudioScreen() const
{
    auto dashboard = DashBoardViewController::getInstance();
    return dashboard ? dashboard->audioOnlyViewController() : nullptr;
}

void VideosLayoutViewController::closeDashboardVideoView()
{
    // With a dashboard, closing is left to it entirely; the steps below stand in for it when the
    // screen runs alone.
    if (auto dashboard = DashBoardViewController::getInstance()) {
        dashboard->closeVideoView();
        return;
    }
    // No dashboard (a screen on its own): its window closes the same way.
    ui::Application::shared().setIdleTimerDisabled(false);
    // The delayed step holds the view weakly, so it neither prolongs its life nor acts once it is
    // gone. The window is looked up when the 0.3 seconds have passed, since the view may have been
    // moved or detached by then.
    std::weak_ptr<ui::View> weak = view();
    foundation::dispatchMainAfter(0.3, [weak] {
        if (auto root = weak.lock())
            if (auto* window = root->window())
                window->setHidden(true);
    });
}

void VideosLayoutViewController::showDashboard()
{
    // Unhides a dashboard view that is already loaded; it does not load one just to show it.
    if (auto dashboard = DashBoardViewController::getInstance())
        if (auto* root = dashboard->viewIfLoaded())
            root->setHidden(false);
}

void VideosLayoutViewController::refreshMeetingsList() { }

void VideosLayoutViewController::fillParticipantPopUp(
    const std::shared_ptr<popPartListsViewController>&, const std::vector<std::shared_ptr<ParticipantModel>>&, bool)
{
}

void VideosLayoutViewController::forwardPartNumbersToAudioScreen(const std::shared_ptr<audioOnlyViewController>&,
    const std::string&, const std::vector<std::shared_ptr<ParticipantModel>>&, bool)
{
}

void VideosLayoutViewController::placeMeetingPage(const ui::Rect&, const ui::Rect&) { }

void VideosLayoutViewController::loadMeetingPage(const std::string&, const std::string&, const std::string&) { }

std::shared_ptr<ui::View> VideosLayoutViewController::makeStatisticsPanel()
{
    // Sized to the screen view at the time of creation, which on a tall screen stays the panel's
    // size. The black is 60 percent opaque, so the call remains visible behind it.
    auto panel = std::make_shared<ui::View>(view()->bounds());
    panel->setBackgroundColor(ui::Color::rgba(0, 0, 0, 0.6));
    return panel;
}
