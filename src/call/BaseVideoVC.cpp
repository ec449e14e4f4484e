#include "call/BaseVideoVC.h"

#include "call/LocalVC.h"
#include "call/MeetingManagementVC.h"
#include "call/RemoteVC.h"
#include "call/SignalViewController.h"
#include "call/VideoFunsView.h"
#include "call/VideoPane.h"
#include "call/VideoTopView.h"
#include "call/WhiteBoardVC.h"
#include "call/popPartListsViewController.h"
#include "components/FileTools.h"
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
#include "platform/ui/TapGestureRecognizer.h"

namespace {

constexpr double kMove = 0.5;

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
    ui::View::animate(duration, [&] {
        pane.view()->setFrame(frame);
        pinContent(*pane.view(), *content, toScreen);
    });
}

// Panes lie beneath the bars: each above the one installed before it.
void stackPane(ui::View& root, const std::shared_ptr<ui::View>& pane, ui::ViewController* below)
{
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
    tap->addTarget([screen, action](ui::GestureRecognizer&) { (screen->*action)(); });
    pane->contenView()->addGestureRecognizer(tap);
}

} // namespace

BaseVideoVC::BaseVideoVC()
    : leftImgView_(sideView("icon_group.png"))
    , leftIconImg_(sideView(nullptr))
    , rightImgView_(sideView(nullptr))
    , rightIconImg_(sideView(nullptr))
    , videoTopView_(VideoTopView::create())
    , videoFunsView_(VideoFunsView::create())
{
}

BaseVideoVC::~BaseVideoVC()
{
    foundation::NotificationCenter::defaultCenter().removeObserver(this);
    if (timerSecond_)
        timerSecond_->invalidate();
}

void BaseVideoVC::viewDidLoad()
{
    view()->setBackgroundColor(ui::Color::black());
    videoTopView_->setHidden(true);
    videoFunsView_->setHidden(true);
    view()->addSubview(videoTopView_);
    view()->addSubview(videoFunsView_);
    for (const auto& side : { leftImgView_, leftIconImg_, rightImgView_, rightIconImg_ })
        view()->addSubview(side);

    auto& centre = foundation::NotificationCenter::defaultCenter();
    const std::pair<const char*, void (BaseVideoVC::*)()> handlers[] = {
        { "hiddenRemoteView", &BaseVideoVC::hiddenRemoteView },
        { "hiddenLocalView", &BaseVideoVC::hiddenLocalView },
        { "showRemoteView", &BaseVideoVC::showRemoteView },
        { "showLocalView", &BaseVideoVC::showLocalView },
    };
    for (const auto& [name, handler] : handlers)
        centre.addObserver(name, nullptr, [this, handler = handler](auto&&...) { (this->*handler)(); }, this);
    // Posted on the main queue by the call manager.
    centre.addObserver("videoConferenceSuccess", nullptr, [this](auto&&...) { timeTotal(); }, this);
    seconds_ = 0;
    initSignal();
    initMeetingBtn();
}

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
    if (whiteBoardvc_->contenView()->superview() != v.get())
        v->addSubview(whiteBoardvc_->contenView());
    v->setFrame(g.full());
    pinContent(*v, *whiteBoardvc_->contenView());
    v->setHidden(true);
    stackPane(*view(), v, remotevc_.get());
}

void BaseVideoVC::setLocalvc(std::shared_ptr<LocalVC> pane)
{
    localvc_ = std::move(pane);
    if (!localvc_)
        return;
    const auto g = PipGeometry::ofScreen();
    stackPane(*view(), localvc_->view(), whiteBoardvc_ ? static_cast<ui::ViewController*>(whiteBoardvc_.get()) : remotevc_.get());
    localvc_->view()->setFrame(g.slot());
    pinContent(*localvc_->view(), *localvc_->contenView());
    addDoubleTap(localvc_, this, &BaseVideoVC::localDoubleTapAction);
}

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

void BaseVideoVC::showVideoFuns()
{
    videoTopView_->setHidden(false);
    videoFunsView_->setHidden(false);
}

double BaseVideoVC::innerOffset() const
{
    if (!localvc_ || localvc_->view()->isHidden())
        return 0;
    return localvc_->view()->frame().size.width + PipGeometry::kGap;
}

void BaseVideoVC::setLeftShown(bool shown)
{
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
    if (!remotevc_ || !whiteBoardvc_ || whiteBoardvc_->view()->isHidden())
        return;
    const auto g = PipGeometry::ofScreen();
    view()->bringSubviewToFront(remotevc_->view().get());
    if (remotevc_->view()->frame().size.height != g.height) {
        remotevc_->hiddenBtn()->setHidden(true);
        movePane(*remotevc_, remotevc_->contenView(), g.full());
    } else {
        movePane(*remotevc_, remotevc_->contenView(), g.slot(innerOffset()));
        remotevc_->hiddenBtn()->setHidden(false);
    }
}

void BaseVideoVC::endStream()
{
    const auto g = PipGeometry::ofScreen();
    if (localvc_) {
        view()->bringSubviewToFront(localvc_->view().get());
        setRightShown(false);
        localvc_->view()->setHidden(false);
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
    if (FileTools::getFileSize(avatar) != 0)
        image = ui::Image::fromFile(avatar);
    rightImgView_->setImage(image ? image : ui::Image::named("mute_video_bg.jpg"));
    const auto g = PipGeometry::ofScreen();
    if (remotevc_ && whiteBoardvc_ && !whiteBoardvc_->view()->isHidden())
        movePane(*remotevc_, remotevc_->contenView(), g.slot());
}

void BaseVideoVC::showRemoteView()
{
    setLeftShown(false);
    if (!remotevc_)
        return;
    remotevc_->view()->setHidden(false);
    movePane(*remotevc_, remotevc_->contenView(), PipGeometry::ofScreen().slot(innerOffset()));
}

void BaseVideoVC::showLocalView()
{
    setRightShown(false);
    if (localvc_)
        localvc_->view()->setHidden(false);
    if (remotevc_ && whiteBoardvc_ && !whiteBoardvc_->view()->isHidden())
        movePane(*remotevc_, remotevc_->contenView(), PipGeometry::ofScreen().slot(innerOffset()));
}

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
        view()->addSubview(localvc_->view());
        localvc_->view()->setFrame(g.slot());
        pinContent(*localvc_->view(), *localvc_->contenView());
    }
}

void BaseVideoVC::maxWhiteboard() { }

void BaseVideoVC::timeTotal()
{
    layoutAtConnection();
    std::weak_ptr<BaseVideoVC> weak = std::static_pointer_cast<BaseVideoVC>(sharedController());
    const auto account = CloudManager::sharedInstance()->currentLoginInfo();
    if (!account || account->appServerType() != "KSV") {
        if (peopleTimer_)
            peopleTimer_->invalidate();
        peopleTimer_ = foundation::Timer::scheduled(5, true, [weak](foundation::Timer& timer) {
            if (auto self = weak.lock())
                self->updatePeopleCount();
            else
                timer.invalidate();
        });
        peopleTimer_->fire();
    }
    seconds_ = 0;
    if (timerSecond_)
        timerSecond_->invalidate();
    timerSecond_ = foundation::Timer::scheduled(1, true, [weak](foundation::Timer& timer) {
        if (auto self = weak.lock())
            self->refreshJoinTime();
        else
            timer.invalidate();
    });
    timerSecond_->fire();
}

void BaseVideoVC::refreshJoinTime()
{
    ++seconds_;
    videoTopView_->timeLbl()->setText(ZRUtils::formaterSecondsToTimer(seconds_));
}

void BaseVideoVC::updatePeopleCount()
{
    if (pollRunning_)
        return;
    auto number = videoTopView_->confLbl()->text();
    number = number.substr(0, number.find('*'));
    pollRunning_ = true;
    std::weak_ptr<BaseVideoVC> weak = std::static_pointer_cast<BaseVideoVC>(sharedController());
    foundation::dispatchGlobal([weak, number] {
        auto list = CloudManager::sharedInstance()->fetchMcsParticipants(number);
        const size_t count = list ? list->size() : 0;
        foundation::dispatchMain([weak, count] {
            auto self = weak.lock();
            if (!self)
                return;
            self->pollRunning_ = false;
            const auto account = CloudManager::sharedInstance()->currentLoginInfo();
            const bool hide = count == 0 || (account && account->appServerType() == "KSV")
                || GlobalManager::shareManager()->isVistorMeeting();
            auto& top = *self->videoTopView_;
            top.numLbl()->setText(hide ? std::string() : std::to_string(count));
            top.numLbl()->setHidden(hide);
            top.numBtn()->setHidden(hide);
        });
    });
}

void BaseVideoVC::initSignal()
{
    signalvc_ = SignalViewController::makeOverlay(*view(), true);
    const auto& signal = videoTopView_->netLbl();
    signal->setUserInteractionEnabled(true);
    auto fourTaps = std::make_shared<ui::TapGestureRecognizer>();
    fourTaps->setNumberOfTapsRequired(4);
    fourTaps->addTarget(this, &BaseVideoVC::showSignal);
    signal->addGestureRecognizer(fourTaps);
}

void BaseVideoVC::showSignal(ui::GestureRecognizer& recognizer)
{
    signalvc_->showOverlay();
    // The taps that opened the panel must not land on what it covers.
    view()->setUserInteractionEnabled(false);
    if (auto* tap = dynamic_cast<ui::TapGestureRecognizer*>(&recognizer))
        tap->setNumberOfTapsRequired(1);
    std::weak_ptr<BaseVideoVC> weak = std::static_pointer_cast<BaseVideoVC>(sharedController());
    foundation::dispatchMainAfter(0.5, [weak] {
        if (auto self = weak.lock())
            self->view()->setUserInteractionEnabled(true);
    });
}

void BaseVideoVC::hiddenSignalVC() { signalvc_->hiddenSignalVC(); }

void BaseVideoVC::initMeetingBtn()
{
    std::weak_ptr<BaseVideoVC> weak = std::static_pointer_cast<BaseVideoVC>(sharedController());
    videoFunsView_->meetingBtn()->addAction(ui::ControlEvent::TouchUpInside, [weak](auto&&...) {
        if (auto self = weak.lock())
            self->clickMeetingBtn();
    });
}

void BaseVideoVC::clickMeetingBtn()
{
    auto page = meetingManagementVC();
    // The call manager may have made the page (to hide it at a call end) before any press.
    if (page->view()->superview() != view().get())
        page->placeOnVideoScreen(*view());
    page->openForCurrentCall();
}
