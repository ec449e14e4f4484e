/*
 * Builds the connecting screen's views in code and fills them for a call. The constructor
 * registers buildNib with the interface factory; buildNib makes the views and hands them to the
 * screen through its setters. Both show methods call view() before they touch those outlets, then
 * set texts and pictures, place the name, add a pulsing ring where a picture is shown and enable
 * the buttons again. The vertical positions of picture, name and ring all hang on the same raise
 * above the screen's centre.
 */
#include "call/ConnectingViewController.h"

#include "components/ImageHelpers.h"
#include "components/PublicUtil.h"
#include "controls/WebImageCache.h"
#include "engine/GlobalManager.h"
#include "platform/ui/AnimationGroup.h"
#include "platform/ui/BasicAnimation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceFactory.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"
#include "zrsdk/ZREngineObj.h"

#include <limits>

namespace {

constexpr double kPhotoSide = 100;
constexpr double kBorderSide = 108;
// The ring and the picture sit this far above the screen's centre.
constexpr double kRaise = 96;

// The interface file: every view the screen names, over the whole screen.
std::vector<std::shared_ptr<ui::View>> buildNib(ui::Responder* owner)
{
    // An owner of another type gives null here: the views are still built and returned, but no
    // outlet is set and no button action is connected.
    auto* screen = dynamic_cast<ConnectingViewController*>(owner);
    const ui::Rect bounds = ui::Screen::main().bounds();
    const double w = bounds.width();
    const double h = bounds.height();
    auto root = std::make_shared<ui::View>(bounds);
    root->setAutoresizingMask(ui::Autoresizing::FlexibleSize);
    root->setBackgroundColor(ui::Color::black());

    auto wallpaper = std::make_shared<ui::ImageView>(bounds);
    wallpaper->setContentMode(ui::ContentMode::ScaleAspectFill);
    wallpaper->setClipsToBounds(true);
    auto dimming = std::make_shared<ui::View>(bounds);
    dimming->setBackgroundColor(ui::Color::black());
    dimming->setHidden(true);

    // On a screen 812 high cy is 406 - 96 = 310, so the border starts at 310 - 54 = 256 and the
    // picture at 310 - 50 = 260, leaving a rim of 4 points all round.
    const double cy = h / 2 - kRaise;
    auto border = std::make_shared<ui::ImageView>(
        ui::Rect(w / 2 - kBorderSide / 2, cy - kBorderSide / 2, kBorderSide, kBorderSide));
    border->setBackgroundColor(ui::Color::rgb255(255, 255, 255, 0.85));
    border->setHidden(true);
    auto photo = std::make_shared<ui::ImageView>(
        ui::Rect(w / 2 - kPhotoSide / 2, cy - kPhotoSide / 2, kPhotoSide, kPhotoSide));
    photo->setHidden(true);

    // With cy at 310 the name starts at 310 + 54 + 20 = 384, the same place setCallNameSize(20)
    // gives it later.
    auto name = std::make_shared<ui::Label>(ui::Rect(20, cy + kBorderSide / 2 + 20, w - 40, 32));
    name->setTextColor(ui::Color::whiteColor());
    name->setTextAlignment(ui::TextAlignment::Center);
    auto info = std::make_shared<ui::Label>(ui::Rect(20, cy + kBorderSide / 2 + 60, w - 40, 20));
    info->setTextColor(ui::Color::white(0.85));
    info->setTextAlignment(ui::TextAlignment::Center);
    info->setText(PublicUtil::multiLanguageString("call.connecting"));
    auto bar = std::make_shared<ui::ImageView>(ui::Rect(w / 2 - 60, cy + kBorderSide / 2 + 92, 120, 30));
    bar->setContentMode(ui::ContentMode::ScaleAspectFit);

    auto cancel = std::make_shared<ui::Button>(ui::Rect(w / 2 - 35, h - 140, 70, 70));
    cancel->setImage(ui::Image::named("icon_call_hangup"));
    cancel->setAccessibilityIdentifier("buttonCancel");
    auto pickup = std::make_shared<ui::Button>(ui::Rect(w / 2 - 35, h - 240, 70, 70));
    pickup->setImage(ui::Image::named("icon_call_answer_audio"));
    pickup->setAccessibilityIdentifier("buttonPickup");

    // Later subviews draw over earlier ones, so this order matters: the dimming darkens only the
    // wallpaper, and the picture covers all of the border but its rim.
    for (const std::shared_ptr<ui::View>& v : std::initializer_list<std::shared_ptr<ui::View>> {
             wallpaper, dimming, border, photo, name, info, bar, cancel, pickup })
        root->addSubview(v);

    if (screen) {
        screen->setBackgroupImage(wallpaper);
        screen->setBackgroundLayer(dimming);
        screen->setImageBorder(border);
        screen->setPhotoImage(photo);
        screen->setLabelCallName(name);
        screen->setLabelConnectingInfo(info);
        screen->setImageViewConnecting(bar);
        screen->setButtonCancel(cancel);
        screen->setButtonPickup(pickup);
        cancel->addTarget(screen, &ConnectingViewController::cancelConnecting, ui::ControlEvent::TouchUpInside);
        pickup->addTarget(screen, &ConnectingViewController::answerConnecting, ui::ControlEvent::TouchUpInside);
    }
    return { root };
}

// A radius of half the side makes a circle: 50 for the picture of 100, 54 for the border of 108.
void roundPicture(ui::ImageView& view, double radius)
{
    view.layer().setCornerRadius(radius);
    view.layer().setMasksToBounds(true);
    view.setContentMode(ui::ContentMode::ScaleAspectFill);
    view.setClipsToBounds(true);
}

} // namespace

void ConnectingViewController::registerInterfaceFile()
{
    // Every construction of the screen comes through here, so the check keeps the factory from
    // getting the same name twice.
    auto& factory = ui::InterfaceFactory::shared();
    if (!factory.hasNib(kNibName))
        factory.registerNib(kNibName, buildNib);
}

ConnectingViewController::ConnectingViewController(std::string nibName)
    : ui::ViewController(std::move(nibName))
{
    registerInterfaceFile();
}

ConnectingViewController::~ConnectingViewController()
{
    imageViewConnecting_.reset();
    labelConnectingInfo_.reset();
    buttonCancel_.reset();
    buttonPickup_.reset();
}

void ConnectingViewController::viewDidLoad() { }

// The constant is stored even while the outlets are missing, but the label moves only when both
// name and picture exist.
void ConnectingViewController::setCallNameSize(double constant)
{
    callNameSize_ = constant;
    if (!labelCallName_ || !photoImage_)
        return;
    ui::Rect frame = labelCallName_->frame();
    // The middle term is the border's rim, (108 - 100) / 2 = 4. With the picture's bottom at 360,
    // a constant of 20 puts the name at 384, and -120 puts it at 244, up where the hidden picture
    // would be.
    frame.origin.y = photoImage_->frame().maxY() + (kBorderSide - kPhotoSide) / 2 + constant;
    labelCallName_->setFrame(frame);
}

// The outlets are used unchecked, so the view must be loaded before this is called.
void ConnectingViewController::showPicture()
{
    roundPicture(*photoImage_, 50);
    photoImage_->setUserInteractionEnabled(true);
    photoImage_->setHidden(false);
    imageBorder_->setHidden(false);
    roundPicture(*imageBorder_, 54);
}

// The screen is reused, so a button disabled during an earlier call has to be made usable again at
// the next showing.
void ConnectingViewController::enableButtons()
{
    if (buttonPickup_ && !buttonPickup_->isEnabled())
        buttonPickup_->setEnabled(true);
    if (buttonCancel_ && !buttonCancel_->isEnabled())
        buttonCancel_->setEnabled(true);
}

void ConnectingViewController::viewDidShowDisPlayName(
    const std::string& name, const std::optional<std::string>& avaterImg)
{
    view();
    labelCallName_->setText(name);
    WebImageCache::setImage(*photoImage_, avaterImg, "img_default.png");
    // The background is a fixed picture here, unlike in viewDidShow, which puts the other party's
    // picture there too.
    backgroupImage_->setImage(ui::Image::named("wallpaper.png"));
    backgroundLayer_->setHidden(false);
    backgroundLayer_->setAlpha(0.6);

    showPicture();

    labelCallName_->setFont(ui::Font::boldSystemFont(24));
    labelConnectingInfo_->setFont(ui::Font::boldSystemFont(14));
    setCallNameSize(20);
    landscapeLayout(false);
    waveAnimationLayerWithView(*photoImage_, 260, 2.0);
    enableButtons();
}

// A missing name leaves the name, picture and rings as the last showing left them. In landscape,
// the presence of a picture address only chooses the font size and whether picture and border
// show; otherwise it also decides on loading, a new ring and the name's position.
void ConnectingViewController::viewDidShow(bool landscape, const std::optional<std::string>& name,
    const std::optional<std::string>& imageURL, bool withVideo)
{
    view();
    isVideoMode_ = withVideo;
    backgroundLayer_->setHidden(true);
    const bool hasModel = name.has_value();
    if (landscape && hasModel) {
        labelCallName_->setText(*name);
        const bool picture = imageURL.has_value();
        labelCallName_->setFont(ui::Font::boldSystemFont(picture ? 26 : 30));
        photoImage_->setHidden(!picture);
        imageBorder_->setHidden(!picture);
    } else if (hasModel) {
        labelCallName_->setText(*name);
        if (imageURL) {
            // If no full address can be made, an empty one is passed on and the placeholder stands
            // in.
            auto address = PublicUtil::getImageUrl(*imageURL).value_or("");
            WebImageCache::setImage(*photoImage_, address, "img_default.png");
            WebImageCache::setImage(*backgroupImage_, address, "image_bg.png");
            backgroundLayer_->setHidden(false);
            showPicture();
            labelCallName_->setFont(ui::Font::boldSystemFont(24));
            waveAnimationLayerWithView(*photoImage_, 260, 1.2);
            setCallNameSize(20);
        } else {
            photoImage_->setHidden(true);
            imageBorder_->setHidden(true);
            labelCallName_->setFont(ui::Font::boldSystemFont(28));
            setCallNameSize(-120);
        }
    }
    labelConnectingInfo_->setFont(ui::Font::boldSystemFont(14));
    landscapeLayout(landscape);
    enableButtons();
}

// The orientation is ignored, so both give the same result. The pick-up button is hidden at every
// showing, even though enableButtons enables it.
void ConnectingViewController::landscapeLayout(bool)
{
    view();
    buttonPickup_->setHidden(true);
    imageViewConnecting_->setImage(ImageHelpers::bundleImageData("240x60_bar", "png", 2.0));
}

// The ring is centred from the screen's size and kRaise, not from the target's frame; it sits
// behind the picture because buildNib uses the same centre. A target without a superview still
// gets an animated ring back, but it is attached to nothing.
std::shared_ptr<ui::Layer> ConnectingViewController::waveAnimationLayerWithView(
    ui::View& target, double diameter, double duration)
{
    auto ring = std::make_shared<ui::Layer>();
    const ui::Rect screen = ui::Screen::main().bounds();
    ring->setFrame(ui::Rect(
        screen.width() / 2 - diameter / 2, screen.height() / 2 - kRaise - diameter / 2, diameter, diameter));
    ring->setCornerRadius(diameter / 2);
    ring->setBackgroundColor(ui::Color::rgb255(64, 185, 216));
    ring->setName("pulse");

    // Just below the view. Free-standing layers draw beneath every subview of the view
    // that holds them, so the rings go into a clear view of their own placed right under
    // the target.
    if (auto* holder = target.superview()) {
        std::shared_ptr<ui::View> rings;
        const auto& siblings = holder->subviews();
        // Only a ring view directly under the target counts as its own, and i > 0 keeps the look
        // at the previous sibling inside the list. Finding it lets later rings share one view
        // instead of adding another each time.
        for (size_t i = 0; i < siblings.size(); ++i) {
            if (siblings[i].get() == &target && i > 0 && siblings[i - 1]->accessibilityIdentifier() == kPulseViewId)
                rings = siblings[i - 1];
        }
        if (!rings) {
            rings = std::make_shared<ui::View>(holder->bounds());
            // The view spans the whole holder, so it must not take touches meant for the views
            // beneath it.
            rings->setUserInteractionEnabled(false);
            rings->setAccessibilityIdentifier(kPulseViewId);
            holder->insertSubviewBelow(rings, &target);
        }
        rings->layer().addSublayer(ring);
    }

    // A ring of 260 grows from 260 * 0.4 = 104 points, just wider than the picture, to its full
    // size while it fades from 0.4 to nothing.
    auto scale = std::make_shared<ui::BasicAnimation>("transform.scale");
    scale->fromValue = 0.4;
    scale->toValue = 1.0;
    scale->duration = duration;
    scale->removedOnCompletion = false;
    auto opacity = std::make_shared<ui::BasicAnimation>("opacity");
    opacity->fromValue = 0.4;
    opacity->toValue = 0.0;
    opacity->duration = duration;
    opacity->removedOnCompletion = false;
    auto group = std::make_shared<ui::AnimationGroup>();
    // The group lasts as long as its two parts, so each repeat starts as soon as they end and size
    // and fading stay in step.
    group->duration = duration;
    group->repeatCount = std::numeric_limits<double>::infinity();
    group->removedOnCompletion = false;
    group->animations = { scale, opacity };
    ring->addAnimation(group, kPulseAnimationKey);
    return ring;
}

// Only asks the engine to hang up; the screen itself is not closed or changed here.
void ConnectingViewController::cancelConnecting() { GlobalManager::shareManager()->zrengiObj()->hangUp(); }

// The button stays disabled until the next showing, when enableButtons turns it on again.
void ConnectingViewController::updatePickUpButtonState()
{
    if (buttonPickup_)
        buttonPickup_->setEnabled(false);
}

void ConnectingViewController::updateHangUpButtonState()
{
    if (buttonCancel_)
        buttonCancel_->setEnabled(false);
}
