/*
 * Shows one person's card as a table of two sections, the avatar row above the detail rows.
 * viewDidLoad builds the cells once, fills the labels from the selected contact or directory user,
 * and adds a bar with an add button when a directory user is not in the contacts. The table
 * methods then only hand out the stored cells. The bar is a subview of the scrolling table, so
 * didScroll has to move it to hold it at the bottom of the screen.
 */
#include "contacts/popContactTableViewController.h"

#include "contacts/ContactAvatar.h"
#include "contacts/ContactInfoRows.h"

#include "components/Contact.h"
#include "components/PublicUtil.h"
#include "components/User.h"
#include "controls/TotastView.h"
#include "server/CloudManager.h"

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"

namespace {

constexpr double kAvatarRowHeight = 190;
constexpr double kInfoRowHeight = 44;

std::string text(const char* key) { return PublicUtil::multiLanguageString(key); }

} // namespace

const char* popContactTableViewController::identifierForScreen()
{
    // An exact comparison: a height of 812 picks the tall scene, while 811, 844 or any other
    // height gets the ordinary one.
    return ui::Screen::main().bounds().height() == 812 ? kTallIdentifier : kIdentifier;
}

popContactTableViewController::popContactTableViewController()
    : ui::TableViewController(ui::TableViewStyle::Plain)
{
}

// Creates the cells and labels that viewDidLoad dereferences right afterwards, so it has to run
// before the labels are gathered.
void popContactTableViewController::buildRows()
{
    const double width = ui::Screen::main().bounds().width();
    avatarRow_ = std::make_shared<ui::TableViewCell>();
    avatarRow_->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    avatarRow_->setBackgroundColor(ui::Color::rgb255(49, 49, 49));
    auto& top = avatarRow_->contentView();
    closeBtn_ = std::make_shared<ui::Button>(ui::Rect(width - 50, 24, 40, 40));
    closeBtn_->setTitle("✕");
    closeBtn_->setTitleColor(ui::Color::whiteColor());
    closeBtn_->addTarget(this, &popContactTableViewController::goBack, ui::ControlEvent::TouchUpInside);
    top.addSubview(closeBtn_);
    imageBorder_ = std::make_shared<ui::ImageView>(ui::Rect(width / 2 - 54, 30, 108, 108));
    imageBorder_->setBackgroundColor(ui::Color::whiteColor());
    top.addSubview(imageBorder_);
    // Lies 4 points inside the 108-point border on each side, which leaves a white ring: at width
    // 375 the border starts at x 133.5 and the picture at 137.5.
    imageURL_ = std::make_shared<ui::ImageView>(ui::Rect(width / 2 - 50, 34, 100, 100));
    top.addSubview(imageURL_);
    nameLabel_ = std::make_shared<ui::Label>(ui::Rect(15, 148, width - 30, 24));
    nameLabel_->setTextAlignment(ui::TextAlignment::Center);
    nameLabel_->setTextColor(ui::Color::whiteColor());
    nameLabel_->setFont(ui::Font::boldSystemFont(17));
    top.addSubview(nameLabel_);
    // Passes the addresses of the still empty label fields for make to set; viewDidLoad relies on
    // each of them being set.
    infoRows_ = ContactInfoRows::make({ &userName_, &callNumber_, &cellphoneLabel_, &telephoneLabel_, &emailLabel_ });
    delContactBtn_ = std::make_shared<ui::Button>();
}

void popContactTableViewController::viewDidLoad()
{
    ui::TableViewController::viewDidLoad();
    buildRows();
    // The order is positional and differs from the one given to make: name first, user name and
    // call number last. A swapped entry would still compile and put a value in the wrong row.
    const ContactInfoRows::Labels labels { *nameLabel_, *cellphoneLabel_, *telephoneLabel_, *emailLabel_, *userName_,
        *callNumber_ };
    std::string address;
    // A JSON null reaches the model as the empty text, so every field here is a text.
    if (selectedContact_) {
        // The contact wins when both are set; with neither, the labels are not filled and address
        // stays empty.
        address = ContactInfoRows::fill(labels, *selectedContact_);
    } else if (selectedEnterpriseContact_) {
        address = ContactInfoRows::fill(labels, *selectedEnterpriseContact_);
        if (!selectedEnterpriseContact_->thisUserInContacts())
            buildAddBar();
    }
    // The callback holds a weak pointer, so it neither keeps the controller alive nor touches it
    // once it is gone.
    std::weak_ptr<popContactTableViewController> weak
        = std::static_pointer_cast<popContactTableViewController>(sharedController());
    ContactInfoRows::showAvatar(*imageURL_, *imageBorder_, address, "img_default.png", kAvatarTag, [weak] {
        if (auto self = weak.lock())
            self->zoomImage();
    });
    tableView()->setContentInsetAdjustmentBehavior(ui::ScrollViewContentInsetAdjustment::Never);
    tableView()->setTableFooterView(std::make_shared<ui::View>()); // no empty rows below the card
    setAutomaticallyAdjustsScrollViewInsets(false);
}

void popContactTableViewController::buildAddBar()
{
    // Only the bottom inset changes; the extra room lets the last row scroll clear of the bar.
    auto insets = tableView()->contentInset();
    insets.bottom = kBarHeight;
    tableView()->setContentInset(insets);
    const ui::Rect screen = ui::Screen::main().bounds();
    myView_ = std::make_shared<ui::View>(ui::Rect(0, screen.height() - kBarHeight, screen.width(), kBarHeight));
    myView_->setBackgroundColor(ui::Color::clear());
    tableView()->addSubview(myView_);
    addContactBtn_ = std::make_shared<ui::Button>(ui::Rect(15, 0, screen.width() - 30, 44));
    addContactBtn_->setTitle(text("contact.button.add"));
    addContactBtn_->setTitleColor(ui::Color::whiteColor());
    addContactBtn_->titleLabel().setFont(ui::Font::named("Helvetica", 14));
    if (auto image = ContactAvatar::named("btn_green_all.png"))
        addContactBtn_->setBackgroundImage(image->resizable(ui::EdgeInsets { 25, 25, 15, 15 }, ui::Image::ResizingMode::Stretch));
    addContactBtn_->setBackgroundColor(ui::Color::rgb255(240, 72, 72));
    addContactBtn_->layer().setCornerRadius(4);
    addContactBtn_->addTarget(this, &popContactTableViewController::addContact, ui::ControlEvent::TouchUpInside);
    myView_->addSubview(addContactBtn_);
}

void popContactTableViewController::goBack() { dismissViewController(true); }

void popContactTableViewController::zoomImage()
{
    std::weak_ptr<popContactTableViewController> weak = std::static_pointer_cast<popContactTableViewController>(sharedController());
    zoom_.zoomInFromRow(*tableView(), *avatarRow_, kAvatarTag, [weak] {
        if (auto self = weak.lock())
            self->narrowImage();
    });
}

void popContactTableViewController::narrowImage() { zoom_.zoomOut(); }

void popContactTableViewController::addContact()
{
    if (PublicUtil::isNetNotLink()) {
        TotastView::showToastErrorImg(text("error.webDisconnected"), *view());
        return;
    }
    if (!selectedEnterpriseContact_)
        return;
    const auto answer = CloudManager::sharedInstance()->addContact(selectedEnterpriseContact_->userId());
    // Only an answer that is present and empty closes the card; no answer, or one with text,
    // leaves it open.
    if (answer && answer->empty())
        dismissViewController(true);
}

int popContactTableViewController::numberOfRowsInSection(ui::TableView&, int section)
{
    return section == 0 ? 1 : static_cast<int>(infoRows_.size());
}

std::shared_ptr<ui::TableViewCell> popContactTableViewController::cellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath)
{
    // Row numbers outside the detail rows fall back to the avatar row, so the index below stays in
    // range.
    if (indexPath.section == 0 || indexPath.row < 0 || indexPath.row >= static_cast<int>(infoRows_.size()))
        return avatarRow_;
    return infoRows_[indexPath.row];
}

std::optional<double> popContactTableViewController::heightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath)
{
    return indexPath.section == 0 ? kAvatarRowHeight : kInfoRowHeight;
}

std::optional<double> popContactTableViewController::heightForHeaderInSection(ui::TableView&, int section)
{
    if (section == 0)
        return 0.0;
    return std::nullopt;
}

void popContactTableViewController::didScroll(ui::ScrollView& scrollView)
{
    if (!myView_)
        return;
    ui::Rect frame = myView_->frame();
    // Adding the scroll offset cancels the table's own movement: on an 812-point screen with
    // offset 100 the bar sits at y 848 in the content, which is 748 on the screen, 64 above the
    // bottom.
    frame.origin.y = ui::Screen::main().bounds().height() - kBarHeight + scrollView.contentOffset().y;
    myView_->setFrame(frame);
}
