/*
 * Builds the join-now sheet in code and runs its three buttons. The constructor registers the
 * builder under the nib name; when the view loads, the builder wires the buttons and hands over
 * the picture view, which viewDidLoad then fills with a blurred snapshot of the meeting form's
 * navigation view. Both join buttons go through joinAndClose, which asks the shared form to join
 * and then closes the sheet the way the later button does. The sheet holds no meeting data itself:
 * the form is looked up through sharedInstance at each use.
 */
#include "meetings/JoinMeetingActionViewController.h"

#include "meetings/ScheduleMeetingController.h"

#include "app/DashBoardViewController.h"
#include "components/ColorHex.h"
#include "components/PublicUtil.h"

#include "platform/ui/BoxBlur.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceFactory.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// The interface file, in code: the blurred picture, a dimming layer and a card with the
// two ways to join and a way out.
struct JoinMeetingNib {
    // Lays everything out by hand from the main screen's bounds at the time of the call. Subviews
    // are added back to front: picture, dimming layer, then card, so a new layer's place in this
    // sequence decides what covers it.
    static std::vector<std::shared_ptr<ui::View>> build(ui::Responder* owner)
    {
        // Null when the owner is some other responder. The view is still built then, but its
        // buttons get no targets and the picture view is handed to nobody.
        auto* sheet = dynamic_cast<JoinMeetingActionViewController*>(owner);
        const ui::Rect bounds = ui::Screen::main().bounds();
        const double w = bounds.width();
        const double h = bounds.height();
        auto text = [](const char* key) { return PublicUtil::multiLanguageString(key); };

        auto root = std::make_shared<ui::View>(bounds);
        root->setAutoresizingMask(ui::Autoresizing::FlexibleSize);
        root->setBackgroundColor(ui::Color::clear());
        auto background = std::make_shared<ui::ImageView>(bounds);
        background->setAutoresizingMask(ui::Autoresizing::FlexibleSize);
        background->setContentMode(ui::ContentMode::ScaleToFill);
        root->addSubview(background);
        auto shade = std::make_shared<ui::View>(bounds);
        shade->setAutoresizingMask(ui::Autoresizing::FlexibleSize);
        shade->setBackgroundColor(ui::Color::rgb255(0, 0, 0, 0.35));
        root->addSubview(shade);

        // The card keeps 30 points free on each side and is centred vertically, 130 being half its
        // height of 260. On a 375 by 667 screen it is 315 wide and starts at y 203.5.
        const double cardWidth = w - 60;
        auto card = std::make_shared<ui::View>(ui::Rect(30, h / 2 - 130, cardWidth, 260));
        card->setBackgroundColor(ui::Color::whiteColor());
        card->layer().setCornerRadius(8);
        root->addSubview(card);
        auto title = std::make_shared<ui::Label>(ui::Rect(15, 20, cardWidth - 30, 24));
        title->setFont(ui::Font::boldSystemFont(18));
        title->setTextAlignment(ui::TextAlignment::Center);
        title->setText(text("conf.joinNow.title"));
        card->addSubview(title);
        auto hint = std::make_shared<ui::Label>(ui::Rect(15, 50, cardWidth - 30, 20));
        hint->setFont(ui::Font::systemFont(14));
        hint->setTextColor(ui::Color::rgb255(136, 136, 136));
        hint->setTextAlignment(ui::TextAlignment::Center);
        hint->setText(text("conf.joinNow.hint"));
        card->addSubview(hint);

        // Adds one round button with its caption, both centred on x: 32 is half of the 64-point
        // button and also its corner radius, 60 is half of the 120-point caption. The lambda
        // captures by reference, so it must not outlive this call.
        auto join = [&](double x, const char* picture, const char* colour, const char* key, const char* id,
                        void (JoinMeetingActionViewController::*action)()) {
            auto button = std::make_shared<ui::Button>(ui::Rect(x - 32, 90, 64, 64));
            button->setImage(ui::Image::named(picture));
            button->setBackgroundColor(ui::Color::whiteColor());
            button->layer().setBorderWidth(2);
            button->layer().setBorderColor(ColorHex::colorWithHexString(colour));
            button->layer().setCornerRadius(32);
            button->setAccessibilityIdentifier(id);
            card->addSubview(button);
            auto caption = std::make_shared<ui::Label>(ui::Rect(x - 60, 160, 120, 20));
            caption->setFont(ui::Font::systemFont(14));
            caption->setTextAlignment(ui::TextAlignment::Center);
            caption->setText(text(key));
            card->addSubview(caption);
            if (sheet)
                button->addTarget(sheet, action, ui::ControlEvent::TouchUpInside);
        };
        // With a card 315 wide the centres fall at 88.75 and 226.25. They are 137.5 apart, so the
        // 120-wide captions don't overlap.
        join(cardWidth / 4 + 10, "icon_call_video.png", "2BBB6A", "conf.btn.tit.Video", "joinByVideo",
            &JoinMeetingActionViewController::rightNowJoinMeetingByVideo);
        join(3 * cardWidth / 4 - 10, "icon_call_audio.png", "1F9EE6", "conf.btn.tit.Audio", "joinByAudio",
            &JoinMeetingActionViewController::rightNowJoinMeetingByAudio);

        // The line at 204 and the 55-point button from 205 end exactly at the card's height of
        // 260; change these numbers together.
        auto line = std::make_shared<ui::View>(ui::Rect(0, 204, cardWidth, 1));
        line->setBackgroundColor(ui::Color::rgb255(241, 241, 241));
        card->addSubview(line);
        auto later = std::make_shared<ui::Button>(ui::Rect(0, 205, cardWidth, 55));
        later->setTitle(text("conf.joinNow.later"));
        later->setTitleColor(ui::Color::rgb255(136, 136, 136));
        later->setAccessibilityIdentifier("closeView");
        card->addSubview(later);
        if (sheet) {
            later->addTarget(sheet, &JoinMeetingActionViewController::closeView, ui::ControlEvent::TouchUpInside);
            // viewDidLoad needs this pointer to place the picture, and returns early without it.
            sheet->backgroundImg_ = background;
        }
        return { root };
    }
};

// The base class receives only the name, so the builder has to be registered before the view
// loads. The hasNib check keeps a second sheet from registering it again.
JoinMeetingActionViewController::JoinMeetingActionViewController() : ui::ViewController(kNibName)
{
    auto& factory = ui::InterfaceFactory::shared();
    if (!factory.hasNib(kNibName))
        factory.registerNib(kNibName, JoinMeetingNib::build);
}

void JoinMeetingActionViewController::viewDidLoad()
{
    auto form = ScheduleMeetingController::sharedInstance();
    auto* navigation = form->navigationController();
    if (!navigation || !backgroundImg_)
        return;
    // The snapshot has one pixel per point, which keeps the blur cheap; the picture view stretches
    // it to fill. kBlurLevel is 2, outside 0 to 1, so the box edge comes out as 49.
    backgroundImg_->setImage(blurryImage(imageWithUIView(*navigation->view()), kBlurLevel));
}

void JoinMeetingActionViewController::rightNowJoinMeetingByVideo() { joinAndClose(true); }

void JoinMeetingActionViewController::rightNowJoinMeetingByAudio() { joinAndClose(false); }

void JoinMeetingActionViewController::joinAndClose(bool video)
{
    // The join is requested first, because closeView pops the form's navigation to its root. The
    // sheet closes whatever becomes of the join.
    ScheduleMeetingController::sharedInstance()->joinConfByVideoMode(video);
    closeView();
}

// Also the target of the later button, so leaving without joining returns the form's navigation to
// its root too. The two steps don't depend on each other: with no dashboard the pop still happens.
void JoinMeetingActionViewController::closeView()
{
    if (auto dashboard = DashBoardViewController::getInstance())
        dashboard->hideJoinMeetingView();
    if (auto* navigation = ScheduleMeetingController::sharedInstance()->navigationController())
        navigation->popToRootViewController(true);
}

std::shared_ptr<ui::Image> JoinMeetingActionViewController::imageWithUIView(ui::View& view)
{
    return ui::Renderer::renderView(view, 1);
}

int JoinMeetingActionViewController::blurBoxSize(double blurLevel)
{
    // NaN needs its own test, since it fails both comparisons and converting it to int is
    // undefined. An even b loses 1 and an odd b loses 2, so the result is odd: 0.5 gives 50 and
    // then 49, a b of 55 gives 53.
    const int b = blurLevel < 0 || blurLevel > 1 || std::isnan(blurLevel) ? 50 : int(blurLevel * 100);
    // Levels under 0.04 would make the box 0 or -1, which no convolution takes.
    return std::max(1, b - b % 2 - 1);
}

std::shared_ptr<ui::Image> JoinMeetingActionViewController::blurryImage(
    const std::shared_ptr<ui::Image>& image, double blurLevel)
{
    // A missing snapshot passes through as null, with nothing allocated.
    if (!image)
        return nullptr;
    const int box = blurBoxSize(blurLevel);
    // Sized in pixels at scale 1, so source and destination agree in width and height. Their
    // strides may differ, which is why each buffer below carries its own.
    auto out = std::make_shared<ui::Image>(image->pixelWidth(), image->pixelHeight(), 1.0);
    const ui::PixelBuffer src { const_cast<uint8_t*>(image->data()), image->pixelWidth(), image->pixelHeight(),
        size_t(image->stride()) };
    const ui::PixelBuffer dst { out->data(), out->pixelWidth(), out->pixelHeight(), size_t(out->stride()) };
    // Any nonzero result counts as a failure. It is only logged, and the caller still gets an
    // image rather than null.
    if (const long error = ui::BoxBlur::convolve(src, dst, box, box))
        std::fprintf(stderr, "error from convolution %ld\n", error);
    return out;
}
