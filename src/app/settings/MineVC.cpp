/*
 * Shows a header with avatar and name over a short menu, and runs the check of the old password
 * that precedes a password change. viewDidLoad decides the rows, setupUI builds the table and
 * loads the header, and viewWillAppear refreshes what may have changed meanwhile: picture, name,
 * bars and the password row. A password goes from the prompt through clickedButtonAtIndex to the
 * cloud manager, and the answer arrives in didValidatePassword, which continues on the main queue.
 * The guard for the SIP screen is shared by all instances.
 */
#include "app/settings/MineVC.h"

#include "app/ViewControllerCustom.h"
#include "app/settings/AboutFenwaVC.h"
#include "app/settings/CellNib.h"
#include "app/settings/InviteFriendVC.h"
#include "app/settings/MineCell.h"
#include "app/settings/SIPSettingVC.h"
#include "app/settings/SettingVC.h"
#include "app/settings/UserVC.h"
#include "app/signin/UpdatePasswordViewController.h"
#include "components/FileTools.h"
#include "components/LoginInfo.h"
#include "components/PublicUtil.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceFactory.h"
#include "platform/ui/Label.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "server/CloudManager.h"

#include <atomic>

namespace {

// One guard for every "me" tab: the long-press recogniser reports a press several times.
std::atomic<bool> gShowingSip { false };

// Position of the password row in dataArray_. Dropping the invitation row at index 2 does not move
// it, but a row inserted above it would.
constexpr size_t kPasswordRow = 1;
constexpr const char* kChangePasswordKey = "enableChangePassword";

std::string text(const std::string& key) { return PublicUtil::multiLanguageString(key); }

// Reads the stored setting at each call; canChangePwd_ holds the value the table was last built
// with.
bool changePasswordEnabled() { return foundation::UserDefaults::standard().boolean(kChangePasswordKey); }

constexpr double kHeaderHeight = 220;
constexpr double kHeaderButton = 44;
// The buttons sit under the status bar, which the tab leaves shown over its dark header.
constexpr double kHeaderButtonTop = 20;

std::shared_ptr<ui::Button> headerButton(const char* image, const ui::Rect& frame, const char* identifier)
{
    auto button = std::make_shared<ui::Button>(frame);
    button->setImage(ui::Image::named(image));
    button->setAccessibilityIdentifier(identifier);
    return button;
}

void registerHeaderNib()
{
    auto& factory = ui::InterfaceFactory::shared();
    // The builder is registered once, but it runs again for each load, with that load's owner and
    // the screen width of that moment.
    if (factory.hasNib(MineVC::kHeaderNib))
        return;
    factory.registerNib(MineVC::kHeaderNib, [](ui::Responder* owner) {
        const double width = ui::Screen::main().bounds().size.width;
        auto header = std::make_shared<ui::View>(ui::Rect { 0, 0, width, kHeaderHeight });
        header->setBackgroundColor(ui::Color::rgb255(49, 49, 49));
        // The white square is 108 wide and the avatar 100, both centred, which leaves a rim of 4
        // on each side: at a width of 320 they start at 106 and 110.
        auto border = std::make_shared<ui::ImageView>(ui::Rect { width / 2 - 54, 44, 108, 108 });
        border->setBackgroundColor(ui::Color::rgb255(255, 255, 255));
        auto avatar = std::make_shared<ui::ImageView>(ui::Rect { width / 2 - 50, 48, 100, 100 });
        auto name = std::make_shared<ui::Label>(ui::Rect { 0, 164, width, 30 });
        name->setTextAlignment(ui::TextAlignment::Center);
        name->setTextColor(ui::Color::rgb255(255, 255, 255));
        auto back = headerButton("icon_back", { 4, kHeaderButtonTop, kHeaderButton, kHeaderButton }, "me.back");
        auto edit = headerButton(
            "icon_edit", { width - 4 - kHeaderButton, kHeaderButtonTop, kHeaderButton, kHeaderButton }, "me.edit");
        // The order matters: the border goes in before the avatar, so the avatar is drawn on top
        // of it.
        for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>> { border, avatar, name, back, edit })
            header->addSubview(view);
        // The buttons get their actions and the outlets are filled only for a MineVC owner;
        // another owner gets the bare header view.
        if (auto* screen = dynamic_cast<MineVC*>(owner)) {
            back->addTarget(screen, &MineVC::gotoBack, ui::ControlEvent::TouchUpInside);
            edit->addTarget(screen, &MineVC::gotoEditSetView, ui::ControlEvent::TouchUpInside);
            screen->connectHeader(avatar, border, name, back, edit);
        }
        return std::vector<std::shared_ptr<ui::View>> { header };
    });
}

} // namespace

MineVC::MineVC() = default;

// clickedButtonAtIndex registers this object with the cloud manager, so the entry is taken out
// before the object goes away.
MineVC::~MineVC() { CloudManager::sharedInstance()->removeDelegate(this); }

void MineVC::connectHeader(std::shared_ptr<ui::ImageView> userImage, std::shared_ptr<ui::ImageView> border,
    std::shared_ptr<ui::Label> name, std::shared_ptr<ui::Button> back, std::shared_ptr<ui::Button> edit)
{
    userImageView_ = std::move(userImage);
    imageBorder_ = std::move(border);
    nameLabel_ = std::move(name);
    backButton_ = std::move(back);
    editButton_ = std::move(edit);
}

bool MineVC::longPressGuarded() { return gShowingSip.load(); }

// Static and free of any screen, so the timer started in showSipInfo can release the guard even
// after the screen that set it is gone.
void MineVC::changeshowStatus() { gShowingSip = false; }

void MineVC::viewDidLoad()
{
    MineSuperVC::viewDidLoad();
    const auto wx = foundation::Bundle::main().infoValue("WX_intigration");
    // A missing or non-string entry becomes an empty text, which counts as not "YES" below.
    showWx_ = wx.is_string() ? wx.get<std::string>() : std::string();
    dataArray_ = { { "icon_setting.png", text("me.set") }, { "icon_pass.png", text("me.pwd") },
        { "icon_invite.png", text("me.friend") }, { "icon_version.png", text("me.about") } };
    // Index 2 is the invitation row. Without it the list is settings, password, about, so the
    // about row moves from 3 to 2.
    if (showWx_ != "YES")
        dataArray_.erase(dataArray_.begin() + 2);
    setupUI();
    canChangePwd_ = changePasswordEnabled();
    // Has to follow setupUI, which sets a fixed title of its own; this one replaces it with the
    // localised text.
    setTitle(text("set.me"));
    ViewControllerCustom::createBackItem(*this);
}

void MineVC::setupUI()
{
    setMineNav();
    ViewControllerCustom::createBackItem(*this);
    setTitle("我的");
    auto& root = *view();
    root.setBackgroundColor(ui::Color::clear());

    mainTableView_ = std::make_shared<ui::TableView>(
        ui::Rect { 0, 0, root.bounds().size.width, root.bounds().size.height }, ui::TableViewStyle::Plain);
    mainTableView_->setDelegate(this);
    mainTableView_->setDataSource(this);
    CellNib::registerWith<MineCell>(*mainTableView_, MineCell::kNib, MineCell::kNib);
    mainTableView_->setTableFooterView(std::make_shared<ui::View>());
    mainTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    mainTableView_->setScrollEnabled(false);
    root.addSubview(mainTableView_);
    alertmsg_ = std::make_shared<ui::AlertView>("", text("message.error.password"), this, text("alert.button.ok"));

    registerHeaderNib();
    // Loading runs the registered builder with this object as owner, and that calls connectHeader.
    // This is why the outlets can be tested right after it, and why registerHeaderNib has to come
    // first.
    if (auto header = ui::InterfaceFactory::shared().loadNibView<ui::View>(kHeaderNib, this))
        mainTableView_->setTableHeaderView(header);
    if (!userImageView_ || !imageBorder_ || !nameLabel_)
        return;

    // Half of the avatar's side of 100, which makes it a circle; the border below uses 54 for its
    // side of 108.
    userImageView_->layer().setCornerRadius(50);
    userImageView_->layer().setMasksToBounds(true);
    userImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    userImageView_->setClipsToBounds(true);
    userImageView_->setUserInteractionEnabled(true);
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addTarget(this, &MineVC::personalInformation);
    userImageView_->addGestureRecognizer(tap);
    auto press = std::make_shared<ui::LongPressGestureRecognizer>();
    // A tap opens the user screen, while holding the avatar for five seconds opens the SIP
    // settings.
    press->setMinimumPressDuration(5);
    press->addTarget(this, &MineVC::showSipInfo);
    userImageView_->addGestureRecognizer(press);

    imageBorder_->layer().setCornerRadius(54);
    imageBorder_->layer().setMasksToBounds(true);
    imageBorder_->setContentMode(ui::ContentMode::ScaleAspectFill);
    imageBorder_->setClipsToBounds(true);
}

void MineVC::viewWillAppear(bool animated)
{
    setAutomaticallyAdjustsScrollViewInsets(false);
    if (auto* nav = navigationController())
        nav->setNavigationBarHidden(true, animated);
    MineSuperVC::viewWillAppear(animated);
    if (auto* tabs = tabBarController()) {
        tabs->tabBar().setHidden(true);
        // The bar is hidden now and shown again by tabbarShow a moment later. The block takes a
        // DelegateRef and locks it first, so it does nothing if the screen has gone in between.
        ui::DelegateRef<MineVC> self(this);
        foundation::dispatchMainAfter(0.01, [self] {
            if (auto screen = self.lock())
                screen->tabbarShow();
        });
    }
    ui::Application::shared().setStatusBarHidden(false);
    if (backButton_) {
        auto* nav = navigationController();
        // Hidden when there is no navigation controller or when this screen is the first on its
        // stack, since a pop would then lead nowhere.
        backButton_->setHidden(!nav || nav->viewControllers().empty() || nav->viewControllers().front().get() == this);
    }
    if (!userImageView_ || !nameLabel_)
        return;

    const std::string avatar = FileTools::getDocumentsFailePath() + "/user_icon.jpg";
    std::shared_ptr<ui::Image> picture;
    // An empty file is not even opened, and a file that yields no image leaves picture null; both
    // end in the default avatar.
    if (FileTools::getFileSize(avatar) != 0)
        picture = ui::Image::fromFile(avatar);
    userImageView_->setImage(picture ? picture : ui::Image::named("img_default.png"));

    if (auto info = CloudManager::sharedInstance()->currentLoginInfo())
        nameLabel_->setText(info->displayName().empty() ? info->account() : info->displayName());
    else
        nameLabel_->setText({});

    const bool enabled = changePasswordEnabled();
    // The table is reloaded only when the setting differs from the value it was built with,
    // because both the height and the visibility of the password row depend on it.
    if (enabled != canChangePwd_) {
        canChangePwd_ = enabled;
        mainTableView_->reloadData();
    }
}

void MineVC::viewWillDisappear(bool animated)
{
    MineSuperVC::viewWillDisappear(animated);
    if (auto* nav = navigationController())
        nav->setNavigationBarHidden(false, animated);
}

void MineVC::tabbarShow()
{
    auto* tabs = tabBarController();
    if (!tabs)
        return;
    // A screen pushed within the delay has already set the bar as it asks for it.
    if (auto* nav = navigationController(); nav && nav->topViewController() != this)
        return;
    tabs->tabBar().setHidden(false);
}

void MineVC::pushHidingBar(const std::shared_ptr<ui::ViewController>& screen)
{
    // Must be set before the push, which is when the navigation controller looks at it.
    screen->setHidesBottomBarWhenPushed(true);
    if (auto* nav = navigationController())
        nav->pushViewController(screen, true);
}

void MineVC::personalInformation() { pushHidingBar(std::make_shared<UserVC>()); }

void MineVC::gotoBack()
{
    if (auto* nav = navigationController())
        nav->popViewController(true);
}

void MineVC::showSipInfo()
{
    bool expected = false;
    // The exchange tests and sets the flag in one step: the first report finds false and goes on,
    // and repeats find true and return until the timer clears it after kLongPressGuard, 9 seconds.
    if (!gShowingSip.compare_exchange_strong(expected, true))
        return;
    pushHidingBar(std::make_shared<SIPSettingVC>());
    foundation::dispatchMainAfter(kLongPressGuard, [] { changeshowStatus(); });
}

int MineVC::numberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(dataArray_.size()); }

std::shared_ptr<ui::TableViewCell> MineVC::cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<MineCell>(tableView.dequeueReusableCell(MineCell::kNib, indexPath));
    if (!cell || indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= dataArray_.size())
        return std::make_shared<ui::TableViewCell>();
    const Row& row = dataArray_[static_cast<size_t>(indexPath.row)];
    cell->iconImg()->setImage(ui::Image::named(row.icon));
    cell->nameLab()->setText(row.name);
    // The password row stays in the list even when it is not allowed, so the other indexes hold;
    // it is only hidden. Cells are reused, so the other rows must be made visible again
    // explicitly.
    if (static_cast<size_t>(indexPath.row) == kPasswordRow) {
        passwordCell_ = cell;
        cell->setHidden(!canChangePwd_);
    } else {
        cell->setHidden(false);
    }
    return cell;
}

void MineVC::willDisplayCell(ui::TableView&, ui::TableViewCell& cell, const ui::IndexPath&)
{
    cell.setAccessoryView(std::make_shared<ui::ImageView>(ui::Image::named("icon_arrow")));
}

std::optional<double> MineVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    // A disallowed password row collapses to height 0. Its cell is hidden here as well, so that it
    // follows canChangePwd_ even if the table asks for the height without fetching the cell again.
    if (static_cast<size_t>(indexPath.row) == kPasswordRow) {
        if (passwordCell_)
            passwordCell_->setHidden(!canChangePwd_);
        if (!canChangePwd_)
            return 0;
    }
    return ui::Screen::main().bounds().size.height == 736 ? 50 : 45;
}

void MineVC::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, false);
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= dataArray_.size())
        return;
    // The target is chosen by icon name, not by row number, because the about row is at 3 with the
    // invitation and at 2 without it. Renaming an icon in viewDidLoad means changing it here too.
    const std::string& icon = dataArray_[static_cast<size_t>(indexPath.row)].icon;
    if (icon == "icon_setting.png") {
        pushHidingBar(std::make_shared<SettingVC>());
    } else if (icon == "icon_pass.png") {
        // The setting is read afresh, so a tap on a row still shown after it was switched off does
        // nothing.
        if (changePasswordEnabled())
            showPasswordPrompt();
    } else if (icon == "icon_invite.png") {
        pushHidingBar(std::make_shared<InviteFriendVC>());
    } else if (icon == "icon_version.png") {
        pushHidingBar(std::make_shared<AboutFenwaVC>());
    }
}

void MineVC::showPasswordPrompt()
{
    // Kept in a member because clickedButtonAtIndex recognises the prompt by its address. The
    // cancel button has index 0, so the one further button is index 1.
    passwordAlert_ = std::make_shared<ui::AlertView>(text("set.pwd.pop.title"), text("set.pwd.pop.content"), this,
        text("set.log.pop.cancel"), std::vector<std::string> { text("set.log.pop.ok") });
    passwordAlert_->setAlertViewStyle(ui::AlertViewStyle::PlainTextInput);
    passwordAlert_->textFieldAtIndex(0)->setSecureTextEntry(true);
    passwordAlert_->show();
}

bool MineVC::shouldEnableFirstOtherButton(ui::AlertView& alert)
{
    // Keeps the confirm button disabled while nothing has been typed.
    const auto& field = alert.textFieldAtIndex(0);
    return field && !field->text().empty();
}

void MineVC::clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex)
{
    if (auto selected = mainTableView_->indexPathForSelectedRow())
        mainTableView_->deselectRowAtIndexPath(*selected, false);
    // alertmsg_ reports to this object too; only the password prompt may go on to the server
    // check.
    if (&alert != passwordAlert_.get())
        return;
    // The field is fetched before the reset, which may release the last reference to the alert;
    // alert is not to be used after that.
    const auto field = alert.textFieldAtIndex(0);
    passwordAlert_.reset();
    if (buttonIndex != 1 || !field)
        return;
    // Without a network no request is sent: an overlay shows the error for 3 seconds and then
    // removes itself, and the user has to open the prompt again.
    if (PublicUtil::isNetNotLink()) {
        auto overlay = ui::ProgressOverlay::showAddedTo(*view(), true);
        overlay->setMode(ui::ProgressOverlayMode::CustomView);
        overlay->setCustomView(std::make_shared<ui::ImageView>(ui::Image::named("wrong_tip.png")));
        overlay->setDetailsLabelText(text("error.webDisconnected"));
        overlay->setRemoveFromSuperViewOnHide(true);
        overlay->hide(true, 3);
        return;
    }
    auto cloud = CloudManager::sharedInstance();
    // Removed before being added, so that a repeated attempt does not leave this object registered
    // twice.
    cloud->removeDelegate(this);
    cloud->addDelegate(std::dynamic_pointer_cast<CloudManagerDelegate>(sharedController()));
    password_ = field->text();
    cloud->asyncValidatePassowrd(password_);
}

void MineVC::alertViewCancel(ui::AlertView& alert) { alert.setHidden(true); }

void MineVC::didValidatePassword(const std::optional<std::string>& message, int32_t)
{
    // The rest runs on the main queue, as it touches the interface. message is captured by value
    // because the reference may be gone by then, and the screen is locked again in case it was
    // closed while waiting.
    ui::DelegateRef<MineVC> self(this);
    foundation::dispatchMain([self, message] {
        auto screen = self.lock();
        if (!screen)
            return;
        // No message or an empty one means the password was accepted.
        if (!message || message->empty()) {
            auto& factory = ui::InterfaceFactory::shared();
            if (!factory.hasStoryboard(UpdatePasswordViewController::kStoryboard))
                factory.registerController(UpdatePasswordViewController::kStoryboard,
                    UpdatePasswordViewController::kIdentifier, [] { return std::make_shared<UpdatePasswordViewController>(); });
            auto change = std::dynamic_pointer_cast<UpdatePasswordViewController>(
                factory.instantiateViewController(
                    UpdatePasswordViewController::kStoryboard, UpdatePasswordViewController::kIdentifier));
            // A moved-from string has no guaranteed content, so the member is cleared explicitly.
            // This happens before the check below, so the text is dropped even if the next screen
            // cannot be opened.
            std::string typed = std::move(screen->password_);
            screen->password_.clear();
            if (change && screen->navigationController()) {
                change->setOldPassword(std::move(typed));
                screen->navigationController()->pushViewController(change, true);
            }
        } else if (*message != "1010") {
            // One alert object serves every failure, and alertViewCancel hides the alert it is
            // given, so it is made visible before being shown. The message "1010" gets no alert
            // here.
            screen->alertmsg_->setHidden(false);
            screen->alertmsg_->show();
        }
    });
}
