/*
 * Builds the picker rows and keeps their state mark, texts and picture right while cells are
 * reused. A cell comes from the interface factory under its identifier, which registers a maker on
 * first use, and reset then clears it on waking and before each reuse. The base class lays out the
 * mark and the name; the person and group cells call it first and then move the name to make room
 * for their own views.
 */
#include "contacts/MultiSelectRowCell.h"

#include "contacts/ContactAvatar.h"
#include "components/MultiSelectItem.h"

#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceFactory.h"
#include "platform/ui/Label.h"

namespace {

constexpr double kMarkSide = 22;
constexpr double kAvatarSide = 38;

} // namespace

// Disabled is tested first, so an item that is both disabled and selected shows the fixed mark.
MultiSelectRowCell::State MultiSelectRowCell::stateOf(const MultiSelectItem& item)
{
    if (item.disabled())
        return Fixed;
    return item.selected() ? Selected : NotSelected;
}

const char* MultiSelectRowCell::markImageName(uint32_t state)
{
    switch (state) {
    case NotSelected:
        return "CellNotSelected";
    case Selected:
        return "CellBlueSelected";
    case Fixed:
        return "CellGraySelected";
    default:
        return nullptr;
    }
}

MultiSelectRowCell::MultiSelectRowCell(std::string reuseIdentifier, bool clearsImageOnReset)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
    , clearsImageOnReset_(clearsImageOnReset)
{
    // The cell keeps only a weak pointer to the mark, so the code that uses it later locks it and
    // checks for null. Its y of 0 is provisional; layoutSubviews centres it.
    auto mark = std::make_shared<ui::ImageView>(ui::Rect(15, 0, kMarkSide, kMarkSide));
    contentView().addSubview(mark);
    selectImageView_ = mark;
    label_ = std::make_shared<ui::Label>();
    label_->setFont(ui::Font::systemFont(15));
    label_->setTextColor(ui::Color::rgb255(49, 49, 49));
    contentView().addSubview(label_);
    // reset is not called here: during this constructor imageToClear would still be the base
    // version and return null, so a subclass's picture would not be cleared.
    setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
}

void MultiSelectRowCell::setSelectState(uint32_t state)
{
    selectState_ = state;
    // An unknown state has no image name, so the old picture stays although selectState already
    // returns the new value.
    if (const char* name = markImageName(state)) {
        if (auto mark = selectImageView())
            mark->setImage(ContactAvatar::named(name));
    }
}

void MultiSelectRowCell::reset()
{
    setSelectState(NotSelected);
    label_->setText(" ");
    // Clearing the picture keeps a reused row from showing the previous person's avatar until its
    // own is set.
    if (clearsImageOnReset_) {
        if (auto* image = imageToClear())
            image->setImage(nullptr);
    }
}

void MultiSelectRowCell::prepareForReuse()
{
    ui::TableViewCell::prepareForReuse();
    reset();
}

void MultiSelectRowCell::awakeFromNib()
{
    ui::TableViewCell::awakeFromNib();
    reset();
}

void MultiSelectRowCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect bounds = contentView().bounds();
    // Centres the mark: in a row 55 high it starts at (55 - 22) / 2 = 16.5.
    if (auto mark = selectImageView())
        mark->setFrame(ui::Rect(15, (bounds.height() - kMarkSide) / 2, kMarkSide, kMarkSide));
    // The 115 is the left edge of 100 plus a right margin of 15, so a width of 320 leaves 205.
    // Very narrow rows get 0, not a negative width.
    label_->setFrame(ui::Rect(100, (bounds.height() - 20) / 2, std::max(0.0, bounds.width() - 115), 20));
}

// The maker is a plain function pointer, one per cell class, and makes a new cell for each load. A
// name that is registered already keeps its first maker.
void MultiSelectRowCell::registerNib(const std::string& nibName, std::shared_ptr<ui::View> (*make)())
{
    auto& factory = ui::InterfaceFactory::shared();
    if (!factory.hasNib(nibName))
        factory.registerNib(nibName, [make](ui::Responder*) { return std::vector<std::shared_ptr<ui::View>> { make() }; });
}

std::shared_ptr<ui::View> MultiSelectRowCell::lastOfNib(const std::string& nibName)
{
    auto views = ui::InterfaceFactory::shared().loadNib(nibName);
    // back() on an empty vector is undefined, so an empty load gives null, which fromNib's cast
    // passes on.
    return views.empty() ? nullptr : views.back();
}

// --- The three cells ---

MultiSelectItemsTableViewCell::MultiSelectItemsTableViewCell()
    : MultiSelectRowCell(kIdentifier, true)
    , cellImageView_(std::make_shared<ui::ImageView>(ui::Rect(50, 8.5, kAvatarSide, kAvatarSide)))
    , detailLabel_(std::make_shared<ui::Label>())
{
    detailLabel_->setFont(ui::Font::systemFont(12));
    detailLabel_->setTextColor(ui::Color::rgb255(145, 145, 145));
    contentView().addSubview(cellImageView_);
    contentView().addSubview(detailLabel_);
}

std::shared_ptr<MultiSelectItemsTableViewCell> MultiSelectItemsTableViewCell::instanceFromNib()
{
    return fromNib<MultiSelectItemsTableViewCell>(kIdentifier);
}

void MultiSelectItemsTableViewCell::layoutSubviews()
{
    MultiSelectRowCell::layoutSubviews();
    const ui::Rect bounds = contentView().bounds();
    const double width = std::max(0.0, bounds.width() - 115);
    // Two lines around the middle: in a row 55 high the name runs from 8.5 to 28.5 and the detail
    // from 29.5 to 45.5.
    label()->setFrame(ui::Rect(100, bounds.height() / 2 - 19, width, 20));
    detailLabel_->setFrame(ui::Rect(100, bounds.height() / 2 + 2, width, 16));
}

// Passes false because the image area is a plain view, not a picture. reset therefore leaves the
// mosaic in it, and whoever fills a reused row has to replace it.
MultiSelectGroupCell::MultiSelectGroupCell()
    : MultiSelectRowCell(kIdentifier, false)
    , cellImageView_(std::make_shared<ui::View>())
{
    contentView().addSubview(cellImageView_);
}

std::shared_ptr<MultiSelectGroupCell> MultiSelectGroupCell::instanceFromNib()
{
    return fromNib<MultiSelectGroupCell>(kIdentifier);
}

void MultiSelectGroupCell::layoutSubviews()
{
    MultiSelectRowCell::layoutSubviews();
    // The name above, the mosaic row below it.
    const ui::Rect bounds = contentView().bounds();
    // Replaces the frame the base class has just set, so the base call must come first. The mosaic
    // ends at 38 + 42 = 80, which the row height has to allow for.
    label()->setFrame(ui::Rect(50, 12, std::max(0.0, bounds.width() - 65), 20));
    cellImageView_->setFrame(ui::Rect(50, 38, std::max(0.0, bounds.width() - 65), 42));
}

// Keeps the base layout: the avatar spans 50 to 88 and the name starts at 100.
MultiSelectTableViewCell::MultiSelectTableViewCell()
    : MultiSelectRowCell(kIdentifier, true)
    , cellImageView_(std::make_shared<ui::ImageView>(ui::Rect(50, 8.5, kAvatarSide, kAvatarSide)))
{
    contentView().addSubview(cellImageView_);
}

std::shared_ptr<MultiSelectTableViewCell> MultiSelectTableViewCell::instanceFromNib()
{
    return fromNib<MultiSelectTableViewCell>(kIdentifier);
}
