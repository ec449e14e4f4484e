#pragma once

#include "contacts/AvatarZoom.h"
#include "server/CloudManagerDelegate.h"

#include "platform/ui/Geometry.h"
#include "platform/ui/TableViewController.h"

#include <memory>
#include <optional>
#include <string>

class Contact;
class KWAlertView;
class User;

namespace ui {
class Button;
class GestureRecognizer;
class ImageView;
class Label;
}

// The contact card: a contact's or a directory user's details, full page, with the call
// bar for another person's contact, the add button for a user who is not yet a contact,
// and the delete button.
class ContactDetailViewController : public ui::TableViewController, public CloudManagerDelegate {
public:
    static constexpr const char* kStoryboard = "Contact";
    static constexpr const char* kPageIdentifier = "ContactDetailPage";
    // The contacts tab's own scenes of the card.
    static constexpr const char* kListStoryboard = "ContactDetailViewController";
    static constexpr const char* kListIdentifier = "contactDeatilSegue";
    static constexpr const char* kListTallIdentifier = "contactDeatilxSegue";
    static constexpr double kBarHeight = 64;
    static constexpr int kAvatarTag = 9999;
    // Posted with {"height": the status bar's new height}.
    static constexpr const char* kStatusBarWillChange = "ApplicationWillChangeStatusBarFrameNotification";
    static constexpr const char* kStatusBarDidChange = "ApplicationDidChangeStatusBarFrameNotification";

    // The card whose view loaded last (kept until another card's view loads); none when no
    // card has been shown since launch. Never made on demand. Any thread.
    static std::shared_ptr<ContactDetailViewController> sharedInstance();

    ContactDetailViewController();
    ~ContactDetailViewController() override;

    // YES after the card's video-call action started a call, NO after its audio-call
    // action; NO on a card that started no call. Held in ClientState, where the server
    // client reads it from any thread.
    bool isClickVideoCall() const;
    void setIsClickVideoCall(bool value);

    // What the card shows: a contact of the account (first), or a directory user.
    const std::shared_ptr<Contact>& selectedContact() const { return selectedContact_; }
    void setSelectedContact(std::shared_ptr<Contact> contact) { selectedContact_ = std::move(contact); }
    const std::shared_ptr<User>& selectedEnterpriseContact() const { return selectedEnterpriseContact_; }
    void setSelectedEnterpriseContact(std::shared_ptr<User> user) { selectedEnterpriseContact_ = std::move(user); }
    // A pushed page, with its bottom bar and delete button.
    bool isContentView() const { return isContentView_; }
    void setIsContentView(bool value) { isContentView_ = value; }

    // The bar's resting y on a screen that high with a status bar that high.
    static double restingBarY(double screenHeight, double statusBarHeight);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void startCallByVideo();
    void startCallByAudio();
    void startCall(bool video);
    void addContact();
    void delContact();
    void goBack();
    void zoomImage();
    void narrowImage();
    void layoutControllerSubViews(double statusBarHeight);
    void statusBarFrameWillChange(double statusBarHeight);

    void didAddContact(const std::optional<std::string>& message, int32_t status) override;
    void didDelContact(const std::optional<std::string>& message, int32_t status) override;

    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::Label>& cellphoneLabel() const { return cellphoneLabel_; }
    const std::shared_ptr<ui::Label>& telephoneLabel() const { return telephoneLabel_; }
    const std::shared_ptr<ui::Label>& emailLabel() const { return emailLabel_; }
    const std::shared_ptr<ui::Label>& userName() const { return userName_; }
    const std::shared_ptr<ui::Label>& callNumber() const { return callNumber_; }
    const std::shared_ptr<ui::ImageView>& imageURL() const { return imageURL_; }
    const std::shared_ptr<ui::ImageView>& imageBorder() const { return imageBorder_; }
    const std::shared_ptr<ui::Button>& delContactBtn() const { return delContactBtn_; }
    const std::shared_ptr<ui::Button>& goBackBtn() const { return goBackBtn_; }
    const std::shared_ptr<ui::View>& bottomBar() const { return bottomBar_; }
    const std::shared_ptr<ui::View>& callBar() const { return callBar_; }
    const std::shared_ptr<ui::Button>& videoButton() const { return videoButton_; }
    const std::shared_ptr<ui::Button>& audioButton() const { return audioButton_; }
    const std::shared_ptr<ui::Button>& addButton() const { return addButton_; }
    const std::shared_ptr<ui::ImageView>& fullImageView() const { return zoom_.fullImageView(); }
    ui::Rect zoomStartFrame() const { return zoom_.startFrame(); }
    const std::shared_ptr<KWAlertView>& lastAlert() const { return lastAlert_; }

    // Table: the storyboard's static rows.
    int numberOfSections(ui::TableView& tableView) override;
    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;
    void didScroll(ui::ScrollView& scrollView) override;

private:
    void buildRows();
    void buildBottomBar();
    void fill();
    void placeBar();
    void confirmThenCall(bool video);
    void showAlert(const std::string& message);
    bool isOwnEntry(const Contact& contact) const;

    std::shared_ptr<Contact> selectedContact_;
    std::shared_ptr<User> selectedEnterpriseContact_;
    bool isContentView_ = false;
    double statusBarHeight_ = 20;
    bool listening_ = false;

    std::shared_ptr<ui::TableViewCell> avatarRow_;
    std::vector<std::shared_ptr<ui::TableViewCell>> infoRows_;
    std::shared_ptr<ui::TableViewCell> deleteRow_;
    std::shared_ptr<ui::Label> nameLabel_, cellphoneLabel_, telephoneLabel_, emailLabel_, userName_, callNumber_;
    std::shared_ptr<ui::ImageView> imageURL_, imageBorder_;
    std::shared_ptr<ui::Button> delContactBtn_, goBackBtn_, videoButton_, audioButton_, addButton_;
    std::shared_ptr<ui::View> bottomBar_, callBar_;
    AvatarZoom zoom_;
    std::shared_ptr<KWAlertView> lastAlert_;
};
