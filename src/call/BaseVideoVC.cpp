/*
 * Lays out the video call screen: the remote, whiteboard and local panes at the back, the control
 * bar and top bar over them, and round buttons that bring a hidden pane back. Whether a pane is
 * full screen or a thumbnail is not stored in a flag; it is read from its frame height against
 * PipGeometry, so the frames themselves are shared state. Hiding and showing panes arrives by
 * notification, and a connected call arrives as "videoConferenceSuccess", which leads to
 * timeTotal() and restarts the clock. The control buttons act on the engine and then show the
 * state it reports.
 */
#include "call/BaseVideoVC.h"

#include "call/CallControlLook.h"
#include "call/LocalVC.h"
#include "call/MainQueueObserver.h"
#include "call/MeetingManagementVC.h"
#include "call/RemoteVC.h"
#include "call/SignalViewController.h"
#include "call/VideoFunsView.h"
#include "call/VideoPane.h"
#include "call/VideoTopView.h"
#include "call/WhiteBoardVC.h"
#include "call/whiteboard/WhiteManagerVC.h"
#include "call/whiteboard/WhiteboardViewController.h"
#include "call/popPartListsViewController.h"
#include "components/FileTools.h"
#include "components/Helper.h"
#include "components/LoginInfo.h"
#include "components/ZRUtils.h"
#include "engine/GlobalManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/Label.h"
#include "server/CloudManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Application.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Touch.h"
#include "platform/ui/WebView.h"
#include "zrsdk/ZRDevice.h"
#include "zrsdk/ZREngineObj.h"

namespace {

constexpr double kMove = 0.5;
constexpr double kWhiteboardGrow = 0.3;

// The whiteboard window to a thumbnail frame, its page and web view centred in it.
void moveWhiteboard(ui::View& window, WhiteboardViewController* page, const ui::Rect& frame)
{
    // Window, page and web view change in one animation block so that they move together. The
    // inner frame starts at 0, 0 because it is relative to the window: a window at 500, 300 sized
    // 160 by 90 gives a page at 0, 0 of the same size. Without a page the window moves alone.
    ui::View::animate(kMove, [&] {
        window.setFrame(frame);
        if (!page)
            return;
        const ui::Rect inner(0, 0, frame.width(), frame.height());
        page->view()->setFrame(inner);
        page->wbWebView()->setFrame(inner);
    });
}

// Starts hidden and without a size; layoutRestoreButtons() gives it its frame. The right-hand
// picture has no image yet because hiddenLocalView() picks it each time.
std::shared_ptr<ui::ImageView> sideView(const char* image)
{
    auto view = std::make_shared<ui::ImageView>(ui::Rect());
    if (image)
        view->setImage(ui::Image::named(image));
    view->setHidden(true);
    return view;
}

// A pane's view takes `frame`, its content view following at once.
void movePane(ui::ViewController& pane, const std::shared_ptr<ui::View>& content, ui::Rect frame,
    bool toScreen = false, double duration = kMove)
{
    // The block holds its arguments by reference, so it relies on animate() running it before
    // returning, as UIKit does. The end frame is thus set at once and only its display is
    // animated, which lets later height tests see the new state straight away.
    ui::View::animate(duration, [&] {
        pane.view()->setFrame(frame);
        pinContent(*pane.view(), *content, toScreen);
    });
}

// Panes lie beneath the bars: each above the one installed before it.
void stackPane(ui::View& root, const std::shared_ptr<ui::View>& pane, ui::ViewController* below)
{
    // A pane whose lower neighbour is not on this screen goes to the very back instead. Either way
    // it ends up under the bars, which were added on top.
    if (below && below->view()->superview() == &root)
        root.insertSubviewAbove(pane, below->view().get());
    else
        root.insertSubview(pane, 0);
}

template <class Pane>
void addDoubleTap(const std::shared_ptr<Pane>& pane, BaseVideoVC* screen, void (BaseVideoVC::*action)())
{
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->setNumberOfTapsRequired(2);
    // The recognizer keeps a plain pointer to the screen, so the pane must not receive taps after
    // the screen is gone.
    tap->addTarget([screen, action](ui::GestureRecognizer&) { (screen->*action)(); });
    pane->contenView()->addGestureRecognizer(tap);
}

} // namespace

// The bars and side pictures are made here and not in viewDidLoad(), so they can be reached and
// filled before the view loads.
BaseVideoVC::BaseVideoVC()
    : leftImgView_(sideView("icon_group.png"))
    , leftIconImg_(sideView("btn_max_video.png"))
    , rightImgView_(sideView(nullptr))
    , rightIconImg_(sideView("btn_max_video.png"))
    , videoTopView_(VideoTopView::create())
    , videoFunsView_(VideoFunsView::create())
{
}

// The notification handlers hold a plain this, so they must be removed before the object goes; a
// later post would otherwise call into freed memory.
BaseVideoVC::~BaseVideoVC() { foundation::NotificationCenter::defaultCenter().removeObserver(this); }

void BaseVideoVC::viewDidLoad()
{
    view()->setBackgroundColor(ui::Color::black());
    view()->setAccessibilityIdentifier("videoCall");
    // Held weakly so that the registration neither keeps the screen alive nor calls it after its
    // end.
    std::weak_ptr<BaseVideoVC> weak = std::static_pointer_cast<BaseVideoVC>(sharedController());
    MainQueueObserver::add("videoConferenceSuccess", this, [weak] {
        if (auto self = weak.lock())
            self->timeTotal();
    });
    seconds_ = 0;

    // The control bar starts hidden and the first tap on the screen brings it up through
    // showVideoFuns().
    videoFunsView_->setHidden(true);
    videoFunsView_->meetingBtn()->setHidden(true);
    videoFunsView_->meetingLbl()->setHidden(true);
    view()->addSubview(videoFunsView_);
    videoTopView_->setBackgroundColor(ui::Color::rgb255(0, 0, 0, 0.5));
    view()->addSubview(videoTopView_);

    auto& top = *videoTopView_;
    top.netLbl()->setUserInteractionEnabled(true);
    auto signalTaps = std::make_shared<ui::TapGestureRecognizer>();
    signalTaps->setNumberOfTapsRequired(4);
    signalTaps->addTarget(this, &BaseVideoVC::showSignal);
    top.netLbl()->addGestureRecognizer(signalTaps);
    top.numBtn()->addTarget(this, &BaseVideoVC::showNumPeople, ui::ControlEvent::TouchUpInside);

    auto barsTap = std::make_shared<ui::TapGestureRecognizer>();
    barsTap->addTarget(this, &BaseVideoVC::showVideoFuns);
    // The delegate call lets this tap skip touches on the top bar, the side pictures and the
    // participant list. Without it, pressing one of those would also toggle the bars.
    barsTap->setDelegate(static_cast<ui::GestureRecognizerDelegate*>(this));
    view()->addGestureRecognizer(barsTap);

    auto& funs = *videoFunsView_;
    funs.vorceBtn()->addTarget(this, &BaseVideoVC::clickVorceBtn, ui::ControlEvent::TouchUpInside);
    funs.stopVideoBtn()->addTarget(this, &BaseVideoVC::clickStopVideoBtn, ui::ControlEvent::TouchUpInside);
    funs.switchCamBtn()->addTarget(this, &BaseVideoVC::clickSwitchCamBtn, ui::ControlEvent::TouchUpInside);
    funs.closeBtn()->addTarget(this, &BaseVideoVC::clickCloseBtn, ui::ControlEvent::TouchUpInside);
    funs.meetingBtn()->addTarget(this, &BaseVideoVC::clickMeetingBtn, ui::ControlEvent::TouchUpInside);

    const std::pair<const std::shared_ptr<ui::ImageView>*, void (BaseVideoVC::*)()> restores[] = {
        { &leftImgView_, &BaseVideoVC::hiddenLeftBtn },
        { &rightImgView_, &BaseVideoVC::hiddenRightBtn },
    };
    // A gesture recognizer belongs to one view, so each side gets its own. Only the large picture
    // has the tap; the small icon has none.
    for (const auto& [side, action] : restores) {
        auto tap = std::make_shared<ui::TapGestureRecognizer>();
        tap->addTarget(this, action);
        (*side)->addGestureRecognizer(tap);
    }
    // Image views ignore touches by default in UIKit, hence the switch. In this order each icon is
    // added after its picture and lies over it.
    for (const auto& side : { leftImgView_, leftIconImg_, rightImgView_, rightIconImg_ }) {
        side->setUserInteractionEnabled(true);
        view()->addSubview(side);
    }

    // The count stays hidden until updatePeopleCount() has a number to show.
    top.numLbl()->setText("");
    top.numLbl()->setHidden(true);
    top.numBtn()->setHidden(true);

    auto& centre = foundation::NotificationCenter::defaultCenter();
    const std::pair<const char*, void (BaseVideoVC::*)()> handlers[] = {
        { "hiddenRemoteView", &BaseVideoVC::hiddenRemoteView },
        { "hiddenLocalView", &BaseVideoVC::hiddenLocalView },
        { "showRemoteView", &BaseVideoVC::showRemoteView },
        { "showLocalView", &BaseVideoVC::showLocalView },
    };
    // The handler is copied into the lambda by name, as a structured binding cannot be captured
    // directly in every language version. The last argument marks the registration as this
    // object's, which is what the destructor removes.
    for (const auto& [name, handler] : handlers)
        centre.addObserver(name, nullptr, [this, handler = handler](auto&&...) { (this->*handler)(); }, this);
    // The statistics panel, opened by four taps on the signal picture (wired above).
    signalvc_ = SignalViewController::makeOverlay(*view(), true);
    layoutBars();
    layoutRestoreButtons();
}

void BaseVideoVC::viewDidLayoutSubviews()
{
    layoutBars();
    layoutRestoreButtons();
}

// The control bar keeps the size the call manager gives it, centred 20 points below the
// screen's centre; the top bar sits on or just above the top edge.
void BaseVideoVC::layoutBars()
{
    const ui::Rect bounds = view()->bounds();
    const ui::Rect screen = ui::Screen::main().bounds();
    const ui::Size bar = videoFunsView_->frame().size;
    // The 20 points are added to the centre, not to the top edge: in bounds of 800 by 400, a bar
    // of 300 by 100 lands at x 250 and y 170.
    videoFunsView_->setFrame(ui::Rect(bounds.midX() - bar.width / 2, bounds.midY() + 20 - bar.height / 2,
        bar.width, bar.height));
    // Until the first tap the top bar is as wide as the screen's longer side, and afterwards as
    // wide as the current width. On a 414 by 736 screen that is 736 first, starting at x -161, and
    // then 414 from x 0.
    const double width = barsFlipped_ ? screen.width() : std::max(screen.width(), screen.height());
    const double height = 60;
    // A hidden top bar is not removed but moved up by its own height, to y -60.
    videoTopView_->setFrame(ui::Rect(bounds.midX() - width / 2, topBarShown_ ? 0 : -height, width, height));
}

void BaseVideoVC::layoutRestoreButtons()
{
    const ui::Rect bounds = view()->bounds();
    const ui::Rect screen = ui::Screen::main().bounds();
    // The diameter follows the shorter side so that it is the same in both orientations. A shorter
    // side of 400 gives 60 points, or 48 on an iPad.
    const double d = std::min(screen.width(), screen.height()) * (Helper::getIsIpad() ? 0.12 : 0.15);
    const double y = bounds.maxY() - 30 - d;
    const std::pair<ui::ImageView*, ui::ImageView*> sides[] = {
        { leftImgView_.get(), leftIconImg_.get() },
        { rightImgView_.get(), rightIconImg_.get() },
    };
    for (int i = 0; i < 2; ++i) {
        // The two circles stand either side of the middle with 40 points between them: at a
        // diameter of 60 their centres are 50 points left and right.
        const double centreX = bounds.midX() + (i == 0 ? -1 : 1) * (d / 2 + 20);
        auto& [button, icon] = sides[i];
        button->setFrame(ui::Rect(centreX - d / 2, y, d, d));
        button->layer().setCornerRadius(d / 2);
        button->setClipsToBounds(true);
        // The icon's centre lies 0.35 d right of and above the circle's centre, about 0.495 d away
        // and so almost on the rim. At a diameter of 60 it is 18 points wide and 21 points off
        // each way. It is a sibling of the button, because a child would be cut off by the
        // button's clipping.
        const double side = 0.3 * d;
        icon->setFrame(ui::Rect(centreX + 0.35 * d - side / 2, y + d / 2 - 0.35 * d - side / 2, side, side));
    }
}

// Replaces the stored pane; a null one only clears the pointer and touches no view. The remote
// pane goes to the very back, so it is best set first: the whiteboard and local panes place
// themselves relative to it.
void BaseVideoVC::setRemotevc(std::shared_ptr<RemoteVC> pane)
{
    remotevc_ = std::move(pane);
    if (!remotevc_)
        return;
    const auto g = PipGeometry::ofScreen();
    view()->insertSubview(remotevc_->view(), 0);
    remotevc_->view()->setFrame(g.full());
    pinContent(*remotevc_->view(), *remotevc_->contenView());
    addDoubleTap(remotevc_, this, &BaseVideoVC::remoteDoubleTap);
}

void BaseVideoVC::setWhiteBoardvc(std::shared_ptr<WhiteBoardVC> pane)
{
    whiteBoardvc_ = std::move(pane);
    if (!whiteBoardvc_)
        return;
    const auto g = PipGeometry::ofScreen();
    auto& v = whiteBoardvc_->view();
    // The content view is added only if it is not there yet, so a pane that has already built
    // itself keeps its own order of subviews.
    if (whiteBoardvc_->contenView()->superview() != v.get())
        v->addSubview(whiteBoardvc_->contenView());
    v->setFrame(g.full());
    pinContent(*v, *whiteBoardvc_->contenView());
    // Installed at full size but hidden. Its visibility matters elsewhere too: several methods
    // move the remote pane to a thumbnail only while the whiteboard shows.
    v->setHidden(true);
    stackPane(*view(), v, remotevc_.get());
}

void BaseVideoVC::setLocalvc(std::shared_ptr<LocalVC> pane)
{
    localvc_ = std::move(pane);
    if (!localvc_)
        return;
    const auto g = PipGeometry::ofScreen();
    // Goes above the whiteboard pane if there is one, else above the remote pane. The cast gives
    // both branches the same pointer type.
    stackPane(*view(), localvc_->view(), whiteBoardvc_ ? static_cast<ui::ViewController*>(whiteBoardvc_.get()) : remotevc_.get());
    localvc_->view()->setFrame(g.slot());
    pinContent(*localvc_->view(), *localvc_->contenView());
    addDoubleTap(localvc_, this, &BaseVideoVC::localDoubleTapAction);
}

// Made on first use and kept. Code that only wants to know whether the list exists, such as the
// touch filter, tests the member instead so as not to create it.
std::shared_ptr<popPartListsViewController> BaseVideoVC::popPartController()
{
    if (!popPartController_)
        popPartController_ = std::make_shared<popPartListsViewController>();
    return popPartController_;
}

std::shared_ptr<MeetingManagementVC> BaseVideoVC::meetingManagementVC()
{
    if (!meetingManagementVC_)
        meetingManagementVC_ = std::make_shared<MeetingManagementVC>();
    return meetingManagementVC_;
}

// The control bar is toggled first and the top bar copies its new state, so the two are always
// shown or hidden together after a tap.
void BaseVideoVC::showVideoFuns()
{
    videoFunsView_->setHidden(!videoFunsView_->isHidden());
    // Both bars come forward because panes may have been raised since. The top bar goes last and
    // ends up in front.
    view()->bringSubviewToFront(videoFunsView_.get());
    view()->bringSubviewToFront(videoTopView_.get());
    // Set on the first tap and left set, so that layoutBars() uses the current screen width from
    // then on.
    barsFlipped_ = true;
    topBarShown_ = !videoFunsView_->isHidden();
    layoutBars();
}

bool BaseVideoVC::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch)
{
    // A touch without a view is let through, so it toggles the bars.
    auto touched = touch.view();
    if (!touched)
        return true;
    std::vector<const ui::View*> excluded = { videoTopView_.get(), leftImgView_.get(), rightImgView_.get() };
    // The list's view is used only if already loaded, since asking for it would load it during a
    // touch.
    if (popPartController_ && popPartController_->isViewLoaded())
        excluded.push_back(popPartController_->view().get());
    // The whiteboard page's touch guard joins these with the page.
    for (const auto* view : excluded)
        if (touched->isDescendantOf(view))
            return false;
    return true;
}

void BaseVideoVC::clickVorceBtn()
{
    std::weak_ptr<BaseVideoVC> weak = std::static_pointer_cast<BaseVideoVC>(sharedController());
    // After the touch handling ends, as the platform's queue would run it.
    foundation::dispatchMain([weak] {
        auto self = weak.lock();
        if (!self)
            return;
        auto engine = GlobalManager::shareManager()->zrengiObj();
        // The state is read from the engine again after the change, so the button shows what the
        // engine reports and not what was asked for. The same holds for the camera below.
        engine->enableMic(!engine->micEnabled());
        CallControlLook::showMic(*self->videoFunsView_->vorceLbl(), *self->videoFunsView_->vorceBtn(),
            engine->micEnabled());
    });
}

void BaseVideoVC::clickStopVideoBtn()
{
    auto engine = GlobalManager::shareManager()->zrengiObj();
    engine->enableCamera(!engine->cameraEnabled());
    CallControlLook::showCamera(
        *videoFunsView_->stopVideoLbl(), *videoFunsView_->stopVideoBtn(), engine->cameraEnabled());
}

void BaseVideoVC::clickSwitchCamBtn()
{
    auto engine = GlobalManager::shareManager()->zrengiObj();
    engine->switchCamera();
    // Asked after the switch so that it is the new camera. A missing device, or a name without the
    // marker text, counts as not being the front camera.
    auto camera = engine->getDevice(ZRDevice::kCamera);
    const bool front = camera && camera->name().find("in_video:0") != std::string::npos;
    int32_t rotation = 0;
    // The two landscape directions are mirror images: turned left, the front camera needs 180 and
    // the other 0; turned right, it is the reverse. In other orientations the method returns and
    // the engine keeps its earlier rotation.
    switch (ui::Application::shared().statusBarOrientation()) {
    case ui::InterfaceOrientation::LandscapeLeft:
        rotation = front ? 180 : 0;
        break;
    case ui::InterfaceOrientation::LandscapeRight:
        rotation = front ? 0 : 180;
        break;
    default:
        return;
    }
    engine->setDeviceRotation(rotation);
}

// Only asks the engine to hang up; the screen is not closed here.
void BaseVideoVC::clickCloseBtn() { GlobalManager::shareManager()->zrengiObj()->hangUp(); }

// Despite its name, this tap brings the remote pane back. It posts the notification instead of
// calling showRemoteView() directly, so other observers of that name hear it too.
void BaseVideoVC::hiddenLeftBtn() { foundation::NotificationCenter::defaultCenter().post("showRemoteView"); }

void BaseVideoVC::hiddenRightBtn() { foundation::NotificationCenter::defaultCenter().post("showLocalView"); }

// The number is taken from the text of the top bar's label, so queries depend on that label having
// been filled.
std::string BaseVideoVC::meetingNumber() const
{
    return ParticipantQuery::meetingNumber(videoTopView_->confLbl()->text());
}

void BaseVideoVC::showNumPeople()
{
    // Accounts on "KSV" servers get no list. Without login information the query goes ahead.
    const auto account = CloudManager::sharedInstance()->currentLoginInfo();
    if (account && account->appServerType() == "KSV")
        return;
    std::weak_ptr<BaseVideoVC> weak = std::static_pointer_cast<BaseVideoVC>(sharedController());
    ParticipantQuery::fetch(meetingNumber(), [weak](const Participants& list) {
        if (auto self = weak.lock())
            self->didFetchMcsParticipant(list);
    });
}

// No answer and an empty list are treated alike: nothing opens, and a list already on screen stays
// as it is.
void BaseVideoVC::didFetchMcsParticipant(const Participants& participants)
{
    if (!participants || participants->empty())
        return;
    auto list = popPartController();
    list->presentOver(*view());
    list->initWithConf(nullptr, *participants, true);
}

// How far another thumbnail must move along to clear the local one. With a local pane 160 wide it
// is 160 plus the gap; with none or a hidden one it is 0, and the other thumbnail takes the first
// slot itself.
double BaseVideoVC::innerOffset() const
{
    if (!localvc_ || localvc_->view()->isHidden())
        return 0;
    return localvc_->view()->frame().size.width + PipGeometry::kGap;
}

void BaseVideoVC::setLeftShown(bool shown)
{
    // The icon is brought forward after its picture, so it stays on top of it. setRightShown()
    // depends on the same order.
    for (const auto& side : { leftImgView_, leftIconImg_ }) {
        side->setHidden(!shown);
        if (shown)
            view()->bringSubviewToFront(side.get());
    }
}

void BaseVideoVC::setRightShown(bool shown)
{
    for (const auto& side : { rightImgView_, rightIconImg_ }) {
        side->setHidden(!shown);
        if (shown)
            view()->bringSubviewToFront(side.get());
    }
}

void BaseVideoVC::localDoubleTapAction()
{
    if (!localvc_)
        return;
    const auto g = PipGeometry::ofScreen();
    view()->bringSubviewToFront(localvc_->view().get());
    // A height other than the full one means the pane is a thumbnail, so the tap enlarges it;
    // otherwise it shrinks. The comparison is exact, which works because full-size frames are set
    // from the same geometry. The hide button is shown only on the thumbnail.
    if (localvc_->view()->frame().size.height != g.height) {
        localvc_->hiddenBtn()->setHidden(true);
        movePane(*localvc_, localvc_->contenView(), g.full());
    } else {
        movePane(*localvc_, localvc_->contenView(), g.slot());
        localvc_->hiddenBtn()->setHidden(false);
    }
}

void BaseVideoVC::remoteDoubleTap()
{
    // Without a visible whiteboard the remote picture is the main content, so there is nothing to
    // swap and a double tap does nothing.
    if (!remotevc_ || !whiteBoardvc_ || whiteBoardvc_->view()->isHidden())
        return;
    const auto g = PipGeometry::ofScreen();
    view()->bringSubviewToFront(remotevc_->view().get());
    if (remotevc_->view()->frame().size.height != g.height) {
        remotevc_->hiddenBtn()->setHidden(true);
        movePane(*remotevc_, remotevc_->contenView(), g.full());
    } else {
        // The offset keeps the remote thumbnail beside the local one; if the local pane is hidden
        // it takes the first slot.
        movePane(*remotevc_, remotevc_->contenView(), g.slot(innerOffset()));
        remotevc_->hiddenBtn()->setHidden(false);
    }
}

// Returns to the plain layout: the local pane visible as a thumbnail and the remote one full
// screen. The local part runs first and on its own, because the method returns early when the
// remote pane is missing or already full height.
void BaseVideoVC::endStream()
{
    const auto g = PipGeometry::ofScreen();
    if (localvc_) {
        view()->bringSubviewToFront(localvc_->view().get());
        setRightShown(false);
        localvc_->view()->setHidden(false);
        // Only a full-size local pane is moved; a thumbnail keeps its present place.
        if (localvc_->view()->frame().size.height == g.height) {
            movePane(*localvc_, localvc_->contenView(), g.slot());
            localvc_->hiddenBtn()->setHidden(false);
        }
    }
    if (!remotevc_ || remotevc_->view()->frame().size.height == g.height)
        return;
    setLeftShown(false);
    remotevc_->view()->setHidden(false);
    remotevc_->hiddenBtn()->setHidden(true);
    movePane(*remotevc_, remotevc_->contenView(), g.full(), true);
}

void BaseVideoVC::hiddenRemoteView()
{
    // The pane is only hidden and keeps its frame. The restore button appears even when no pane is
    // set.
    if (remotevc_)
        remotevc_->view()->setHidden(true);
    setLeftShown(true);
    leftImgView_->setImage(ui::Image::named("icon_group.png"));
}

void BaseVideoVC::hiddenLocalView()
{
    if (localvc_)
        localvc_->view()->setHidden(true);
    setRightShown(true);
    const auto avatar = FileTools::getDocumentsFailePath() + "/user_icon.jpg";
    std::shared_ptr<ui::Image> image;
    // A stored picture of size 0 is not opened, and one that cannot be decoded gives a null image.
    // Both fall back to the stock picture.
    if (FileTools::getFileSize(avatar) != 0)
        image = ui::Image::fromFile(avatar);
    rightImgView_->setImage(image ? image : ui::Image::named("mute_video_bg.jpg"));
    const auto g = PipGeometry::ofScreen();
    // The manager is asked for a whiteboard that already exists and may return null, unlike the
    // call in maxWhiteboard(), whose result is used untested. With the local pane gone its slot is
    // free, so the visible whiteboard or remote thumbnail moves into it without an offset.
    if (auto board = GlobalManager::shareManager()->madeWhiteManagerVC(); board && !board->whiteVC()->view()->isHidden())
        moveWhiteboard(*board->view(), board->whiteVC().get(), g.slot());
    if (remotevc_ && whiteBoardvc_ && !whiteBoardvc_->view()->isHidden())
        movePane(*remotevc_, remotevc_->contenView(), g.slot());
}

void BaseVideoVC::showRemoteView()
{
    setLeftShown(false);
    if (!remotevc_)
        return;
    remotevc_->view()->setHidden(false);
    // The pane comes back as a thumbnail, next to the local one if that is visible.
    movePane(*remotevc_, remotevc_->contenView(), PipGeometry::ofScreen().slot(innerOffset()));
}

void BaseVideoVC::showLocalView()
{
    setRightShown(false);
    // This must come before the moves below. innerOffset() gives 0 while the local pane is hidden,
    // and the other thumbnails would then land on top of it.
    if (localvc_)
        localvc_->view()->setHidden(false);
    if (auto board = GlobalManager::shareManager()->madeWhiteManagerVC(); board && !board->whiteVC()->view()->isHidden())
        moveWhiteboard(*board->view(), board->whiteVC().get(), PipGeometry::ofScreen().slot(innerOffset()));
    if (remotevc_ && whiteBoardvc_ && !whiteBoardvc_->view()->isHidden())
        movePane(*remotevc_, remotevc_->contenView(), PipGeometry::ofScreen().slot(innerOffset()));
}

// Like the last part of endStream(), but without animation and without changing whether the pane
// or its buttons are shown.
void BaseVideoVC::showRemoteviewHeight()
{
    const auto g = PipGeometry::ofScreen();
    if (!remotevc_ || remotevc_->view()->frame().size.height == g.height)
        return;
    remotevc_->view()->setFrame(g.full());
    pinContent(*remotevc_->view(), *remotevc_->contenView(), true);
}

void BaseVideoVC::layoutAtConnection()
{
    const auto g = PipGeometry::ofScreen();
    if (remotevc_ && remotevc_->view()->frame().size.height != g.height) {
        remotevc_->view()->setFrame(g.full());
        pinContent(*remotevc_->view(), *remotevc_->contenView(), true);
    }
    if (localvc_) {
        // Adding a view that is already a child moves it to the front, as in UIKit, so the local
        // thumbnail lies over the remote picture once the call is connected.
        view()->addSubview(localvc_->view());
        localvc_->view()->setFrame(g.slot());
        pinContent(*localvc_->view(), *localvc_->contenView());
    }
}

void BaseVideoVC::maxWhiteboard()
{
    auto board = GlobalManager::shareManager()->whiteManagerVC();
    auto window = board->view();
    auto page = board->whiteVC();
    // The whiteboard window may never have been on this screen. It is added only if it has no
    // parent, and then raised in either case.
    if (!window->superview())
        view()->addSubview(window);
    view()->bringSubviewToFront(window.get());
    const ui::Rect screen = ui::Screen::main().bounds();
    const ui::Rect full(0, 0, screen.width(), screen.height());
    // The completion runs after the animation, by which time the page may have been closed, so it
    // holds the page weakly. The animation block itself runs at once and can use plain references.
    std::weak_ptr<WhiteboardViewController> weak = page;
    ui::View::animate(
        kWhiteboardGrow,
        [&] {
            window->setFrame(full);
            if (page) {
                page->view()->setFrame(full);
                page->wbWebView()->setFrame(full);
            }
        },
        [weak](bool) {
            auto page = weak.lock();
            if (!page)
                return;
            // Only at full size does the page take touches and show its tools, so the cover goes
            // and the tools appear once the growth has ended.
            page->preventTouchView()->setHidden(true);
            page->view()->bringSubviewToFront(page->preventTouchView().get());
            page->funcView()->setHidden(false);
            page->backupView()->setHidden(false);
        });
}

void BaseVideoVC::minimizeWhiteboard()
{
    auto board = GlobalManager::shareManager()->whiteManagerVC();
    auto window = board->view();
    auto page = board->whiteVC();
    const auto g = PipGeometry::ofScreen();
    // Not the same as innerOffset(): with the local pane hidden this still adds the gap, where
    // innerOffset() gives 0. With a local pane 160 wide both give 160 plus the gap.
    const double local = localvc_ && !localvc_->view()->isHidden() ? localvc_->view()->frame().size.width : 0;
    moveWhiteboard(*window, page.get(), g.slot(local + PipGeometry::kGap));
}

void BaseVideoVC::timeTotal()
{
    layoutAtConnection();
    const auto account = CloudManager::sharedInstance()->currentLoginInfo();
    // Zeroed before the timers restart, so a second connection on the same screen counts from the
    // start again. The flag passed on is false only for an account on a "KSV" server, where the
    // participant count is not shown.
    seconds_ = 0;
    timers_.restartFor(std::static_pointer_cast<BaseVideoVC>(sharedController()),
        !account || account->appServerType() != "KSV");
}

void BaseVideoVC::refreshJoinTime()
{
    // The duration is a count of calls, not a measured time, so it is right only if this runs once
    // a second. The first call after a connection shows one second.
    ++seconds_;
    videoTopView_->timeLbl()->setText(ZRUtils::formaterSecondsToTimer(seconds_));
}

void BaseVideoVC::updatePeopleCount()
{
    std::weak_ptr<BaseVideoVC> weak = std::static_pointer_cast<BaseVideoVC>(sharedController());
    poll_.poll(meetingNumber(), [weak](const Participants& list) {
        auto self = weak.lock();
        if (!self)
            return;
        // A failed query has no list and counts as 0, which hides the number instead of showing a
        // zero.
        const size_t count = list ? list->size() : 0;
        const auto account = CloudManager::sharedInstance()->currentLoginInfo();
        // Three reasons hide the count: nobody reported, a "KSV" account, or a visitor meeting.
        // Otherwise a list of 3 shows "3" together with the button that opens the list.
        const bool hide = count == 0 || (account && account->appServerType() == "KSV")
            || GlobalManager::shareManager()->isVistorMeeting();
        auto& top = *self->videoTopView_;
        top.numLbl()->setText(hide ? std::string() : std::to_string(count));
        top.numLbl()->setHidden(hide);
        top.numBtn()->setHidden(hide);
    });
}

void BaseVideoVC::showSignal(ui::GestureRecognizer& recognizer)
{
    signalvc_->showOverlay();
    // The taps that opened the panel must not land on what it covers.
    view()->setUserInteractionEnabled(false);
    // Four taps are needed the first time only; from then on a single tap on the signal picture
    // opens the panel.
    if (auto* tap = dynamic_cast<ui::TapGestureRecognizer*>(&recognizer))
        tap->setNumberOfTapsRequired(1);
    std::weak_ptr<BaseVideoVC> weak = std::static_pointer_cast<BaseVideoVC>(sharedController());
    // Touches come back after half a second. The screen is held weakly, since the call may end
    // within that time.
    foundation::dispatchMainAfter(0.5, [weak] {
        if (auto self = weak.lock())
            self->view()->setUserInteractionEnabled(true);
    });
}

void BaseVideoVC::hiddenSignalVC() { signalvc_->hiddenSignalVC(); }

void BaseVideoVC::clickMeetingBtn()
{
    auto page = meetingManagementVC();
    // The call manager may have made the page (to hide it at a call end) before any press.
    if (page->view()->superview() != view().get())
        page->placeOnVideoScreen(*view());
    // The page is placed at most once but opened on each press, so it shows the call that is
    // current now.
    page->openForCurrentCall();
}
