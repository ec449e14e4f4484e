/*
 * Builds the views of a meeting card once and refills them for each conference the cell is given.
 * The constructor places everything from the screen width, not from the cell's own. configureModel
 * then stores the conference, chooses between the pinned and the timed look, and ends in
 * fillAvatars, which swaps the old avatar row for a new one. Since cells are reused, each look has
 * to set again what the other one hid or emptied.
 */
#include "meetings/ConfCell.h"

#include "meetings/SessionViewController.h"

#include "components/ColorHex.h"
#include "components/ConfContact.h"
#include "components/ConfUser.h"
#include "components/Conference.h"
#include "components/Helper.h"
#include "components/PublicUtil.h"
#include "controls/ContactImageModel.h"
#include "controls/WebImageCache.h"

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace {

std::shared_ptr<ui::Label> label(ui::View& parent, const ui::Rect& frame, double size)
{
    // The label joins its parent here, so callers keep the pointer only to change the text and
    // colour later.
    auto made = std::make_shared<ui::Label>(frame);
    made->setFont(ui::Font::systemFont(size));
    parent.addSubview(made);
    return made;
}

// The invitees' picture addresses: users for an enterprise meeting, else contacts.
std::vector<std::string> avatarAddresses(const Conference& conference)
{
    std::vector<std::string> addresses;
    // The match is exact, and any other type text reads the contacts. An invitee with an empty
    // address still gets an entry, because the length of this list is the number of invitees
    // shown.
    if (conference.confType() == "TRADITIONAL") {
        for (const auto& user : conference.users().models<ConfUser>())
            addresses.push_back(user->imageURL());
    } else {
        for (const auto& contact : conference.contacts().models<ConfContact>())
            addresses.push_back(contact->imageURL());
    }
    return addresses;
}

} // namespace

// Uses the list's own card identifier, so a cell made without arguments is filed under the same
// name.
ConfCell::ConfCell()
    : ConfCell(ui::TableViewCellStyle::Default, SessionViewController::kCardIdentifier)
{
}

ConfCell::ConfCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    // On a screen 375 wide the name runs from 15 to 260 and the date from 265 to 345, so the two
    // do not overlap. The widths are fixed here and do not follow a later change of the screen.
    const double width = ui::Screen::main().bounds().size.width;
    ui::View& content = contentView();
    nameLabel_ = label(content, { { 15, 10 }, { width - 130, 22 } }, 16);
    timeLabel_ = label(content, { { width - 110, 10 }, { 80, 22 } }, 13);
    starTimeLabel_ = label(content, { { 15, 38 }, { 60, 20 } }, 13);
    endTimeLabel_ = label(content, { { 75, 38 }, { 60, 20 } }, 13);
    applicantNameLabel_ = label(content, { { 15, 60 }, { width - 60, 18 } }, 12);
    status_imagebg_ = std::make_shared<ui::ImageView>(ui::Rect { { width - 50, 36 }, { 24, 24 } });
    // Both marks have the same frame. configureModel hides one and shows the other, so that they
    // never lie over each other on a filled card.
    status_pinned_imagebg_ = std::make_shared<ui::ImageView>(ui::Rect { { width - 50, 36 }, { 24, 24 } });
    status_pinned_imagebg_->setImage(ui::Image::named("status_pinned.png"));
    content.addSubview(status_imagebg_);
    content.addSubview(status_pinned_imagebg_);
    groupImagesVIew_ = std::make_shared<ui::View>(ui::Rect { { 15, 84 }, { width - 66, kAvatarRowHeight } });
    content.addSubview(groupImagesVIew_);
}

void ConfCell::configureModel(const std::shared_ptr<Conference>& conference)
{
    // A null conference is stored too, so conf() answers null, but the return below leaves the
    // texts and avatars of the former meeting in place.
    conf_ = conference;
    if (!conference)
        return;
    nameLabel_->setText(conference->name());
    // A pinned meeting shows no times: the start label carries the pinned word instead, and the
    // end and date labels are emptied so that a reused card keeps no old times.
    if (SessionViewController::isPinned(*conference)) {
        starTimeLabel_->setText(PublicUtil::multiLanguageString("conf.type.pinned"));
        starTimeLabel_->setTextColor(ColorHex::colorWithHexString("67B9FF"));
        status_imagebg_->setHidden(true);
        status_pinned_imagebg_->setHidden(false);
        endTimeLabel_->setText("");
        timeLabel_->setText("");
    } else {
        status_imagebg_->setHidden(false);
        status_pinned_imagebg_->setHidden(true);
        starTimeLabel_->setText(Helper::formaterTimeByConf(double(conference->startTime())));
        // The end is derived, so start and duration must be in the same unit: a start of 1000 and
        // a duration of 600 end at 1600.
        endTimeLabel_->setText(Helper::formaterTimeByConf(double(conference->startTime() + conference->duration())));
        timeLabel_->setText(Helper::formaterDate(conference->startTime()));
        // One flag picks both the image and the colour, so they agree. Any status other than these
        // two gets the second pair.
        const bool live = conference->status() == "ONGOING" || conference->status() == "LAUNCHING";
        status_imagebg_->setImage(ui::Image::named(live ? "calendar1.png" : "calendar2.png"));
        const ui::Color colour = ColorHex::colorWithHexString(live ? "2BBB6A" : "FA8100");
        timeLabel_->setTextColor(colour);
        starTimeLabel_->setTextColor(colour);
    }
    applicantNameLabel_->setText(
        PublicUtil::multiLanguageString("group.note.applant") + ":" + conference->applicantName());
    fillAvatars(*conference);
}

void ConfCell::fillAvatars(const Conference& conference)
{
    // The tag finds the row made by the previous call. Without the removal, rows would pile up in
    // a reused cell, and a meeting with no invitees would still show the old pictures.
    if (ui::View* previous = groupImagesVIew_->viewWithTag(kAvatarRowTag))
        previous->removeFromSuperview();
    const double width = ui::Screen::main().bounds().size.width;
    auto row = std::make_shared<ui::View>(ui::Rect { { 0, 0 }, { width - 66, kAvatarRowHeight } });
    row->setBackgroundColor(ui::Color::clear());
    row->setTag(kAvatarRowTag);

    const std::vector<std::string> people = avatarAddresses(conference);
    const int n = int(people.size());
    // The slot count is passed on to the layout as well, so the model places at most seven slots
    // however many people are invited.
    const int slots = std::min(n, kMostSlots);
    ContactImageModel model;
    for (int index = 0; index < slots; ++index) {
        // The model supplies the view and its frame. A null answer skips that one position and the
        // loop goes on.
        auto slot = model.contactsGroup(slots, index, *row);
        if (!slot)
            continue;
        // Seven invitees fill seven slots with pictures and need no button. With ten, the first
        // six are pictures and the seventh slot reads "+4": it takes a picture's place, so one
        // less than kMostSlots is subtracted.
        if (n > kMostSlots && index == kMostSlots - 1) {
            auto more = std::make_shared<ui::Button>(slot->frame());
            more->setTitle("+" + std::to_string(n - (kMostSlots - 1)));
            more->setBackgroundImage(ui::Image::named("btn_more_conf.png"));
            // The type size follows the slot, so the count shrinks with it: a slot 30 wide gives
            // size 12.
            more->titleLabel().setFont(ui::Font::systemFont(slot->frame().size.width / 2.5));
            more->setTitleColor(ColorHex::colorWithHexString("919191"));
            row->addSubview(more);
            continue;
        }
        slot->setBackgroundColor(ui::Color::whiteColor());
        // Half the height as corner radius turns a square slot into a circle. The clipping below
        // is needed for the picture to be cut to that shape.
        slot->layer().setCornerRadius(slot->frame().size.height / 2);
        slot->setClipsToBounds(true);
        slot->setContentMode(ui::ContentMode::ScaleAspectFill);
        WebImageCache::setImage(*slot, PublicUtil::getImageUrl(people[size_t(index)]), "img_default.png");
        row->addSubview(slot);
    }
    // The row is attached once it is filled, and not at all when nobody is invited.
    if (slots > 0)
        groupImagesVIew_->addSubview(row);
}
