/*
 * Draws the row of a contact, a directory user or a group, and builds the avatar mosaics of
 * groups. The constructor makes the subviews once; configureModel fills those that suit the
 * model's type, and layoutSubviews places them, taking the group layout when a view tagged
 * kMosaicTag is present. The two mosaic builders are static and use no cell, so other views can
 * call them; both get their slots from ContactImageModel and fill them with fillSlot.
 */
#include "contacts/ContactCell.h"

#include "contacts/ContactAvatar.h"

#include "components/Contact.h"
#include "components/Group.h"
#include "components/LoginInfo.h"
#include "components/PublicUtil.h"
#include "components/User.h"
#include "controls/ContactImageModel.h"
#include "server/CloudManager.h"

#include "platform/foundation/Utf16.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace {

const char* const kPlaceholder = "img_default.png";
const ui::Color kGreyText = ui::Color::rgb255(145, 145, 145);

// Gives 0 when nobody is signed in. configureModel compares it with ids above 0, so 0 marks no row
// as the user's own.
int64_t signedInAccountId()
{
    auto info = CloudManager::sharedInstance()->currentLoginInfo();
    return info ? info->accountId() : 0;
}

// A row without a picture asks nothing of the server.
std::optional<std::string> avatarAddress(const std::string& imageURL)
{
    if (imageURL.empty())
        return std::nullopt;
    return PublicUtil::getImageUrl(imageURL);
}

// One member's avatar in a slot of a mosaic.
void fillSlot(ui::ImageView& slot, const Contact& member)
{
    ContactAvatar::load(slot, avatarAddress(member.imageURL()), kPlaceholder);
    // Half the height turns a square slot into a circle, whatever size the layout chose.
    ContactAvatar::round(slot, slot.frame().height() / 2);
}

} // namespace

ContactCell::ContactCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
    , nameLabel_(std::make_shared<ui::Label>())
    , descLabel_(std::make_shared<ui::Label>())
    , contactImageView_(std::make_shared<ui::ImageView>(ui::Rect(15, 7, 38, 38)))
    , midLabel_(std::make_shared<ui::Label>())
    , addContentBtn_(std::make_shared<ui::Button>())
    , statusLabel_(std::make_shared<ui::Label>())
    , groupImagesView_(std::make_shared<ui::View>())
    , iconArrowImg_(std::make_shared<ui::ImageView>(ContactAvatar::named("icon_arrow")))
{
    nameLabel_->setFont(ui::Font::systemFont(16));
    nameLabel_->setTextColor(ui::Color::rgb255(49, 49, 49));
    descLabel_->setFont(ui::Font::systemFont(12));
    descLabel_->setTextColor(kGreyText);
    midLabel_->setFont(ui::Font::systemFont(12));
    addContentBtn_->setTitle(PublicUtil::multiLanguageString("contact.button.add"));
    addContentBtn_->setTitleColor(ui::Color::rgb255(245, 112, 112));
    addContentBtn_->titleLabel().setFont(ui::Font::systemFont(13));
    statusLabel_->setText(PublicUtil::multiLanguageString("contact.tit.added"));
    statusLabel_->setFont(ui::Font::systemFont(13));
    statusLabel_->setTextColor(kGreyText);
    // Both start hidden. configureModel shows one of the two for a User and does not touch them
    // for a Contact or a Group.
    addContentBtn_->setHidden(true);
    statusLabel_->setHidden(true);
    for (const std::shared_ptr<ui::View>& view : std::vector<std::shared_ptr<ui::View>> { contactImageView_,
             nameLabel_, descLabel_, midLabel_, addContentBtn_, statusLabel_, groupImagesView_, iconArrowImg_ })
        contentView().addSubview(view);
    iconArrowImg_->setHidden(true);
}

void ContactCell::configureModel(const std::shared_ptr<BaseModel>& model)
{
    // A reused cell still carries the earlier row's texts, so these two are emptied before the
    // type is known. Text for midLabel has to be set after this call, or it is lost.
    midLabel_->setText("");
    nameAttributedText_ = ui::AttributedString();
    if (auto contact = std::dynamic_pointer_cast<Contact>(model)) {
        ContactAvatar::load(*contactImageView_, avatarAddress(contact->imageURL()), kPlaceholder);
        // 19 is half of the image view's 38 points, which makes the picture a circle.
        ContactAvatar::round(*contactImageView_, 19);
        nameLabel_->setText(contact->name());
        if (contact->isGroupOwner()) {
            const std::string tag = PublicUtil::multiLanguageString("group.note.applant");
            nameAttributedText_ = ui::AttributedString(tag + "(" + contact->name() + ")");
            ui::StringAttributes grey;
            grey.font = ui::Font::systemFont(18);
            grey.foregroundColor = kGreyText;
            // The range counts UTF-16 units, not bytes: a tag of two Chinese characters takes six
            // bytes in UTF-8 but gives a length of 2. The bracketed name behind the tag stays
            // outside the grey range.
            nameAttributedText_.setAttributes(grey, ui::Range { 0, foundation::utf16Length(tag) });
            nameLabel_->setText(nameAttributedText_.string());
        }
        // A row without a directory user (the menu rows) is nobody's own entry.
        descLabel_->setText(contact->userId() > 0 && contact->userId() == signedInAccountId()
                ? PublicUtil::multiLanguageString("contact.tit.my")
                : std::string());
        return;
    }
    if (auto user = std::dynamic_pointer_cast<User>(model)) {
        ContactAvatar::load(*contactImageView_, avatarAddress(user->imageURL()), kPlaceholder);
        ContactAvatar::round(*contactImageView_, 19);
        descLabel_->setText(user->name());
        // The name stands in for a missing display name, and then both lines show the same text.
        nameLabel_->setText(user->displayName().empty() ? user->name() : user->displayName());
        // The button and the "added" label get opposite values, so one of them shows and the other
        // is hidden.
        addContentBtn_->setHidden(user->thisUserInContacts());
        statusLabel_->setHidden(!user->thisUserInContacts());
        if (!user->thisUserInContacts()) {
            addContentBtn_->layer().setCornerRadius(4);
            addContentBtn_->layer().setBorderColor(ui::Color::rgb255(245, 112, 112));
            addContentBtn_->layer().setBorderWidth(1);
        }
        return;
    }
    if (auto group = std::dynamic_pointer_cast<Group>(model)) {
        nameLabel_->setText(group->name());
        // A reused cell still holds the mosaic of its earlier group; without this the new one
        // would be stacked on top of it.
        if (auto* previous = groupImagesView_->viewWithTag(kMosaicTag))
            previous->removeFromSuperview();
        // Just a carrier for the size, which is what getGroupImage reads of it; it is not added to
        // the cell. A screen 375 wide gives a mosaic of 275 x 42.
        ui::View parent(ui::Rect(0, 0, ui::Screen::main().bounds().width() - 100, 42));
        groupImagesView_->addSubview(getGroupImage(*group, parent));
    }
}

std::shared_ptr<ui::View> ContactCell::getGroupImage(const Group& group, const ui::View& parentView)
{
    auto mosaic = std::make_shared<ui::View>(ui::Rect(0, 0, parentView.frame().width(), parentView.frame().height()));
    mosaic->setTag(kMosaicTag);
    mosaic->setBackgroundColor(ui::Color::whiteColor());
    const auto members = group.contacts().models<Contact>();
    const int n = static_cast<int>(members.size());
    const int slots = std::min(n, kMaxRowAvatars);
    ContactImageModel layout;
    for (int i = 0; i < slots; ++i) {
        auto slot = layout.contactsGroup(slots, i, *mosaic);
        // The layout can return no view for a place; that member is left out and the loop goes on.
        if (!slot)
            continue;
        slot->setBackgroundColor(ui::Color::clear());
        if (n > kMaxRowAvatars && i == kMaxRowAvatars - 1) {
            auto more = std::make_shared<ui::Button>(slot->frame());
            // The button takes the eighth place itself, so seven avatars show and 11 members give
            // 11 - 7, "+4". With exactly 8 members the eighth place is an ordinary avatar.
            more->setTitle("+" + std::to_string(n - (kMaxRowAvatars - 1)));
            more->setBackgroundImage(ContactAvatar::named("btn_more_conf.png"));
            more->setTitleColor(kGreyText);
            // The text grows with the slot: a slot 30 wide gets a 12-point font.
            more->titleLabel().setFont(ui::Font::systemFont(slot->frame().width() / 2.5));
            mosaic->addSubview(more);
            continue;
        }
        fillSlot(*slot, *members[i]);
        mosaic->addSubview(slot);
    }
    return mosaic;
}

std::shared_ptr<ui::View> ContactCell::getGroupImageConf(const Group& group)
{
    auto mosaic = std::make_shared<ui::View>(ui::Rect(0, 0, 33, 33));
    mosaic->setTag(kMosaicTag);
    mosaic->setBackgroundColor(ui::Color::clear());
    const auto members = group.contacts().models<Contact>();
    // Members past the fourth are dropped without a "+n": a group of six shows its first four. The
    // layout is told the reduced count, so it arranges just the places that get filled.
    const int slots = std::min(static_cast<int>(members.size()), kMaxSmallMosaic);
    ContactImageModel layout;
    for (int i = 0; i < slots; ++i) {
        auto slot = layout.contactsGroupConf(slots, i, *mosaic);
        if (!slot)
            continue;
        fillSlot(*slot, *members[i]);
        mosaic->addSubview(slot);
    }
    return mosaic;
}

void ContactCell::layoutSubviews()
{
    // The base class lays out the cell first, so that the content view's bounds read below are the
    // current ones.
    ui::TableViewCell::layoutSubviews();
    const ui::Rect bounds = contentView().bounds();
    // Text starts at 63, which is the picture's 15 + 38 and a gap of 10. The 100 at the right stay
    // free for the button and the status label, which starts 85 from the edge. A row 320 wide
    // leaves 157; one narrower than 163 gives 0, not a negative width.
    const double width = std::max(0.0, bounds.width() - 63 - 100);
    const bool twoLines = !descLabel_->text().empty();
    if (groupImagesView_->viewWithTag(kMosaicTag)) {
        // A group row: its name above the members' avatars.
        nameLabel_->setFrame(ui::Rect(15, 8, std::max(0.0, bounds.width() - 30), 20));
    } else {
        // In a row 52 high, a name with a description sits at y 6 and the description at 28; a
        // name alone is centred at y 16.
        nameLabel_->setFrame(ui::Rect(63, twoLines ? bounds.height() / 2 - 20 : (bounds.height() - 20) / 2, width, 20));
    }
    descLabel_->setFrame(ui::Rect(63, bounds.height() / 2 + 2, width, 16));
    midLabel_->setFrame(ui::Rect(63, (bounds.height() - 16) / 2, width, 16));
    addContentBtn_->setFrame(ui::Rect(bounds.width() - 75, (bounds.height() - 26) / 2, 60, 26));
    statusLabel_->setFrame(ui::Rect(bounds.width() - 85, (bounds.height() - 20) / 2, 70, 20));
    // Starts below the group name, which ends at 28, and has the 42 points of height that
    // configureModel gives the mosaic.
    groupImagesView_->setFrame(ui::Rect(15, 34, std::max(0.0, bounds.width() - 30), 42));
}
