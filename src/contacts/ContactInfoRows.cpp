/*
 * Builds the caption-and-value rows of a contact card and fills its labels from either a contact
 * or a directory user. A card calls make first, which returns the rows and writes each new value
 * label through the caller's pointers, and then passes those labels to fill. The address that fill
 * returns can go straight to showAvatar. The name label is not among the rows made here, so the
 * card has to supply it itself.
 */
#include "contacts/ContactInfoRows.h"

#include "contacts/ContactAvatar.h"

#include "components/Contact.h"
#include "components/PublicUtil.h"
#include "components/User.h"

#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TapGestureRecognizer.h"

std::vector<std::shared_ptr<ui::TableViewCell>> ContactInfoRows::make(const std::vector<std::shared_ptr<ui::Label>*>& values)
{
    static const char* const captions[] = { "contact.title.userName", "contact.title.callNumber",
        "contact.title.cellphone", "contact.title.telephone", "contact.title.email" };
    const double width = ui::Screen::main().bounds().width();
    std::vector<std::shared_ptr<ui::TableViewCell>> rows;
    // The shorter list sets the count: six pointers still give five rows, and the sixth pointer is
    // left untouched. The caller's order must match the captions, since nothing checks it.
    for (size_t i = 0; i < values.size() && i < std::size(captions); ++i) {
        auto row = std::make_shared<ui::TableViewCell>();
        row->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        auto title = std::make_shared<ui::Label>(ui::Rect(15, 12, 90, 20));
        title->setText(PublicUtil::multiLanguageString(captions[i]));
        title->setFont(ui::Font::systemFont(14));
        title->setTextColor(ui::Color::rgb255(145, 145, 145));
        row->contentView().addSubview(title);
        // The value leaves a margin of 15 on the right: on a screen 320 wide it starts at 110, is
        // 195 wide and ends at 305.
        auto value = std::make_shared<ui::Label>(ui::Rect(110, 12, width - 125, 20));
        value->setFont(ui::Font::systemFont(15));
        value->setTextColor(ui::Color::rgb255(49, 49, 49));
        row->contentView().addSubview(value);
        *values[i] = value;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string ContactInfoRows::fill(const Labels& labels, const Contact& c)
{
    labels.name.setText(c.name());
    labels.cellphone.setText(c.cellphone());
    labels.telephone.setText(c.telephone());
    labels.email.setText(c.email());
    labels.userName.setText(c.userName());
    labels.callNumber.setText(c.callNumber());
    return c.imageURL();
}

std::string ContactInfoRows::fill(const Labels& labels, const User& u)
{
    // With an empty display name and the account name "lily", both this label and the user name
    // label show "lily".
    labels.name.setText(u.displayName().empty() ? u.name() : u.displayName());
    labels.cellphone.setText(u.cellphone());
    labels.telephone.setText(u.telephone());
    labels.email.setText(u.email());
    labels.userName.setText(u.name());
    labels.callNumber.setText(u.sipUserName());
    return u.imageURL();
}

void ContactInfoRows::showAvatar(ui::ImageView& avatar, ui::ImageView& border, const std::string& address,
    const std::string& placeholder, int tag, std::function<void()> onTap)
{
    if (!address.empty()) {
        ContactAvatar::load(avatar, ContactAvatar::secureAddress(PublicUtil::getImageUrl(address)), placeholder);
        ContactAvatar::round(avatar, 50);
    } else {
        avatar.setImage(ContactAvatar::named("img_default@2x.png"));
    }
    ContactAvatar::round(border, 54);
    avatar.setTag(tag);
    avatar.setUserInteractionEnabled(true);
    // The recognizer keeps onTap and all it captures alive, so a card should capture itself
    // weakly. An empty onTap is accepted and makes the tap do nothing.
    avatar.addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([onTap = std::move(onTap)](ui::GestureRecognizer&) {
        if (onTap)
            onTap();
    }));
}
