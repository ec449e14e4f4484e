/*
 * Declares a person card that takes either a contact or a directory user, set before the view
 * loads because the labels are filled only then. Loading also builds the cells, which the
 * controller keeps and hands to the table on request, so the label and image accessors return null
 * before that point. The add bar exists only for a directory user outside the contacts, and
 * scrolling has to keep moving it. Zooming is passed on to an AvatarZoom member.
 */
#pragma once

#include "contacts/AvatarZoom.h"

#include "platform/ui/TableViewController.h"

#include <memory>
#include <vector>

class Contact;
class User;

namespace ui {
class Button;
class ImageView;
class Label;
}

// The compact card of one person, presented full screen over the group screen and the
// meeting form; it offers an add button for a directory user who is not yet a contact.
class popContactTableViewController : public ui::TableViewController {
public:
    static constexpr const char* kStoryboard = "popContactTableViewController";
    static constexpr const char* kIdentifier = "popContactPage";
    static constexpr const char* kTallIdentifier = "popContactPagex";
    // Used both when the avatar is shown and when it is zoomed, so the two calls must keep passing
    // the same value.
    static constexpr int kAvatarTag = 9999;
    static constexpr double kBarHeight = 64;

    // The scene for this screen: the tall one on a screen exactly 812 points high.
    static const char* identifierForScreen();

    popContactTableViewController();

    const std::shared_ptr<Contact>& selectedContact() const { return selectedContact_; }
    // Takes precedence over the directory user when both are set. Setting it after viewDidLoad
    // does not refresh the labels.
    void setSelectedContact(std::shared_ptr<Contact> contact) { selectedContact_ = std::move(contact); }
    const std::shared_ptr<User>& selectedEnterpriseContact() const { return selectedEnterpriseContact_; }
    // Also supplies the user id that addContact sends; when this is null, addContact stops before
    // the request.
    void setSelectedEnterpriseContact(std::shared_ptr<User> user) { selectedEnterpriseContact_ = std::move(user); }

    void viewDidLoad() override;
    void goBack();
    void zoomImage();
    void narrowImage();
    void addContact();

    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::Label>& userName() const { return userName_; }
    const std::shared_ptr<ui::Label>& callNumber() const { return callNumber_; }
    const std::shared_ptr<ui::Label>& cellphoneLabel() const { return cellphoneLabel_; }
    const std::shared_ptr<ui::Label>& telephoneLabel() const { return telephoneLabel_; }
    const std::shared_ptr<ui::Label>& emailLabel() const { return emailLabel_; }
    const std::shared_ptr<ui::ImageView>& imageURL() const { return imageURL_; }
    const std::shared_ptr<ui::ImageView>& imageBorder() const { return imageBorder_; }
    const std::shared_ptr<ui::Button>& delContactBtn() const { return delContactBtn_; }
    const std::shared_ptr<ui::View>& myView() const { return myView_; }
    const std::shared_ptr<ui::Button>& addContactBtn() const { return addContactBtn_; }
    const std::shared_ptr<ui::ImageView>& fullImageView() const { return zoom_.fullImageView(); }
    ui::Rect frame_first() const { return zoom_.startFrame(); }

    // Section 0 holds the avatar row, section 1 the detail rows.
    int numberOfSections(ui::TableView& tableView) override { return 2; }
    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;
    void didScroll(ui::ScrollView& scrollView) override;

private:
    void buildRows();
    void buildAddBar();

    std::shared_ptr<Contact> selectedContact_;
    std::shared_ptr<User> selectedEnterpriseContact_;
    std::shared_ptr<ui::TableViewCell> avatarRow_;
    // Prebuilt cells, returned as they are and not recycled, so their labels need no refilling
    // when a row scrolls back.
    std::vector<std::shared_ptr<ui::TableViewCell>> infoRows_;
    std::shared_ptr<ui::Label> nameLabel_, userName_, callNumber_, cellphoneLabel_, telephoneLabel_, emailLabel_;
    std::shared_ptr<ui::ImageView> imageURL_, imageBorder_;
    std::shared_ptr<ui::Button> delContactBtn_, closeBtn_;
    // Null unless buildAddBar ran; didScroll uses that as its test.
    std::shared_ptr<ui::View> myView_;
    std::shared_ptr<ui::Button> addContactBtn_;
    AvatarZoom zoom_;
};
