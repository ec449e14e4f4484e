/*
 * Runs the card of one person, from which they can be called, added or deleted. viewDidLoad builds
 * the rows and the bottom bar, then fills them from selectedContact_ or, without one, from
 * selectedEnterpriseContact_, so the choice has to be set before the view loads. Adding and
 * deleting are asked of CloudManager, whose answers come back through didAddContact and
 * didDelContact while the card is registered as its delegate, from appearing to disappearing. A
 * success leaves a mark in the user defaults and pops the card.
 */
#include "contacts/ContactDetailViewController.h"

#include "contacts/ContactAvatar.h"
#include "contacts/ContactInfoRows.h"
#include "contacts/ContactViewController.h"

#include "app/ViewControllerCustom.h"
#include "components/ClientState.h"
#include "components/Contact.h"
#include "components/LoginInfo.h"
#include "components/NetworkStatusMonitor.h"
#include "components/PublicUtil.h"
#include "components/User.h"
#include "controls/KWAlertView.h"
#include "controls/TotastView.h"
#include "engine/GlobalManager.h"
#include "server/CloudManager.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"

#include <mutex>

namespace {

// Kept (never destroyed) for the life of the process; read from any thread.
std::mutex gInstanceMutex;
std::shared_ptr<ContactDetailViewController>& gInstance = *new std::shared_ptr<ContactDetailViewController>;

constexpr uint32_t kCellular = 1;
constexpr double kAvatarRowHeight = 170;
constexpr double kInfoRowHeight = 44;

std::string text(const char* key) { return PublicUtil::multiLanguageString(key); }

} // namespace

// Empty until a first card has loaded its view, then the card that loaded last. The copy is made
// under the lock and keeps that card alive for the caller, even if another card takes its place
// meanwhile.
std::shared_ptr<ContactDetailViewController> ContactDetailViewController::sharedInstance()
{
    std::lock_guard lock(gInstanceMutex);
    return gInstance;
}

ContactDetailViewController::ContactDetailViewController()
    : ui::TableViewController(ui::TableViewStyle::Grouped)
{
}

ContactDetailViewController::~ContactDetailViewController()
{
    foundation::NotificationCenter::defaultCenter().removeObserver(this);
    // Still set when the card goes away without having disappeared first; the manager must not
    // keep a registration for a destroyed card.
    if (listening_)
        CloudManager::sharedInstance()->removeDelegate(this);
}

// The flag lives in ClientState, not in the card, so a value set through one card is seen by the
// others.
bool ContactDetailViewController::isClickVideoCall() const { return ClientState::isClickVideoCall(); }

void ContactDetailViewController::setIsClickVideoCall(bool value) { ClientState::setIsClickVideoCall(value); }

// The y of the bar's top edge when the table is not scrolled. The two corrections add up: on a
// screen 812 high with a status bar of 40, the bar sits 54 points higher than screen height less
// bar height.
double ContactDetailViewController::restingBarY(double screenHeight, double statusBarHeight)
{
    double y = screenHeight - kBarHeight;
    if (statusBarHeight == 40)
        y -= 20;
    if (screenHeight == 812)
        y -= 34;
    return y;
}

void ContactDetailViewController::viewDidLoad()
{
    ui::TableViewController::viewDidLoad();
    {
        auto self = std::static_pointer_cast<ContactDetailViewController>(sharedController());
        std::lock_guard lock(gInstanceMutex);
        // Replaces the card that loaded before. If this was its last reference, it is destroyed
        // while the lock is held, so the destructor must not take gInstanceMutex.
        gInstance = std::move(self);
    }
    // The flag is shared and may still hold the choice made on an earlier card.
    ClientState::setIsClickVideoCall(false);
    // Read before buildBottomBar, which places the bar by this height.
    statusBarHeight_ = ui::Application::shared().statusBarFrame().height();
    buildRows();
    // Hidden until fill finds a contact that may be deleted. numberOfSections goes by this state,
    // so hiding the button also takes its section away.
    delContactBtn_->setHidden(true);
    auto insets = tableView()->contentInset();
    // The bar lies over the table; the extra space lets the last row scroll clear of it.
    insets.bottom = kBarHeight;
    tableView()->setContentInset(insets);
    buildBottomBar();
    // Comes after both builders, as it writes into their labels and hangs the call bar or the add
    // button on bottomBar_.
    fill();
    // The bar reaches the screen in this case alone. Otherwise the card is for reading: no call or
    // add button shows, and a delete button that fill has just uncovered is hidden again.
    if (isContentView_)
        tableView()->addSubview(bottomBar_);
    else
        delContactBtn_->setHidden(true);
}

// The rows are made once and held by the card instead of being dequeued, so fill can write to
// their labels whether or not a row is on screen.
void ContactDetailViewController::buildRows()
{
    const double width = ui::Screen::main().bounds().width();
    avatarRow_ = std::make_shared<ui::TableViewCell>();
    avatarRow_->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    avatarRow_->setBackgroundColor(ui::Color::rgb255(49, 49, 49));
    auto& top = avatarRow_->contentView();
    goBackBtn_ = std::make_shared<ui::Button>(ui::Rect(5, 20, 42, 40));
    goBackBtn_->setImage(ContactAvatar::named("icon_back"));
    goBackBtn_->addTarget(this, &ContactDetailViewController::goBack, ui::ControlEvent::TouchUpInside);
    top.addSubview(goBackBtn_);
    // Reaches 4 points beyond the 100-point picture on each side and is added before it, so it
    // lies behind and shows as a white edge.
    imageBorder_ = std::make_shared<ui::ImageView>(ui::Rect(width / 2 - 54, 20, 108, 108));
    imageBorder_->setBackgroundColor(ui::Color::whiteColor());
    top.addSubview(imageBorder_);
    imageURL_ = std::make_shared<ui::ImageView>(ui::Rect(width / 2 - 50, 24, 100, 100));
    top.addSubview(imageURL_);
    nameLabel_ = std::make_shared<ui::Label>(ui::Rect(15, 134, width - 30, 24));
    nameLabel_->setTextAlignment(ui::TextAlignment::Center);
    nameLabel_->setTextColor(ui::Color::whiteColor());
    nameLabel_->setFont(ui::Font::boldSystemFont(17));
    top.addSubview(nameLabel_);

    // The addresses of the label members are passed so that they can be set there; fill
    // dereferences all five and needs them to be non-null.
    infoRows_ = ContactInfoRows::make({ &userName_, &callNumber_, &cellphoneLabel_, &telephoneLabel_, &emailLabel_ });
    deleteRow_ = std::make_shared<ui::TableViewCell>();
    deleteRow_->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    delContactBtn_ = std::make_shared<ui::Button>(ui::Rect(15, 0, width - 30, kInfoRowHeight));
    delContactBtn_->setTitle(text("contact.button.delete"));
    delContactBtn_->setTitleColor(ui::Color::rgb255(240, 72, 72));
    delContactBtn_->addTarget(this, &ContactDetailViewController::delContact, ui::ControlEvent::TouchUpInside);
    deleteRow_->contentView().addSubview(delContactBtn_);
}

void ContactDetailViewController::buildBottomBar()
{
    const double width = ui::Screen::main().bounds().width();
    // The bar becomes a subview of the table, so this frame is in the table's coordinates and is
    // right for an unscrolled table; didScroll corrects it from then on.
    bottomBar_ = std::make_shared<ui::View>(ui::Rect(0, restingBarY(ui::Screen::main().bounds().height(), statusBarHeight_), width, kBarHeight));
    bottomBar_->setBackgroundColor(ui::Color::clear());
    callBar_ = std::make_shared<ui::View>(ui::Rect(0, 9, width, 55));
    callBar_->setBackgroundColor(ui::Color::rgb255(241, 241, 241));
    auto font = ViewControllerCustom::adjustFont(*this, ui::Font::named("Helvetica", 14));
    auto button = [&](const ui::Rect& frame, const char* image, const char* title, ui::Color color,
                      void (ContactDetailViewController::*action)()) {
        auto b = std::make_shared<ui::Button>(frame);
        b->setImage(ContactAvatar::named(image));
        b->setTitle(text(title));
        b->setTitleColor(color);
        b->setBackgroundColor(ui::Color::whiteColor());
        // The font may be absent, and the button then keeps the one it has.
        if (font)
            b->titleLabel().setFont(*font);
        b->addTarget(this, action, ui::ControlEvent::TouchUpInside);
        return b;
    };
    videoButton_ = button(ui::Rect(0, 1, width / 2, 54), "icon_call_video.png", "contact.btn.tit.video",
        ui::Color::rgb255(43, 187, 106), &ContactDetailViewController::startCallByVideo);
    // Starts one point right of the middle, so the grey of the bar shows as a thin line between
    // the white buttons: on a screen 320 wide, from 160 to 161. The top point of the bar stays
    // free in the same way.
    audioButton_ = button(ui::Rect(width / 2 + 1, 1, width / 2, 54), "icon_call_audio.png", "contact.btn.tit.audio",
        ui::Color::rgb255(31, 158, 230), &ContactDetailViewController::startCallByAudio);
    callBar_->addSubview(videoButton_);
    callBar_->addSubview(audioButton_);
    // Made here but not yet added: fill puts it in the bar for a directory user and the call bar
    // for a contact.
    addButton_ = std::make_shared<ui::Button>(ui::Rect(15, 0, width - 30, 44));
    addButton_->setTitle(text("contact.button.add"));
    addButton_->setTitleColor(ui::Color::whiteColor());
    addButton_->setBackgroundColor(ui::Color::rgb255(240, 72, 72));
    addButton_->layer().setCornerRadius(4);
    if (font)
        addButton_->titleLabel().setFont(*font);
    addButton_->addTarget(this, &ContactDetailViewController::addContact, ui::ControlEvent::TouchUpInside);
}

// False when nobody is signed in, so the card then offers calling and deleting as for anyone else.
bool ContactDetailViewController::isOwnEntry(const Contact& contact) const
{
    auto info = CloudManager::sharedInstance()->currentLoginInfo();
    return info && contact.userId() == info->accountId();
}

void ContactDetailViewController::fill()
{
    const ContactInfoRows::Labels labels { *nameLabel_, *cellphoneLabel_, *telephoneLabel_, *emailLabel_, *userName_,
        *callNumber_ };
    std::string address;
    // The contact wins if both choices are set. With neither set, the labels keep what they have
    // and the avatar gets an empty address.
    if (selectedContact_) {
        address = ContactInfoRows::fill(labels, *selectedContact_);
        // The user's own entry gets neither the delete button nor the call bar.
        if (!isOwnEntry(*selectedContact_)) {
            delContactBtn_->setHidden(false);
            bottomBar_->addSubview(callBar_);
        }
    } else if (selectedEnterpriseContact_) {
        address = ContactInfoRows::fill(labels, *selectedEnterpriseContact_);
        // Someone already among the contacts gets no button, which leaves the bar empty.
        if (!selectedEnterpriseContact_->thisUserInContacts())
            bottomBar_->addSubview(addButton_);
    }
    // Weak, because the card owns the picture's view: a strong pointer in a callback kept by that
    // view would hold the card alive in a circle.
    std::weak_ptr<ContactDetailViewController> weak
        = std::static_pointer_cast<ContactDetailViewController>(sharedController());
    ContactInfoRows::showAvatar(*imageURL_, *imageBorder_, address, "img_default@2x.png", kAvatarTag, [weak] {
        if (auto self = weak.lock())
            self->zoomImage();
    });
}

void ContactDetailViewController::viewWillAppear(bool animated)
{
    ui::TableViewController::viewWillAppear(animated);
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(true, true);
    setAutomaticallyAdjustsScrollViewInsets(false);
    placeBar();
    auto& center = foundation::NotificationCenter::defaultCenter();
    // Appearing can happen again without a disappearing in between; without this the observers
    // would pile up and handle one notice several times.
    center.removeObserver(this);
    std::weak_ptr<ContactDetailViewController> weak
        = std::static_pointer_cast<ContactDetailViewController>(sharedController());
    // Takes the height from the notice if it carries a number under that key, and asks the
    // application otherwise. The type is tested before the read, since a notice may come without
    // such data.
    auto height = [](const foundation::Notification& note) {
        const auto& info = note.userInfo;
        return info.is_object() && info.contains("height") && info["height"].is_number()
            ? info["height"].get<double>()
            : ui::Application::shared().statusBarFrame().height();
    };
    center.addObserver(kStatusBarWillChange, nullptr, [weak, height](const foundation::Notification& note) {
        if (auto self = weak.lock())
            self->statusBarFrameWillChange(height(note));
    }, this);
    center.addObserver(kStatusBarDidChange, nullptr, [weak, height](const foundation::Notification& note) {
        if (auto self = weak.lock())
            self->layoutControllerSubViews(height(note));
    }, this);
}

void ContactDetailViewController::viewWillDisappear(bool animated)
{
    ui::TableViewController::viewWillDisappear(animated);
    // The navigation bar belongs to the whole stack, so it is brought back for the screen that
    // follows.
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(false, true);
    foundation::NotificationCenter::defaultCenter().removeObserver(this);
}

void ContactDetailViewController::viewDidAppear(bool animated)
{
    ui::TableViewController::viewDidAppear(animated);
    // The flag keeps a second appearing without a disappearing from registering the card twice.
    if (!listening_)
        CloudManager::sharedInstance()->addDelegate(std::dynamic_pointer_cast<CloudManagerDelegate>(sharedController()));
    listening_ = true;
}

void ContactDetailViewController::viewDidDisappear(bool animated)
{
    ui::TableViewController::viewDidDisappear(animated);
    // From here on, the answer to an add or delete still under way no longer reaches this card.
    CloudManager::sharedInstance()->removeDelegate(this);
    listening_ = false;
}

void ContactDetailViewController::placeBar()
{
    // Nothing to place until viewDidLoad has built the bar.
    if (!bottomBar_)
        return;
    const double width = ui::Screen::main().bounds().width();
    bottomBar_->setFrame(ui::Rect(0, restingBarY(ui::Screen::main().bounds().height(), statusBarHeight_), width, kBarHeight));
}

void ContactDetailViewController::layoutControllerSubViews(double statusBarHeight)
{
    statusBarHeight_ = statusBarHeight;
    placeBar();
}

void ContactDetailViewController::statusBarFrameWillChange(double statusBarHeight)
{
    statusBarHeight_ = statusBarHeight;
    placeBar();
}

void ContactDetailViewController::didScroll(ui::ScrollView& scrollView)
{
    if (!bottomBar_)
        return;
    ui::Rect frame = bottomBar_->frame();
    // As a subview of the table the bar would move with the rows; adding the offset holds it still
    // on screen. With a resting y of 500 and the table scrolled by 120, it goes to 620 in the
    // table, which is 500 on screen again.
    frame.origin.y = restingBarY(ui::Screen::main().bounds().height(), statusBarHeight_) + scrollView.contentOffset().y;
    bottomBar_->setFrame(frame);
}

void ContactDetailViewController::showAlert(const std::string& message)
{
    // The earlier alert is dismissed first, so that alerts of this card do not stack up.
    if (lastAlert_)
        lastAlert_->dismiss();
    lastAlert_ = KWAlertView::showAlertWithTitle(std::nullopt, message);
}

void ContactDetailViewController::startCallByVideo() { confirmThenCall(true); }

void ContactDetailViewController::startCallByAudio() { confirmThenCall(false); }

void ContactDetailViewController::confirmThenCall(bool video)
{
    // The question about data use is asked for the status kCellular alone; with another status the
    // call starts straight away.
    if (NetworkStatusMonitor::getInstance()->getNetworkStatus() != kCellular) {
        setIsClickVideoCall(video);
        startCall(video);
        return;
    }
    if (lastAlert_)
        lastAlert_->dismiss();
    std::weak_ptr<ContactDetailViewController> weak
        = std::static_pointer_cast<ContactDetailViewController>(sharedController());
    lastAlert_ = KWAlertView::showAlertWithTitle(text("call.list.note.warmPrompt"),
        text("call.list.note.warmPromptFlowMess"), text("alert.button.cancel"), text("alert.button.continue"),
        [weak, video](bool, int64_t buttonIndex) {
            // The alert can outlive the card, so the card is looked up again. Index 1 is the
            // second button, continue; cancelling leaves the shared video flag as it was.
            auto self = weak.lock();
            if (!self || buttonIndex != 1)
                return;
            self->setIsClickVideoCall(video);
            self->startCall(video);
        });
}

void ContactDetailViewController::startCall(bool video)
{
    // A card opened from the directory has no contact to call, so it ends with a message.
    if (!selectedContact_) {
        showAlert(text("contact.note.cannotCallContact"));
        return;
    }
    (void)CloudManager::sharedInstance()->sipServerAddress();
    if (!PublicUtil::validateSipServer(this))
        return;
    // Copied out because the block below runs later: it holds just the number and the kind of
    // call, and works even if the card is gone by then.
    const std::string number = selectedContact_->callNumber();
    foundation::dispatchMain([number, video] {
        // A contact can be without a call number; the user is told so and no meeting is joined.
        if (number.empty()) {
            auto alert = std::make_shared<ui::AlertView>(std::string(), text("contact.note.pleaseAllotCallID"), nullptr,
                std::nullopt, std::vector<std::string> { text("alert.button.ok") });
            alert->show();
            return;
        }
        GlobalManager::shareManager()->joinMeetingWithUserName(number, number, video);
    });
}

void ContactDetailViewController::addContact()
{
    // Without a network the request is not sent, and the user sees a toast at once.
    if (PublicUtil::isNetNotLink()) {
        TotastView::showToastErrorImg(text("error.webDisconnected"), *view());
        return;
    }
    if (selectedEnterpriseContact_)
        CloudManager::sharedInstance()->asyncAddContact(selectedEnterpriseContact_->userId());
}

void ContactDetailViewController::didAddContact(const std::optional<std::string>& message, int32_t)
{
    // An absent message and a token failure both end here without an alert or a change to the
    // card. The test comes before the dereferences below.
    if (!message || CloudManager::isTokenFailureMessage(message))
        return;
    // An empty text is the sign of success here; a text with content is the error shown to the
    // user.
    if (message->empty()) {
        auto& defaults = foundation::UserDefaults::standard();
        // Written before goBack, so that the mark is in place when the screen below appears.
        defaults.setString(ContactViewController::kContactsChangedKey, ContactViewController::kContactsChangedValue);
        defaults.synchronize();
        goBack();
        return;
    }
    showAlert(*message);
}

void ContactDetailViewController::delContact()
{
    if (!selectedContact_)
        return;
    // The id is copied, so the sheet's action depends on neither the card nor its contact. The
    // request goes out when the destructive button is pressed, not before.
    const int64_t contactId = selectedContact_->contactId();
    auto sheet = std::make_shared<ui::ActionSheet>();
    sheet->addButton(text("contact.note.sureDeleteContact"), ui::ActionSheet::ButtonStyle::Destructive,
        [contactId] { CloudManager::sharedInstance()->asyncDelContact(contactId); });
    sheet->addButton(text("alert.button.cancel"), ui::ActionSheet::ButtonStyle::Cancel);
    // Shown over the navigation controller's view if there is one, and over the card's own view
    // otherwise.
    if (auto* navigation = navigationController())
        sheet->showInView(*navigation->view());
    else
        sheet->showInView(*view());
}

void ContactDetailViewController::didDelContact(const std::optional<std::string>& message, int32_t status)
{
    // Comes before the status is looked at, so a token failure neither pops the card nor shows the
    // delete alert.
    if (CloudManager::isTokenFailureMessage(message))
        return;
    // Judged by the reply's status: a failure without a text must not pass for success.
    if (status >= 200 && status <= 299) {
        auto& defaults = foundation::UserDefaults::standard();
        defaults.setString(ContactViewController::kContactsChangedKey, ContactViewController::kContactsChangedValue);
        defaults.synchronize();
        goBack();
        return;
    }
    // A status of 500 with no text, or an empty one, shows the general failure message; a text
    // that came with the answer is shown as it is.
    showAlert(message && !message->empty() ? *message : text("contact.note.deleteFailed"));
}

// Does nothing for a card outside a navigation controller, so such a card stays open after a
// successful add or delete.
void ContactDetailViewController::goBack()
{
    if (auto* navigation = navigationController())
        navigation->popViewController(true);
}

void ContactDetailViewController::zoomImage()
{
    std::weak_ptr<ContactDetailViewController> weak = std::static_pointer_cast<ContactDetailViewController>(sharedController());
    // The picture is found by the tag that fill passed to showAvatar, so both places must use the
    // same one. The tap on the enlarged picture comes back through a weak pointer, as zoom_ is
    // part of the card and keeps the view that holds the callback.
    zoom_.zoomInFromRow(*tableView(), *avatarRow_, kAvatarTag, [weak] {
        if (auto self = weak.lock())
            self->narrowImage();
    });
}

void ContactDetailViewController::narrowImage() { zoom_.zoomOut(); }

// --- Table ---

int ContactDetailViewController::numberOfSections(ui::TableView&)
{
    // The delete row only while its button shows.
    return delContactBtn_ && !delContactBtn_->isHidden() ? 3 : 2;
}

int ContactDetailViewController::numberOfRowsInSection(ui::TableView&, int section)
{
    // Section 1 holds the information rows; the avatar before it and the delete button after it
    // are sections of one row.
    return section == 1 ? static_cast<int>(infoRows_.size()) : 1;
}

std::shared_ptr<ui::TableViewCell> ContactDetailViewController::cellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath)
{
    if (indexPath.section == 0)
        return avatarRow_;
    // The row is checked against the count before indexing; an index path that fits neither this
    // nor section 0 gets the delete row.
    if (indexPath.section == 1 && indexPath.row >= 0 && indexPath.row < static_cast<int>(infoRows_.size()))
        return infoRows_[indexPath.row];
    return deleteRow_;
}

std::optional<double> ContactDetailViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    // The delete row shares the height of the information rows, which is also the height its
    // button was built with.
    return indexPath.section == 0 ? kAvatarRowHeight : kInfoRowHeight;
}

std::optional<double> ContactDetailViewController::heightForHeaderInSection(ui::TableView&, int section)
{
    if (section == 0)
        return 10.0;
    return std::nullopt;
}
