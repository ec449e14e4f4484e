/*
 * Shows the account's room number and lets the user join the room or share its link. loadView
 * builds the views, and viewDidLoad then fills in the number, connects the taps and adds the
 * overlay. Joining reads the number back from the label, so the label is the source for the call
 * as well as the display. Sharing goes through MeetingInvitation, which needs the overlay for its
 * notices.
 */
#include "meetings/RoomViewController.h"

#include "meetings/MeetingInvitation.h"

#include "app/ViewControllerCustom.h"
#include "components/ColorHex.h"
#include "components/LoginInfo.h"
#include "components/PublicUtil.h"
#include "controls/KWAlertView.h"
#include "engine/GlobalManager.h"
#include "server/CloudManager.h"

#include "platform/foundation/Bundle.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/View.h"

#include <mutex>

namespace {

std::mutex gRoomMutex;
std::shared_ptr<RoomViewController>& roomSlot()
{
    // The pointer is never deleted, so a screen still held at exit is not destroyed along with the
    // other static objects.
    static auto* slot = new std::shared_ptr<RoomViewController>;
    return *slot;
}

std::string text(const char* key) { return PublicUtil::multiLanguageString(key); }

// A white tile with a picture over its caption in the colour.
std::shared_ptr<ui::View> joinTile(const ui::Rect& frame, const char* colour, const char* picture, const char* key)
{
    auto tile = std::make_shared<ui::View>(frame);
    tile->setBackgroundColor(ui::Color::whiteColor());
    // Centres the 40-point picture: a tile 165 wide puts it at x = 62.5.
    auto icon = std::make_shared<ui::ImageView>(ui::Rect((frame.width() - 40) / 2, 22, 40, 40));
    icon->setImage(ui::Image::named(picture));
    icon->setContentMode(ui::ContentMode::ScaleAspectFit);
    tile->addSubview(icon);
    auto caption = std::make_shared<ui::Label>(ui::Rect(5, 70, frame.width() - 10, 22));
    caption->setFont(ui::Font::systemFont(15));
    caption->setTextColor(ColorHex::colorWithHexString(colour));
    caption->setTextAlignment(ui::TextAlignment::Center);
    caption->setText(text(key));
    tile->addSubview(caption);
    return tile;
}

} // namespace

std::shared_ptr<RoomViewController> RoomViewController::getInstance()
{
    std::lock_guard lock(gRoomMutex);
    return roomSlot();
}

void RoomViewController::resetForTesting()
{
    std::lock_guard lock(gRoomMutex);
    roomSlot().reset();
}

// A SIP user name of "1234" gives "8001234".
std::string RoomViewController::roomNumber(const LoginInfo& account) { return "800" + account.sipUserName(); }

RoomViewController::RoomViewController(bool withShare) : withShare_(withShare) { }

RoomViewController::~RoomViewController() = default;

// The storyboard's scene: the number on a white panel, the two join tiles and, in the
// scene for servers with the room share, the share control.
void RoomViewController::loadView()
{
    const ui::Rect bounds = ui::Screen::main().bounds();
    const double w = bounds.width();
    auto root = std::make_shared<ui::View>(bounds);
    root->setAutoresizingMask(ui::Autoresizing::FlexibleSize);
    root->setBackgroundColor(ui::Color::rgb255(238, 238, 238));
    setView(root);
    setTitle(text("conf.room.myRoom"));
    // Everything below is placed from the lower edge of the status bar and a 44-point navigation
    // bar. The panel ends at y0 + 120, the tiles run from y0 + 135 to y0 + 245, and the share
    // control starts at y0 + 265.
    const double y0 = ui::Screen::main().statusBarHeight() + 44;

    auto panel = std::make_shared<ui::View>(ui::Rect(0, y0 + 10, w, 110));
    panel->setBackgroundColor(ui::Color::whiteColor());
    root->addSubview(panel);
    auto caption = std::make_shared<ui::Label>(ui::Rect(15, 18, w - 30, 20));
    caption->setFont(ui::Font::systemFont(14));
    caption->setTextColor(ui::Color::rgb255(136, 136, 136));
    caption->setTextAlignment(ui::TextAlignment::Center);
    caption->setText(text("conf.room.roomId"));
    panel->addSubview(caption);
    roomNumberLabel_ = std::make_shared<ui::Label>(ui::Rect(15, 46, w - 30, 40));
    roomNumberLabel_->setFont(ui::Font::boldSystemFont(30));
    roomNumberLabel_->setTextColor(ColorHex::colorWithHexString("F04848"));
    roomNumberLabel_->setTextAlignment(ui::TextAlignment::Center);
    panel->addSubview(roomNumberLabel_);

    // Two tiles with margins of 15 at both sides and between them: a width of 375 gives 165 each,
    // at x = 15 and x = 195.
    const double tile = (w - 45) / 2;
    videoView_ = joinTile(ui::Rect(15, y0 + 135, tile, 110), "2BBB6A", "icon_call_video.png", "conf.room.videoJoin");
    audioView_ = joinTile(ui::Rect(30 + tile, y0 + 135, tile, 110), "1F9EE6", "icon_call_audio.png", "conf.room.audioJoin");
    root->addSubview(videoView_);
    root->addSubview(audioView_);

    if (withShare_) {
        auto share = std::make_shared<ui::View>(ui::Rect(15, y0 + 265, w - 30, 44));
        auto button = std::make_shared<ui::Button>(share->bounds());
        button->setTitle(text("conf.room.share"));
        button->setTitleColor(ui::Color::whiteColor());
        button->setBackgroundColor(ColorHex::colorWithHexString("F04848"));
        button->layer().setCornerRadius(4);
        button->addTarget(this, &RoomViewController::sendLinkContent, ui::ControlEvent::TouchUpInside);
        share->addSubview(button);
        root->addSubview(share);
        // shareView_ is a weak pointer, so the root view owns the control; in the scene without
        // sharing it stays empty.
        shareView_ = share;
    }
}

void RoomViewController::viewDidLoad()
{
    {
        std::lock_guard lock(gRoomMutex);
        // The newest loaded screen replaces the one before, which then lives on only through its
        // other owners. The inner block releases the lock before the rest of the setup.
        roomSlot() = std::static_pointer_cast<RoomViewController>(shared_from_this());
    }
    ViewControllerCustom::createBackItem(*this);
    auto tap = [this](ui::View& target, void (RoomViewController::*action)()) {
        auto recognizer = std::make_shared<ui::TapGestureRecognizer>();
        recognizer->addTarget(this, action);
        recognizer->setDelegate(this);
        target.addGestureRecognizer(recognizer);
    };
    tap(*videoView_, &RoomViewController::videoCall);
    tap(*audioView_, &RoomViewController::audioCall);
    auto account = CloudManager::sharedInstance()->currentLoginInfo();
    // Without a sign-in the label shows the bare prefix, and joining would use that text.
    roomNumberLabel_->setText(account ? roomNumber(*account) : std::string("800"));
    videoView_->layer().setCornerRadius(5);
    audioView_->layer().setCornerRadius(5);
    // The control appears only when the bundle's setting is exactly "YES"; a missing or different
    // value hides it.
    if (auto share = shareView_.lock())
        share->setHidden(foundation::Bundle::main().infoString("WX_intigration") != "YES");
    // Added last so that it lies above the panel and tiles.
    HUD_ = std::make_shared<ui::ProgressOverlay>(view()->bounds());
    view()->addSubview(HUD_);
}

void RoomViewController::videoCall() { join(true); }

void RoomViewController::audioCall() { join(false); }

void RoomViewController::join(bool video)
{
    // The room number serves as both of the first two arguments of the call.
    const std::string number = roomNumberLabel_->text();
    GlobalManager::shareManager()->joinMeetingWithUserName(number, number, video);
}

void RoomViewController::sendLinkContent()
{
    // HUD_ exists only after viewDidLoad, and send takes it by reference.
    if (!HUD_)
        return;
    MeetingInvitation::send(*HUD_, lastAlert_, [this] {
        auto cloud = CloudManager::sharedInstance();
        // Account, server and language are read when the message is built, while the room number
        // is the one the label got at loading. Without a sign-in the title is just the room text
        // and the link carries id 0.
        auto account = cloud->currentLoginInfo();
        const std::string title = (account ? account->displayName() : std::string()) + text("conf.room.room");
        const std::string description = text("conf.room.roomId") + " " + roomNumberLabel_->text();
        const std::string link = MeetingInvitation::roomLink(
            cloud->serverAddress(), PublicUtil::getPreferredLanguage(), account ? account->accountId() : 0);
        return MeetingInvitation::webpageRequest(title, description, link);
    });
}
