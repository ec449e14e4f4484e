/*
 * Builds the ringing screen's views in code and fills them for a call. The constructor registers
 * the builder under the nib name, and loading the view runs it, which sets the outlets; the two
 * entries therefore call view() first. viewDidShowDisPlayName gets a picture address, while
 * viewDidShow looks up the user by call number. Both put a blurred snapshot of what holds the
 * screen into the background, and the buttons lead through three actions to the engine.
 */
#include "call/incomingCall.h"

#include "components/ImageHelpers.h"
#include "components/PublicUtil.h"
#include "components/User.h"
#include "controls/WebImageCache.h"
#include "engine/GlobalManager.h"
#include "platform/ui/BoxBlur.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceFactory.h"
#include "platform/ui/Label.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "server/CloudManager.h"
#include "zrsdk/ZREngineObj.h"

#include <cstdio>

namespace {
const ui::Color kBackdrop = ui::Color::rgb255(10, 14, 24);
} // namespace

// The interface file, in code.
struct IncomingNib {
    // Runs with the screen as owner. With another owner, or none, the views are still built, but
    // the buttons get no actions and no outlet is set.
    static std::vector<std::shared_ptr<ui::View>> build(ui::Responder* owner)
    {
        auto* screen = dynamic_cast<incomingCall*>(owner);
        const ui::Rect bounds = ui::Screen::main().bounds();
        const double w = bounds.width();
        const double h = bounds.height();
        auto root = std::make_shared<ui::View>(bounds);
        root->setAutoresizingMask(ui::Autoresizing::FlexibleSize);
        // Opaque: the window is clear and the audio screen lies under it while it rings, and
        // the blurred picture of this window alone would let that screen's buttons through.
        root->setBackgroundColor(kBackdrop);

        auto background = std::make_shared<ui::ImageView>(bounds);
        background->setContentMode(ui::ContentMode::ScaleAspectFill);
        auto shade = std::make_shared<ui::View>(bounds);
        shade->setBackgroundColor(ui::Color::rgb255(10, 14, 24, 0.45));
        // The middle block is placed from half the height: with h 640 the picture takes 124 to
        // 224, the name 240 to 272, the info 280 to 300 and the bar 312 to 342, above the controls
        // at 470.
        auto photo = std::make_shared<ui::ImageView>(ui::Rect(w / 2 - 50, h / 2 - 196, 100, 100));
        photo->setImage(ui::Image::named("img_default.png"));
        auto name = std::make_shared<ui::Label>(ui::Rect(20, h / 2 - 80, w - 40, 32));
        name->setFont(ui::Font::boldSystemFont(24));
        name->setTextColor(ui::Color::whiteColor());
        name->setTextAlignment(ui::TextAlignment::Center);
        auto info = std::make_shared<ui::Label>(ui::Rect(20, h / 2 - 40, w - 40, 20));
        info->setFont(ui::Font::boldSystemFont(14));
        info->setTextColor(ui::Color::white(0.85));
        info->setTextAlignment(ui::TextAlignment::Center);
        info->setText(PublicUtil::multiLanguageString("call.incoming"));
        auto bar = std::make_shared<ui::ImageView>(ui::Rect(w / 2 - 60, h / 2 - 8, 120, 30));
        bar->setContentMode(ui::ContentMode::ScaleAspectFit);

        // Video call: refuse, answer with audio, answer with video.
        auto controls = std::make_shared<ui::View>(ui::Rect(0, h - 170, w, 150));
        // x is the button's centre in its holder. With w 360 the video call's centres are 60, 180
        // and 300, so the captions, 120 wide, just meet; the audio call's are 90 and 270.
        auto button = [&](ui::View& holder, double x, const char* picture, const char* id, const char* key,
                          void (incomingCall::*action)()) {
            auto b = std::make_shared<ui::Button>(ui::Rect(x - 35, 20, 70, 70));
            b->setImage(ui::Image::named(picture));
            b->setAccessibilityIdentifier(id);
            holder.addSubview(b);
            auto caption = std::make_shared<ui::Label>(ui::Rect(x - 60, 96, 120, 20));
            caption->setFont(ui::Font::systemFont(13));
            caption->setTextColor(ui::Color::whiteColor());
            caption->setTextAlignment(ui::TextAlignment::Center);
            caption->setText(PublicUtil::multiLanguageString(key));
            holder.addSubview(caption);
            if (screen)
                b->addTarget(screen, action, ui::ControlEvent::TouchUpInside);
            return b;
        };
        auto cancel = button(*controls, w / 6, "icon_call_hangup", "buttonCancel", "call.refuse",
            &incomingCall::cancelConnecting);
        auto audio = button(*controls, w / 2, "icon_call_answer_audio", "buttonAudio", "call.answerAudio",
            &incomingCall::acceptAudio);
        auto video = button(*controls, 5 * w / 6, "icon_call_answer_video", "buttonVideo", "call.answerVideo",
            &incomingCall::acceptVideo);
        // Audio call: its own panel over the same place, refuse and answer.
        auto audioPanel = std::make_shared<ui::View>(ui::Rect(0, 0, w, 150));
        audioPanel->setBackgroundColor(ui::Color::clear());
        // Added after the three video buttons and so drawn over them; hiding this panel brings
        // them out. Its own two buttons go into it, not into controls, and hide with it.
        controls->addSubview(audioPanel);
        auto audioCancel = button(*audioPanel, w / 4, "icon_call_hangup", "btn_audio_cancel", "call.refuse",
            &incomingCall::cancelConnecting);
        auto audioOnly = button(*audioPanel, 3 * w / 4, "icon_call_answer_audio", "btn_audio_only", "call.answer",
            &incomingCall::acceptAudio);
        // The video panel's buttons do not show through the audio panel.
        audioPanel->setBackgroundColor(kBackdrop);
        audioPanel->setAlpha(1);

        // The order is the stacking: the shade must follow the background to dim it, and the texts
        // and controls must follow the shade to stay bright.
        for (const std::shared_ptr<ui::View>& v : std::initializer_list<std::shared_ptr<ui::View>> {
                 background, shade, photo, name, info, bar, controls })
            root->addSubview(v);

        if (screen) {
            // The entries use the labels, pictures and panels without a null check, so those
            // outlets must be set here.
            screen->backgroundImg_ = background;
            screen->photoImage_ = photo;
            screen->labelCallName_ = name;
            screen->labelConnectingInfo_ = info;
            screen->imageViewConnecting_ = bar;
            screen->controlViews_ = controls;
            screen->view_audio_ = audioPanel;
            screen->buttonCancel_ = cancel;
            screen->buttonAudio_ = audio;
            screen->buttonVideo_ = video;
            screen->btn_audio_cancel_ = audioCancel;
            screen->btn_audio_only_ = audioOnly;
        }
        return { root };
    }
};

void incomingCall::registerInterfaceFile()
{
    // A name already registered is kept, so more than one screen can be made.
    auto& factory = ui::InterfaceFactory::shared();
    if (!factory.hasNib(kNibName))
        factory.registerNib(kNibName, IncomingNib::build);
}

incomingCall::incomingCall(std::string nibName)
    : ui::ViewController(std::move(nibName))
{
    registerInterfaceFile();
}

incomingCall::~incomingCall()
{
    imageViewConnecting_.reset();
    buttonCancel_.reset();
    buttonAudio_.reset();
    buttonVideo_.reset();
}

// At scale 1 a pixel of the picture is a point of the view, so the blur's box covers the same area
// on screens of different density.
std::shared_ptr<ui::Image> incomingCall::imageWithUIView(ui::View& view) { return ui::Renderer::renderView(view, 1); }

int incomingCall::blurBoxEdge(double blurLevel)
{
    // The edge is odd so that the box has a centre pixel: level 0.5 gives 50, then 49; level 0.25
    // gives 25, then 23.
    int box = (blurLevel > 1 || blurLevel < 0) ? 50 : static_cast<int>(blurLevel * 100);
    return box - (box % 2) - 1;
}

std::shared_ptr<ui::Image> incomingCall::blurryImage(const std::shared_ptr<ui::Image>& image, double blurLevel)
{
    if (!image)
        return nullptr;
    const int edge = blurBoxEdge(blurLevel);
    long error = ui::BoxBlur::NoError;
    auto blurred = ui::BoxBlur::blurred(*image, edge, edge, 1, &error);
    if (!blurred) {
        std::fprintf(stderr, "error from convolution %ld\n", error);
        return image;
    }
    return blurred;
}

void incomingCall::applyBlur(const std::shared_ptr<ui::Image>& snapshot)
{
    // Without a snapshot the earlier background stays, where the null from blurryImage would clear
    // it.
    if (snapshot)
        backgroundImg_->setImage(blurryImage(snapshot, 4));
}

namespace {

// A picture of what the screen's superview (its window, whose background is clear)
// holds now. The earlier blurred background is left out of it, so that fillings do not
// blur into one another.
std::shared_ptr<ui::Image> snapshotBehind(ui::View& screenView, ui::View& background)
{
    // A view that is not yet in a window has nothing behind it to draw, so it must be added before
    // an entry is called if the blur is to be fresh.
    ui::View* holder = screenView.superview();
    if (!holder)
        return nullptr;
    // The former state is put back, not plain false, so a background that was hidden stays hidden.
    const bool hidden = background.isHidden();
    background.setHidden(true);
    auto picture = incomingCall::imageWithUIView(*holder);
    background.setHidden(hidden);
    return picture;
}

// The caller's picture: round, filling its frame, touchable.
void roundPhoto(ui::ImageView& photo)
{
    // Half the height makes a circle because the frame is square: 100 by 100 gives a radius of 50.
    photo.layer().setCornerRadius(photo.frame().height() / 2);
    photo.layer().setMasksToBounds(true);
    photo.setContentMode(ui::ContentMode::ScaleAspectFill);
    photo.setClipsToBounds(true);
    photo.setUserInteractionEnabled(true);
}

} // namespace

void incomingCall::viewDidShowDisPlayName(
    const std::string& name, const std::optional<std::string>& avaterImg, bool isVideo)
{
    view();
    // This entry sets isVideo_ and viewDidShow sets isVideoMode_, so each flag tells of the last
    // call that came through its own entry.
    isVideo_ = isVideo;
    labelCallName_->setText(name);
    if (avaterImg) {
        WebImageCache::setImage(*photoImage_, *avaterImg, "img_default.png");
        roundPhoto(*photoImage_);
    }
    view_audio_->setHidden(isVideo);
    controlViews_->setHidden(false);
    // Taken after the name and panel are set, so they are in the blur; viewDidShow takes its
    // snapshot before its changes and blurs what was there until then.
    applyBlur(snapshotBehind(*view(), *backgroundImg_));
    landscapeLayout(false);
}

void incomingCall::viewDidShow(bool landscape, const std::optional<std::string>& callNumber,
    const std::optional<std::string>& name, bool withVideo)
{
    view();
    auto snapshot = snapshotBehind(*view(), *backgroundImg_);
    isVideoMode_ = withVideo;
    // With neither a name nor a number, the name, the picture and the audio panel's state stay as
    // they were.
    if (name || callNumber) {
        std::shared_ptr<User> user;
        if (callNumber)
            user = CloudManager::sharedInstance()->getUserBySipUserName(*callNumber);
        // The user found above serves for the picture alone: a number without a name shows an
        // empty name.
        labelCallName_->setText(name.value_or(""));
        if (user && !user->imageURL().empty()) {
            WebImageCache::setImage(*photoImage_, PublicUtil::getImageUrl(user->imageURL()), "img_default.png");
            roundPhoto(*photoImage_);
        }
        view_audio_->setHidden(withVideo);
    }
    controlViews_->setHidden(false);
    applyBlur(snapshot);
    landscapeLayout(landscape);
}

// The orientation has no effect here; both get the same bar picture.
void incomingCall::landscapeLayout(bool)
{
    view();
    imageViewConnecting_->setImage(ImageHelpers::bundleImageData("240x60_bar", "png", 2.0));
}

void incomingCall::cancelConnecting() { GlobalManager::shareManager()->zrengiObj()->hangUp(); }

// False answers without video. buttonAudio and btn_audio_only both end here, so a video call can
// be answered with audio too.
void incomingCall::acceptAudio() { GlobalManager::shareManager()->zrengiObj()->acceptCall(false); }

void incomingCall::acceptVideo() { GlobalManager::shareManager()->zrengiObj()->acceptCall(true); }
