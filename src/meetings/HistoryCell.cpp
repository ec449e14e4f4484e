/*
 * Builds the two kinds of row in the call history table: a call row whose name and picture arrive
 * later from a lookup, and a strip of four equal buttons. The constructors create the subviews
 * once, and layoutSubviews places them, because the final width is known only at layout time. A
 * call row is reused for different peers, so lookupFor_ ties an answer to the peer the row shows
 * now. The buttons get no targets here; the list screen adds them when it hands out the cell.
 */
#include "meetings/HistoryCell.h"

#include "components/PublicUtil.h"
#include "contacts/ContactAvatar.h"
#include "meetings/PeerLookup.h"
#include "platform/ui/Button.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {

const ui::Color kNameColour = ui::Color::rgb255(49, 49, 49);
const ui::Color kGrey = ui::Color::rgb255(153, 153, 153);

std::shared_ptr<ui::Label> label(double size, ui::Color colour)
{
    auto l = std::make_shared<ui::Label>();
    l->setFont(ui::Font::systemFont(size));
    l->setTextColor(colour);
    return l;
}

} // namespace

HistoryCell::HistoryCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
    , avatarImage_(std::make_shared<ui::ImageView>(ui::Rect(15, 21, 50, 50)))
    , userNameLabel_(label(17, kNameColour))
    , outGoingLabel_(label(17, kNameColour))
    , displayNameLabel_(label(13, kGrey))
    , callTimeTxt_(label(13, kGrey))
    , callNumberTxt_(label(13, kGrey))
    , stateImage_(std::make_shared<ui::ImageView>())
{
    callTimeTxt_->setTextAlignment(ui::TextAlignment::Right);
    callNumberTxt_->setHidden(true);
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>> { avatarImage_, userNameLabel_,
             outGoingLabel_, displayNameLabel_, callTimeTxt_, callNumberTxt_, stateImage_ })
        contentView().addSubview(view);
}

std::shared_ptr<HistoryCell> HistoryCell::initWithIdentifier(const std::string& reuseIdentifier)
{
    auto cell = std::make_shared<HistoryCell>(ui::TableViewCellStyle::Default, reuseIdentifier);
    // The width stays as it was; 92 leaves 21 above and below the 50 high avatar.
    cell->setFrame({ 0, 0, cell->frame().width(), 92 });
    return cell;
}

void HistoryCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double width = contentView().bounds().width();
    // 80 is kept for the avatar and its margins, 150 for the icon and the time: a width of 375
    // gives 145. Below 230 the difference would be negative, so it stops at 0.
    const double textWidth = std::max(0.0, width - 80 - 150);
    userNameLabel_->setFrame({ 80, 20, textWidth, 24 });
    displayNameLabel_->setFrame({ 80, 50, textWidth, 20 });
    // Sits between the two text lines, because an outgoing row shows this label alone in place of
    // the name and the count.
    outGoingLabel_->setFrame({ 80, 34, textWidth, 24 });
    callNumberTxt_->setFrame({ 80, 50, textWidth, 20 });
    stateImage_->setFrame({ width - 150, 38, 16, 16 });
    callTimeTxt_->setFrame({ width - 130, 34, 115, 24 });
}

void HistoryCell::setUserImgServer(const std::string&, const std::string&, const std::string& userName)
{
    // The lookup uses the current sign-in's server and token.
    lookupFor_ = userName;
    ui::DelegateRef<HistoryCell> self(this);
    PeerLookup::start(userName, [self, userName](const PeerLookup::Result& result) {
        auto cell = self.lock();
        // Reference and peer are both checked, since the cell may be gone or reused by the time
        // the answer comes.
        if (!cell || cell->lookupFor_ != userName)
            return; // the row shows another peer now
        // Without a directory entry the number itself serves as the name, and the avatar keeps the
        // picture it already has.
        if (result.kind == PeerLookup::Result::Kind::NoUser) {
            cell->userNameLabel_->setText(userName);
            cell->outGoingLabel_->setText(userName);
            return;
        }
        // Both name labels are set because the call's direction, decided elsewhere, picks which
        // one is visible.
        cell->userNameLabel_->setText(result.name);
        cell->outGoingLabel_->setText(result.name);
        ContactAvatar::load(*cell->avatarImage_, result.avatarUrl, kPlaceholder);
    });
}

// ---- Action row ----

AttachedCell::AttachedCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
{
    struct Spec {
        // Points at the member, so the loop below can store each new button in it.
        std::shared_ptr<ui::Button>* button;
        const char* image;
        const char* title;
    };
    const Spec specs[] = {
        { &audioBtn_, "icon_call_audio_gray", "call.list.audio" },
        { &videoBtn_, "icon_call_video_gray", "call.list.video" },
        { &detailBtn_, "icon_call_detail_gray", "call.list.detail" },
        { &deleteBtn_, "icon_call_delete_gray", "call.list.delete" },
    };
    for (const auto& spec : specs) {
        auto button = std::make_shared<ui::Button>();
        button->setImage(ui::Image::named(spec.image));
        button->setTitle(PublicUtil::multiLanguageString(spec.title));
        button->setTitleColor(kGrey);
        button->titleLabel().setFont(ui::Font::systemFont(12));
        contentView().addSubview(button);
        *spec.button = button;
    }
    contentView().setBackgroundColor(ui::Color::rgb255(244, 244, 244));
}

void AttachedCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    // Four equal columns: a width of 360 puts the buttons at 0, 90, 180 and 270.
    const double width = contentView().bounds().width() / 4;
    int i = 0;
    for (const auto& button : { audioBtn_, videoBtn_, detailBtn_, deleteBtn_ })
        button->setFrame({ width * i++, 0, width, contentView().bounds().height() });
}
