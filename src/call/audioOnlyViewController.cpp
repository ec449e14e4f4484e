/*
 * Builds, fills and drives the portrait screen of an audio call. buildNib lays the controls out in
 * code and hands them over through setOutlets, which has to run before viewDidLoad or any other
 * method that touches a control. viewDidShowDisPlayName then fills the screen for a call, and the
 * audioConferenceSuccess notification starts the clock through timeTotal. updatePeopleCount and
 * popoverView both look participants up by the meeting number derived from sipName_. Their
 * answers, like the notification, hold the screen weakly, so one that arrives after the screen is
 * gone does nothing.
 */
#include "call/audioOnlyViewController.h"

#include "call/CallControlLook.h"
#include "call/MainQueueObserver.h"
#include "call/MeetingManagementVC.h"
#include "call/popPartListsViewController.h"
#include "call/whiteboard/WhiteManagerVC.h"
#include "components/Helper.h"
#include "components/LoginInfo.h"
#include "components/PublicUtil.h"
#include "components/Utils.h"
#include "components/ZRUtils.h"
#include "controls/WebImageCache.h"
#include "engine/GlobalManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/AudioSession.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceFactory.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "server/CloudManager.h"
#include "zrsdk/ZREngineObj.h"

#include <cstdio>

namespace {

// The border is 8 points wider than the photo and shares its centre, which leaves a 4 point ring
// showing all round. The corner radii in viewDidShowDisPlayName are half of these sides, so change
// them together.
constexpr double kPhotoSide = 100;
constexpr double kBorderSide = 108;
constexpr double kControl = 64;

std::string text(const char* key) { return PublicUtil::multiLanguageString(key); }

std::shared_ptr<ui::Label> whiteLabel(ui::Rect frame, double size, ui::TextAlignment alignment)
{
    auto label = std::make_shared<ui::Label>(frame);
    label->setTextColor(ui::Color::whiteColor());
    label->setFont(ui::Font::systemFont(size));
    label->setTextAlignment(alignment);
    return label;
}

std::shared_ptr<ui::Button> imageButton(ui::Rect frame, const char* id, const char* image)
{
    auto button = std::make_shared<ui::Button>(frame);
    button->setAccessibilityIdentifier(id);
    button->setBackgroundImage(ui::Image::named(image));
    return button;
}

void roundPicture(ui::ImageView& view, double radius)
{
    view.layer().setCornerRadius(radius);
    view.setClipsToBounds(true);
    view.setContentMode(ui::ContentMode::ScaleAspectFill);
}

// The interface file: the portrait screen, controls bound to the owner's actions.
std::vector<std::shared_ptr<ui::View>> buildNib(ui::Responder* owner)
{
    // Positions are worked out once from the screen size, in points. They suit the portrait screen
    // and are not recomputed here if the bounds change.
    const ui::Rect bounds = ui::Screen::main().bounds();
    const double w = bounds.width();
    const double h = bounds.height();
    const double top = ui::Screen::main().statusBarHeight();
    auto root = std::make_shared<ui::View>(bounds);
    root->setAutoresizingMask(ui::Autoresizing::FlexibleSize);
    root->setBackgroundColor(ui::Color::black());

    audioOnlyViewController::Outlets o;
    o.backgroundImg = std::make_shared<ui::ImageView>(bounds);
    o.backgroundImg->setContentMode(ui::ContentMode::ScaleAspectFill);
    o.backgroundImg->setClipsToBounds(true);
    o.backgroundLayer = std::make_shared<ui::View>(bounds);
    o.backgroundLayer->setBackgroundColor(ui::Color::black());
    o.backgroundLayer->setHidden(true);

    o.totalTimerLabel = whiteLabel(ui::Rect(w / 2 - 60, top + 12, 120, 22), 16, ui::TextAlignment::Center);
    o.callQualityImg = std::make_shared<ui::ImageView>(ui::Rect(w - 44, top + 12, 24, 22));
    o.callQualityImg->setContentMode(ui::ContentMode::ScaleAspectFit);

    // The participant count, top left; the conference-control entry takes its place.
    o.ownerImage = std::make_shared<ui::ImageView>(ui::Rect(10, top + 4, 96, 38));
    o.ownerImage->setImage(ui::Image::named("bg_parts_num"));
    o.icon_image = std::make_shared<ui::ImageView>(ui::Rect(20, top + 8, 30, 30));
    o.icon_image->setContentMode(ui::ContentMode::ScaleAspectFit);
    o.icon_image->setImage(ui::Image::named("icon_group"));
    o.partsNumTxt = whiteLabel(ui::Rect(58, top + 12, 44, 22), 16, ui::TextAlignment::Left);
    o.popBtn = std::make_shared<ui::Button>(ui::Rect(10, top + 4, 96, 38));
    o.popBtn->setAccessibilityIdentifier("popBtn");
    // Starts at the same corner as the count group, so only one of the two should be visible at a
    // time; isshowMeetingManager switches between them.
    o.managerBg = std::make_shared<ui::View>(ui::Rect(10, top + 4, 44, 38));
    auto manage = imageButton(ui::Rect(7, 4, 30, 30), "meetingManage", "icon_meeting_control");
    o.managerBg->addSubview(manage);

    // Common centre of photo and border. With h = 800 it is 210, so the photo spans 160 to 260 and
    // the border 156 to 264.
    const double cy = h / 2 - 190;
    o.imageBorder = std::make_shared<ui::ImageView>(
        ui::Rect(w / 2 - kBorderSide / 2, cy - kBorderSide / 2, kBorderSide, kBorderSide));
    o.imageBorder->setBackgroundColor(ui::Color::rgb255(255, 255, 255, 0.85));
    o.imageBorder->setHidden(true);
    o.photoImage = std::make_shared<ui::ImageView>(
        ui::Rect(w / 2 - kPhotoSide / 2, cy - kPhotoSide / 2, kPhotoSide, kPhotoSide));
    o.photoImage->setHidden(true);
    // The same height that setCallNameSize(-140) gives; a change to one needs the other, or the
    // name jumps when a call starts.
    o.labelCallName = whiteLabel(ui::Rect(20, h / 2 - 140 + 10, w - 40, 32), 24, ui::TextAlignment::Center);
    o.labelConnectingInfo = whiteLabel(ui::Rect(20, h / 2 - 86, w - 40, 20), 14, ui::TextAlignment::Center);
    o.labelConnectingInfo->setHidden(true);
    o.imageViewConnecting = std::make_shared<ui::ImageView>(ui::Rect(w / 2 - 60, h / 2 - 60, 120, 30));
    o.imageViewConnecting->setHidden(true);
    o.muteLabel = whiteLabel(ui::Rect(w / 2 - 90, h / 2 - 40, 180, 28), 14, ui::TextAlignment::Center);
    o.muteLabel->setBackgroundColor(ui::Color::rgb255(0, 0, 0, 0.5));
    o.muteLabel->setHidden(true);

    o.showWhiteboardView = std::make_shared<ui::ImageView>(ui::Rect(w - 64, h / 2 - 24, 48, 48));
    std::static_pointer_cast<ui::ImageView>(o.showWhiteboardView)->setImage(ui::Image::named("icon_whiteboard"));

    // Top of the bottom row of buttons. With h = 800 the row starts at 630, its captions at 630 +
    // 64 + 8 = 702, and the pickup button at 540, above the hang-up button.
    const double row = h - 170;
    const double labelY = row + kControl + 8;
    o.AnswerLbl = whiteLabel(ui::Rect(20, row - 44, w - 40, 22), 14, ui::TextAlignment::Center);
    o.AnswerLbl->setHidden(true);
    o.muteMicBtn = imageButton(ui::Rect(w / 4 - kControl / 2, row, kControl, kControl), "muteMicBtn", "icon_mute_on");
    o.muteMicLabel = whiteLabel(ui::Rect(w / 4 - 50, labelY, 100, 20), 13, ui::TextAlignment::Center);
    o.buttonCancel
        = imageButton(ui::Rect(w / 2 - kControl / 2, row, kControl, kControl), "buttonCancel", "icon_call_hangup");
    o.btnCancelLbl = whiteLabel(ui::Rect(w / 2 - 50, labelY, 100, 20), 13, ui::TextAlignment::Center);
    o.btnCancelLbl->setText(text("video.control.btn.handUp"));
    o.muteSpeakerBtn = imageButton(
        ui::Rect(w * 3 / 4 - kControl / 2, row, kControl, kControl), "muteSpeakerBtn", "icon_handsfree_on.png");
    o.speakerLbl = whiteLabel(ui::Rect(w * 3 / 4 - 50, labelY, 100, 20), 13, ui::TextAlignment::Center);
    o.speakerLbl->setText(text("audio.handsfree"));
    // Takes the loudspeaker's place and stays hidden on a phone. placePadButtons hides the
    // loudspeaker, then shows and moves this one.
    o.padBtnCancel = imageButton(
        ui::Rect(w * 3 / 4 - kControl / 2, row, kControl, kControl), "padBtnCancel", "icon_call_hangup");
    o.padBtnCancel->setHidden(true);
    o.padCancelLbl = whiteLabel(ui::Rect(w * 3 / 4 - 50, labelY, 100, 20), 13, ui::TextAlignment::Center);
    o.padCancelLbl->setHidden(true);
    o.buttonPickup = imageButton(
        ui::Rect(w / 2 - kControl / 2, row - 90, kControl, kControl), "buttonPickup", "icon_call_answer_audio");
    o.buttonPickup->setHidden(true);

    // The order is the stacking order, back to front: the backgrounds come first, and popBtn
    // follows the plate, icon and number it covers so that it gets their taps. The view tree also
    // has to keep alive the outlets that the screen holds only weakly, because the local struct
    // ends with this function.
    for (const std::shared_ptr<ui::View>& v : std::initializer_list<std::shared_ptr<ui::View>> { o.backgroundImg,
             o.backgroundLayer, o.totalTimerLabel, o.callQualityImg, o.ownerImage, o.icon_image, o.partsNumTxt,
             o.popBtn, o.managerBg, o.imageBorder, o.photoImage, o.labelCallName, o.labelConnectingInfo,
             o.imageViewConnecting, o.muteLabel, o.showWhiteboardView, o.AnswerLbl, o.muteMicBtn, o.muteMicLabel,
             o.buttonCancel, o.btnCancelLbl, o.muteSpeakerBtn, o.speakerLbl, o.padBtnCancel, o.padCancelLbl,
             o.buttonPickup })
        root->addSubview(v);

    // A null owner or one of another class gives null here, and the view tree is then returned
    // without outlets or actions. The manage button is no outlet, so this is the one place where
    // its action can be bound.
    if (auto* screen = dynamic_cast<audioOnlyViewController*>(owner)) {
        screen->setOutlets(o);
        using S = audioOnlyViewController;
        const auto up = ui::ControlEvent::TouchUpInside;
        o.muteMicBtn->addTarget(screen, &S::muteMic, up);
        o.muteSpeakerBtn->addTarget(screen, &S::muteSpeaker, up);
        o.buttonCancel->addTarget(screen, &S::cancelConnecting, up);
        o.padBtnCancel->addTarget(screen, &S::cancelConnecting, up);
        o.popBtn->addTarget(screen, &S::popoverView, up);
        manage->addTarget(screen, &S::meetingManageAction, up);
    }
    return { root };
}

} // namespace

// Safe to repeat: the name is looked up first, so later screens reuse the builder registered by
// the first.
void audioOnlyViewController::registerInterfaceFile()
{
    auto& factory = ui::InterfaceFactory::shared();
    if (!factory.hasNib(kNibName))
        factory.registerNib(kNibName, buildNib);
}

// Only kNibName is registered here. A caller that passes another name has to register that one
// itself before the view loads.
audioOnlyViewController::audioOnlyViewController(std::string nibName)
    : ui::ViewController(std::move(nibName))
{
    registerInterfaceFile();
}

// Removal goes by raw address, since an object being destroyed can no longer hand out a shared
// pointer to itself.
audioOnlyViewController::~audioOnlyViewController()
{
    foundation::NotificationCenter::defaultCenter().removeObserver(this);
    CloudManager::sharedInstance()->removeDelegate(this);
}

// Speaker, answer, cancel and iPad captions, the iPad hang-up button and managerBg are kept as
// weak pointers, so their getters can return null and callers test them. The others are strong and
// used without a test, so the struct must fill them.
void audioOnlyViewController::setOutlets(const Outlets& o)
{
    labelCallName_ = o.labelCallName;
    photoImage_ = o.photoImage;
    imageBorder_ = o.imageBorder;
    backgroundImg_ = o.backgroundImg;
    backgroundLayer_ = o.backgroundLayer;
    totalTimerLabel_ = o.totalTimerLabel;
    callQualityImg_ = o.callQualityImg;
    muteMicBtn_ = o.muteMicBtn;
    muteMicLabel_ = o.muteMicLabel;
    muteLabel_ = o.muteLabel;
    muteSpeakerBtn_ = o.muteSpeakerBtn;
    speakerLbl_ = o.speakerLbl;
    AnswerLbl_ = o.AnswerLbl;
    buttonCancel_ = o.buttonCancel;
    btnCancelLbl_ = o.btnCancelLbl;
    padBtnCancel_ = o.padBtnCancel;
    padCancelLbl_ = o.padCancelLbl;
    buttonPickup_ = o.buttonPickup;
    imageViewConnecting_ = o.imageViewConnecting;
    labelConnectingInfo_ = o.labelConnectingInfo;
    popBtn_ = o.popBtn;
    partsNumTxt_ = o.partsNumTxt;
    ownerImage_ = o.ownerImage;
    icon_image_ = o.icon_image;
    managerBg_ = o.managerBg;
    showWhiteboardView_ = o.showWhiteboardView;
}

// False when nobody is logged in. The account is read afresh on each call, so a change of login
// takes effect at the next check.
bool audioOnlyViewController::ksvServer() const
{
    const auto account = CloudManager::sharedInstance()->currentLoginInfo();
    return account && account->appServerType() == "KSV";
}

// Needs the outlets in place and the screen owned by a shared pointer, because the delegate and
// the observer below are both made from sharedController().
void audioOnlyViewController::viewDidLoad()
{
    showWhiteboardView_->setHidden(true);
    // The nib makes this outlet an image view, and the tap recogniser needs it to accept touches.
    showWhiteboardView_->setUserInteractionEnabled(true);
    auto boardTap = std::make_shared<ui::TapGestureRecognizer>();
    boardTap->addTarget(this, &audioOnlyViewController::maxAudioWhiteboard);
    showWhiteboardView_->addGestureRecognizer(boardTap);

    auto cloud = CloudManager::sharedInstance();
    // Removing first keeps a second load of the view from registering the screen twice.
    cloud->removeDelegate(this);
    // The delegate interface is a separate base, unrelated to ui::ViewController, so the cast
    // across the two has to be a dynamic one.
    cloud->addDelegate(std::dynamic_pointer_cast<CloudManagerDelegate>(sharedController()));

    muteLabel_->layer().setCornerRadius(4);

    // The conference-control overlay below the status bar; the page places its own web
    // view and close button.
    const ui::Rect screen = ui::Screen::main().bounds();
    const double statusBar = ui::Application::shared().statusBarFrame().height();
    meetingManageView_ = std::make_shared<MeetingManagementVC>();
    // On a 375 by 667 screen with a 20 point status bar the overlay gets y = 20 and height 647, so
    // it ends at the bottom edge.
    meetingManageView_->view()->setFrame(ui::Rect(0, statusBar, screen.width(), screen.height() - statusBar));
    meetingManageView_->view()->setHidden(true);
    view()->addSubview(meetingManageView_->view());
    if (auto holder = managerBg())
        holder->setHidden(true);

    // Regular weight at 16 points: the platform's fonts have no monospaced-digit variant.
    totalTimerLabel_->setFont(ui::Font::systemFont(16));
    // Captured weakly so that the observer does not keep the screen alive and its destructor can
    // run.
    std::weak_ptr<audioOnlyViewController> weak = std::static_pointer_cast<audioOnlyViewController>(sharedController());
    MainQueueObserver::add("audioConferenceSuccess", this, [weak] {
        if (auto self = weak.lock())
            self->timeTotal();
    });
    seconds_ = 0;

    if (auto pad = padCancelLbl())
        pad->setText(text("video.control.btn.handUp"));
    // Runs after the iPad caption got its text and moves controls that buildNib placed for a
    // phone.
    if (Helper::getIsIpad())
        placePadButtons();
    if (ksvServer()) {
        partsNumTxt_->setText("");
        setCountGroupHidden(true);
        if (auto holder = managerBg())
            holder->setHidden(true);
    }
}

// Turns the three-button phone row into two buttons, microphone and hang-up, set in equally from
// both sides. The weak outlets are tested one by one, so a missing caption does not stop the rest.
void audioOnlyViewController::placePadButtons()
{
    buttonCancel_->setHidden(true);
    muteSpeakerBtn_->setHidden(true);
    for (const auto& label : { btnCancelLbl(), speakerLbl() })
        if (label)
            label->setHidden(true);
    auto pad = padBtnCancel();
    auto padLabel = padCancelLbl();
    if (pad)
        pad->setHidden(false);
    if (padLabel)
        padLabel->setHidden(false);
    const double w = ui::Screen::main().bounds().width();
    // With w = 768 the inset is 186: the microphone starts at 186, and the hang-up button at 768 -
    // 186 - 64 = 518, so its right edge is 186 from the side.
    padBtnTrailing_ = muteLeading_ = w / 3 - 70;
    // The microphone's left edge and the hang-up's right edge, each that far from its side.
    auto move = [](ui::View& view, double x) {
        ui::Rect frame = view.frame();
        frame.origin.x = x;
        view.setFrame(frame);
    };
    move(*muteMicBtn_, muteLeading_);
    // Centres the caption under its button: 186 + 32 - 50 = 168 for a caption 100 wide. The
    // hang-up caption below is centred the same way, at 500.
    move(*muteMicLabel_, muteLeading_ + kControl / 2 - muteMicLabel_->frame().width() / 2);
    if (pad) {
        move(*pad, w - padBtnTrailing_ - kControl);
        if (padLabel)
            move(*padLabel, w - padBtnTrailing_ - kControl / 2 - padLabel->frame().width() / 2);
    }
}

// The constant is an offset from the middle of the screen, negative for upwards, with 10 points
// added. On a screen 800 high, -140 puts the name at 400 - 140 + 10 = 270. Only the vertical
// position changes.
void audioOnlyViewController::setCallNameSize(double constant)
{
    callNameSize_ = constant;
    ui::Rect frame = labelCallName_->frame();
    frame.origin.y = ui::Screen::main().bounds().height() / 2 + constant + 10;
    labelCallName_->setFrame(frame);
}

// popBtn belongs to the group, so hiding the count also takes away the button that opens the
// participant list.
void audioOnlyViewController::setCountGroupHidden(bool hidden)
{
    popBtn_->setHidden(hidden);
    partsNumTxt_->setHidden(hidden);
    ownerImage_->setHidden(hidden);
    icon_image_->setHidden(hidden);
}

// One list screen is made and then reused for each opening. The leading :: is needed because this
// method has the same name as the class and hides it in this scope.
std::shared_ptr<::popPartListsViewController> audioOnlyViewController::popPartListsViewController()
{
    if (!popPartListsViewController_)
        popPartListsViewController_ = std::make_shared<::popPartListsViewController>();
    return popPartListsViewController_;
}

void audioOnlyViewController::viewDidShowDisPlayName(const std::optional<std::string>& name,
    const std::optional<std::string>& avaterImg, const std::string& sipUserName)
{
    // Asks for the view before touching a control: the outlets are null until the interface has
    // been built.
    view();
    sipName_ = sipUserName;
    // A missing name becomes an empty text, so the name from an earlier call does not stay on the
    // screen.
    labelCallName_->setText(name.value_or(std::string()));
    WebImageCache::setImage(*photoImage_, avaterImg, "img_default.png");
    backgroundImg_->setImage(ui::Image::named("wallpaper.png"));
    backgroundLayer_->setHidden(false);
    backgroundLayer_->setAlpha(0.6);
    // Half of the 100 point side, which makes the picture a circle; 54 does the same for the 108
    // point border.
    roundPicture(*photoImage_, 50);
    photoImage_->setUserInteractionEnabled(true);
    photoImage_->setHidden(false);
    imageBorder_->setHidden(false);
    roundPicture(*imageBorder_, 54);
    labelCallName_->setFont(ui::Font::boldSystemFont(24));
    labelConnectingInfo_->setFont(ui::Font::boldSystemFont(14));
    // Undoes updatePickUpButtonState and updateHangUpButtonState, which may have left the buttons
    // disabled during an earlier call.
    buttonPickup_->setEnabled(true);
    buttonCancel_->setEnabled(true);
    setCallNameSize(-140);

    // Only the plate behind the number stays hidden at first. The next call of
    // setCountGroupHidden, for example from updatePeopleCount, brings all four parts to the same
    // state.
    ownerImage_->setHidden(true);
    popBtn_->setHidden(false);
    icon_image_->setHidden(false);
    partsNumTxt_->setHidden(false);
    // Has to follow the lines above, since they show three parts of the group that this account
    // type must not see.
    if (ksvServer()) {
        setCountGroupHidden(true);
        if (auto holder = managerBg())
            holder->setHidden(true);
    }

    callQualityImg_->setUserInteractionEnabled(true);
    // This method runs again for later calls, so the stored recogniser guards against adding
    // another one to the same image each time.
    if (!qualityTaps_) {
        auto taps = std::make_shared<ui::TapGestureRecognizer>();
        taps->setNumberOfTapsRequired(4);
        taps->addTarget(this, &audioOnlyViewController::callQualityLongPress);
        qualityTaps_ = taps;
        callQualityImg_->addGestureRecognizer(taps);
    }
}

// The counter goes back to 0 before the timers restart, so no tick of the new run adds to the old
// time. The flag is false for a KSV account, whose participant count stays hidden.
void audioOnlyViewController::timeTotal()
{
    seconds_ = 0;
    timers_.restartFor(std::static_pointer_cast<audioOnlyViewController>(sharedController()), !ksvServer());
}

// Time is the number of calls since timeTotal, not a clock reading. The counter goes up before it
// is shown, so the first call displays 1 second and the sixtieth 60.
void audioOnlyViewController::refreshJoinTime()
{
    ++seconds_;
    totalTimerLabel_->setText(ZRUtils::formaterSecondsToTimer(seconds_));
}

// The number is taken from sipName_ when the query starts, so the conference text has to be set by
// then. The result may come later, when the screen no longer exists.
void audioOnlyViewController::updatePeopleCount()
{
    std::weak_ptr<audioOnlyViewController> weak
        = std::static_pointer_cast<audioOnlyViewController>(sharedController());
    poll_.poll(ParticipantQuery::meetingNumber(sipName_), [weak](const Participants& list) {
        auto self = weak.lock();
        if (!self)
            return;
        // A null list and an empty one are treated alike: the text is cleared and the group
        // hidden. A list of three shows "3" and the whole group.
        const bool any = list && !list->empty();
        self->partsNumTxt_->setText(any ? std::to_string(list->size()) : std::string());
        self->setCountGroupHidden(!any);
        // Comes last so that it overrides what the list has just set.
        if (self->ksvServer()) {
            self->partsNumTxt_->setText("");
            self->setCountGroupHidden(true);
            if (auto holder = self->managerBg())
                holder->setHidden(true);
        }
    });
}

// The entry needs both a controllable meeting and an account that is not KSV. A controllable
// meeting on KSV therefore shows neither the entry nor the count.
void audioOnlyViewController::isshowMeetingManager(bool controllable)
{
    setCountGroupHidden(controllable);
    if (auto holder = managerBg())
        holder->setHidden(!controllable || ksvServer());
}

// Reached from the server client as delegate and from popoverView with the list it fetched, so
// both ways share the empty check and the single list screen.
void audioOnlyViewController::didFetchMcsParticipant(const Participants& participants)
{
    if (!participants || participants->empty())
        return;
    auto list = popPartListsViewController();
    list->presentOver(*view());
    list->initWithConf(nullptr, *participants, false);
}

void audioOnlyViewController::muteMic()
{
    auto engine = GlobalManager::shareManager()->zrengiObj();
    engine->enableMic(!engine->micEnabled());
    // The state is read back from the engine instead of assumed, so label and button show what the
    // microphone really does even if the switch did not take effect.
    const bool on = engine->micEnabled();
    muteLabel_->setText(text("audio.muteLbl"));
    // The notice is visible only while the microphone is off.
    muteLabel_->setHidden(on);
    CallControlLook::showMic(*muteMicLabel_, *muteMicBtn_, on);
}

// The button's selected flag is the record of the current state, and a tap asks for the opposite.
// With no sender, no hint label or a headset plugged in, nothing changes, neither the look nor the
// route.
void audioOnlyViewController::muteSpeaker(ui::Button* sender)
{
    auto hint = AnswerLbl();
    if (!sender || !hint || Utils::isHeadSetPlugging())
        return;
    const bool on = !sender->isSelected();
    CallControlLook::showSpeaker(*sender, *hint, on);
    auto& session = services::AudioSession::sharedInstance();
    // The call's mode and options stay: a category set alone would drop the Bluetooth
    // permission, and a headset connected later would not get the call.
    if (auto error = session.setCategory(
            services::AudioSession::Category::PlayAndRecord, session.mode(), session.categoryOptions()))
        std::fprintf(stderr, "AVAudioSession error setting category:%s\n", error->c_str());
    // The speaker override applies only under the play-and-record category, which is why it
    // follows the category call. None lifts the override and gives the route back to the system.
    session.overrideOutputAudioPort(
        on ? services::AudioSession::PortOverride::Speaker : services::AudioSession::PortOverride::None);
    session.setActive(true);
}

// Serves both the phone and the iPad button. It only tells the engine to hang up and closes
// nothing on the screen itself.
void audioOnlyViewController::cancelConnecting() { GlobalManager::shareManager()->zrengiObj()->hangUp(); }

// Fetches the participants and opens the list when they arrive. A null sender is allowed and just
// skips the pause on the button.
void audioOnlyViewController::popoverView(ui::Button* sender)
{
    if (sender) {
        // Swallows quick repeated taps, each of which would start another fetch: a second tap
        // after 0.2 seconds is ignored, one after 0.6 seconds works.
        sender->setUserInteractionEnabled(false);
        // Weak, so the delayed block does not keep the button alive once the screen has closed.
        std::weak_ptr<ui::View> button = sender->sharedFromThis();
        foundation::dispatchMainAfter(0.5, [button] {
            if (auto b = button.lock())
                b->setUserInteractionEnabled(true);
        });
    }
    if (ksvServer())
        return;
    std::weak_ptr<audioOnlyViewController> weak
        = std::static_pointer_cast<audioOnlyViewController>(sharedController());
    // Null or empty results end in didFetchMcsParticipant, which then opens nothing.
    ParticipantQuery::fetch(ParticipantQuery::meetingNumber(sipName_), [weak](const Participants& list) {
        if (auto self = weak.lock())
            self->didFetchMcsParticipant(list);
    });
}

void audioOnlyViewController::meetingManageAction()
{
    // The page is to load the number of the current call, ParticipantQuery::meetingNumber
    // of sipName_: the name label may hold a display name, which is no meeting number.
    meetingManageView_->view()->setHidden(false);
    // Views added after the overlay would otherwise cover it, as stacking follows the order of
    // adding.
    view()->bringSubviewToFront(meetingManageView_->view().get());
}

// Blocks further presses on the phone's hang-up button until viewDidShowDisPlayName enables it for
// the next call; the iPad button is not touched.
void audioOnlyViewController::updateHangUpButtonState() { buttonCancel_->setEnabled(false); }

void audioOnlyViewController::updatePickUpButtonState() { buttonPickup_->setEnabled(false); }

// Shows the whiteboard and hides the button that reopens it, so the two swap places. The audio
// screen is reached through the shared manager, not through this.
void audioOnlyViewController::maxAudioWhiteboard()
{
    auto manager = GlobalManager::shareManager();
    manager->whiteManagerVC()->view()->setHidden(false);
    manager->audioVC()->showWhiteboardView()->setHidden(true);
}

void audioOnlyViewController::statisticsShow()
{
    if (!bShowStatistics_)
        showStatistics();
}

void audioOnlyViewController::statisticsHide()
{
    if (bShowStatistics_)
        hideStatistics();
}

void audioOnlyViewController::showStatistics() { }

void audioOnlyViewController::hideStatistics() { }

void audioOnlyViewController::callQualityLongPress() { }

void audioOnlyViewController::hiddenSignalVC() { }
