/*
 * Lays out a WeChat share area in code, registered as a nib, and sends the download link as a
 * web-page message. The constructor registers the nib; when it is built for this screen, its
 * builder wires the buttons and hands the views back through connect. Loading then shows or hides
 * the whole area by a configuration value, and both buttons lead to one sending method that
 * differs only in the scene.
 */
#include "app/settings/InviteFriendVC.h"

#include "app/ViewControllerCustom.h"
#include "app/settings/AboutFenwaVC.h"
#include "components/GetConfig.h"
#include "components/PublicUtil.h"
#include "controls/KWAlertView.h"
#include "platform/services/SendMessageToWXReq.h"
#include "platform/services/WXApi.h"
#include "platform/services/WXMediaMessage.h"
#include "platform/services/WXWebpageObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/InterfaceFactory.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace {

std::shared_ptr<ui::Label> caption(const ui::Rect& frame, const std::string& text, double size)
{
    auto label = std::make_shared<ui::Label>(frame);
    label->setText(text);
    label->setFont(ui::Font::systemFont(size));
    label->setTextColor(ui::Color::rgb255(102, 102, 102));
    label->setTextAlignment(ui::TextAlignment::Center);
    return label;
}

// The nib: the heading of the WeChat area, then the two share buttons with their captions.
void registerNib()
{
    auto& factory = ui::InterfaceFactory::shared();
    // The factory is shared and this runs for each new screen, so later calls find the nib already
    // there.
    if (factory.hasNib(InviteFriendVC::kNib))
        return;
    factory.registerNib(InviteFriendVC::kNib, [](ui::Responder* owner) {
        // Screen size and captions are read inside the builder, so they reflect the moment the
        // view is built, not the moment of registration.
        const ui::Rect screen = ui::Screen::main().bounds();
        const double width = screen.size.width;
        auto root = std::make_shared<ui::View>(screen);
        root->setBackgroundColor(ui::Color::rgb255(239, 239, 244));
        auto heading = caption({ { 0, 60 }, { width, 20 } }, PublicUtil::multiLanguageString("invite.wechat.title"), 15);
        root->addSubview(heading);
        const double side = 60;
        // The buttons sit evenly about the middle with a gap of 60. On a width of 375 they start
        // at 97.5 and 217.5.
        const double left = width / 2 - side - 30;
        const double right = width / 2 + 30;
        auto chat = std::make_shared<ui::Button>(ui::Rect { { left, 100 }, { side, side } });
        chat->setImage(ui::Image::named("share_wechat"));
        root->addSubview(chat);
        // Starting 20 to the left and being 40 wider centres the caption under its button and
        // leaves room for longer translations.
        auto chatLbl = caption({ { left - 20, 166 }, { side + 40, 18 } }, PublicUtil::multiLanguageString("invite.wechat.friend"), 13);
        root->addSubview(chatLbl);
        auto timeline = std::make_shared<ui::Button>(ui::Rect { { right, 100 }, { side, side } });
        timeline->setImage(ui::Image::named("share_timeline"));
        root->addSubview(timeline);
        auto timelineLbl
            = caption({ { right - 20, 166 }, { side + 40, 18 } }, PublicUtil::multiLanguageString("invite.wechat.timeline"), 13);
        root->addSubview(timelineLbl);
        // An owner of another type, or none, still gets the views, but without actions or outlets.
        if (auto* screenVC = dynamic_cast<InviteFriendVC*>(owner)) {
            chat->addTarget(screenVC, &InviteFriendVC::shareToFriend, ui::ControlEvent::TouchUpInside);
            timeline->addTarget(screenVC, &InviteFriendVC::shareToCircleFriends, ui::ControlEvent::TouchUpInside);
            screenVC->connect(chat, chatLbl, timeline, timelineLbl, heading);
        }
        return std::vector<std::shared_ptr<ui::View>> { root };
    });
}

} // namespace

InviteFriendVC::InviteFriendVC()
    : MineSuperVC(kNib)
{
    // The base constructor has run by now and received just the name; the builder has to be
    // registered before a view is loaded by that name.
    registerNib();
}

void InviteFriendVC::connect(std::shared_ptr<ui::Button> wxBtn, std::shared_ptr<ui::Label> wxLbl,
    std::shared_ptr<ui::Button> wxFriendBtn, std::shared_ptr<ui::Label> wxFriendLbl, std::shared_ptr<ui::Label> wxShareLbl)
{
    // Buttons and labels share their types, so swapped arguments would still compile. The order is
    // chat button and caption, timeline button and caption, then heading.
    wxBtn_ = std::move(wxBtn);
    wxLbl_ = std::move(wxLbl);
    wxFriendBtn_ = std::move(wxFriendBtn);
    wxFriendLbl_ = std::move(wxFriendLbl);
    wxShareLbl_ = std::move(wxShareLbl);
}

void InviteFriendVC::viewDidLoad()
{
    MineSuperVC::viewDidLoad();
    setTitle(PublicUtil::multiLanguageString("me.invite"));
    ViewControllerCustom::createBackItem(*this);
    const auto wechat = GetConfig::getInfoPlistString("WX_intigration");
    // Only the exact string "YES" shows the area; a missing value, a boolean true or "yes" hides
    // it.
    const bool shown = wechat.is_string() && wechat.get<std::string>() == "YES";
    // The casts give the buttons and labels one common type, which the braced list needs. Outlets
    // stay null if connect was not called, hence the test in the loop.
    for (const auto& view : { std::static_pointer_cast<ui::View>(wxShareLbl_), std::static_pointer_cast<ui::View>(wxBtn_),
             std::static_pointer_cast<ui::View>(wxFriendBtn_), std::static_pointer_cast<ui::View>(wxLbl_),
             std::static_pointer_cast<ui::View>(wxFriendLbl_) })
        if (view)
            view->setHidden(!shown);
}

void InviteFriendVC::shareToFriend() { sendLinkContent(WXSceneSession); }

void InviteFriendVC::shareToCircleFriends() { sendLinkContent(WXSceneTimeline); }

void InviteFriendVC::sendLinkContent(int scene)
{
    // Checked before anything is built, so without the application the user gets an alert and no
    // request is sent.
    if (!WXApi::isWXAppInstalled()) {
        KWAlertView::showAlertWithTitle(std::nullopt, PublicUtil::multiLanguageString("conf.wechat.notInstalled"));
        return;
    }
    const std::string link = GetConfig::getInfoPlistAddress("APP_download");
    auto page = std::make_shared<WXWebpageObject>();
    page->webpageUrl = link;
    auto message = std::make_shared<WXMediaMessage>();
    message->title = AboutFenwaVC::localizedInfo("CFBundleDisplayName");
    // The link serves twice, as the page that opens and as the visible text below the title.
    message->description = link;
    message->setThumbImage(ui::Image::named("Icon-167.png"));
    message->mediaObject = page;
    auto request = std::make_shared<SendMessageToWXReq>();
    // Marks the request as a media message, so WeChat reads the message object and not a plain
    // text.
    request->bText = false;
    request->message = message;
    request->scene = scene;
    WXApi::sendReq(request);
}
