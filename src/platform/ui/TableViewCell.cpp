/*
 * Builds a table row from child views and keeps them in step with the row's state. The setters
 * store a value, then swap the views it affects, ask for layout, or both; `layoutSubviews` later
 * works out nearly all the frames from the current bounds. Accessory changes go through
 * `updateAccessory`, and selection changes through `updateSelectionLook`, which acts at once. A
 * swipe's width is kept in `actionsWidth_`, which layout subtracts from the x of the content,
 * accessory and editing control so that they slide left together.
 */
#include "platform/ui/TableViewCell.h"

#include "platform/ui/BezierPath.h"
#include "platform/ui/Button.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewRowAction.h"
#include "platform/ui/TextMeasurer.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr double kMargin = 15;
// Width kept free at the left for the editing control: 8 before it, 22 for the control itself and
// 8 after it.
constexpr double kEditingIndent = 38;

// The chevron or the check mark of a standard accessory.
class AccessoryMark : public View {
public:
    explicit AccessoryMark(TableViewCellAccessoryType type)
        : type_(type)
    {
        setOpaque(false);
        setUserInteractionEnabled(false);
        // The size is fixed here because layout reads an accessory's size from its frame and only
        // moves it.
        Size s = type == TableViewCellAccessoryType::Checkmark ? Size { 14, 11 } : Size { 8, 13 };
        setFrame(Rect(0, 0, s.width, s.height));
    }
    void drawRect(GraphicsContext& ctx, const Rect&) override
    {
        Rect b = bounds();
        BezierPath p;
        if (type_ == TableViewCellAccessoryType::Checkmark) {
            p.moveTo({ b.minX() + 1, b.midY() });
            p.lineTo({ b.minX() + b.width() * 0.38, b.maxY() - 1.5 });
            p.lineTo({ b.maxX() - 1, b.minY() + 1 });
            ctx.setStrokeColor(tintColor());
        } else {
            p.moveTo({ b.minX() + 1.5, b.minY() + 1 });
            p.lineTo({ b.maxX() - 1.5, b.midY() });
            p.lineTo({ b.minX() + 1.5, b.maxY() - 1 });
            ctx.setStrokeColor(Color::rgb255(199, 199, 204));
        }
        p.setLineWidth(2);
        p.setLineCapStyle(LineCap::Round);
        p.setLineJoinStyle(LineJoin::Round);
        p.stroke(ctx);
    }
    std::string className() const override { return "TableViewCellAccessory"; }

private:
    TableViewCellAccessoryType type_;
};

// The round "i" of a detail button.
class DetailButton : public Button {
public:
    DetailButton() { setFrame(Rect(0, 0, 22, 22)); }
    void drawRect(GraphicsContext& ctx, const Rect&) override
    {
        // The inset keeps the ring's stroke inside the bounds. For the 22 point button the ring
        // spans 1 to 21, the dot 5.5 to 7.5 down and the stem 9 to 16.5, both 2 wide about x = 11.
        Rect b = bounds().insetBy(1, 1);
        ctx.setStrokeColor(tintColor());
        ctx.setLineWidth(1);
        ctx.strokeEllipseInRect(b);
        ctx.setFillColor(tintColor());
        ctx.fillEllipseInRect(Rect(b.midX() - 1, b.minY() + 4.5, 2, 2));
        ctx.fillRect(Rect(b.midX() - 1, b.minY() + 8, 2, 7.5));
    }
    std::string className() const override { return "TableViewCellDetailButton"; }
};

// The red round minus a row shows in editing mode.
class DeleteControl : public Button {
public:
    DeleteControl() { setFrame(Rect(0, 0, 22, 22)); }
    void drawRect(GraphicsContext& ctx, const Rect&) override
    {
        Rect b = bounds().insetBy(1, 1);
        ctx.setFillColor(Color::rgb255(255, 59, 48));
        ctx.fillEllipseInRect(b);
        ctx.setFillColor(Color::whiteColor());
        ctx.fillRect(Rect(b.minX() + 5, b.midY() - 1, b.width() - 10, 2));
    }
    std::string className() const override { return "TableViewCellEditingControl"; }
};

} // namespace

// Creates the parts the style needs. The labels go into the content view, so they move and narrow
// with it, while the separator is a child of the cell itself and is measured from the cell's own
// edges. `detailTextLabel_` stays null in the default style, so code must check the style or the
// pointer before using it.
TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect(0, 0, 320, 44))
    , style_(style)
    , reuseIdentifier_(std::move(reuseIdentifier))
{
    setBackgroundColor(Color::whiteColor());
    contentView_ = std::make_shared<View>(bounds());
    contentView_->setAccessibilityIdentifier("");
    addSubview(contentView_);
    textLabel_ = std::make_shared<Label>();
    textLabel_->setFont(style == TableViewCellStyle::Value2 ? Font::boldSystemFont(12) : Font::systemFont(17));
    if (style == TableViewCellStyle::Value2) {
        textLabel_->setTextAlignment(TextAlignment::Right);
        textLabel_->setTextColor(tintColor());
    }
    contentView_->addSubview(textLabel_);
    if (style != TableViewCellStyle::Default) {
        detailTextLabel_ = std::make_shared<Label>();
        switch (style) {
        case TableViewCellStyle::Value1:
            detailTextLabel_->setFont(Font::systemFont(17));
            detailTextLabel_->setTextColor(Color::rgb255(142, 142, 147));
            detailTextLabel_->setTextAlignment(TextAlignment::Right);
            break;
        case TableViewCellStyle::Value2:
            detailTextLabel_->setFont(Font::systemFont(15));
            break;
        default:
            detailTextLabel_->setFont(Font::systemFont(12));
            break;
        }
        contentView_->addSubview(detailTextLabel_);
    }
    separator_ = std::make_shared<View>();
    separator_->setUserInteractionEnabled(false);
    separator_->setBackgroundColor(Color::rgb255(200, 199, 204));
    addSubview(separator_);
}

TableViewCell::~TableViewCell() = default;

// The image view is made on first request, so merely calling this getter changes the cell. It goes
// in at index 0 to lie behind the labels, and takes up no room until it holds an image.
ImageView& TableViewCell::imageView()
{
    if (!imageView_) {
        imageView_ = std::make_shared<ImageView>();
        contentView_->insertSubview(imageView_, 0);
        setNeedsLayout();
    }
    return *imageView_;
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type)
{
    accessoryType_ = type;
    updateAccessory();
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> view)
{
    // The old view is taken out only while it is still this cell's child; one that has since moved
    // to another parent is left there.
    if (accessoryView_ && accessoryView_ != view && accessoryView_->superview() == this)
        accessoryView_->removeFromSuperview();
    accessoryView_ = std::move(view);
    updateAccessory();
}

// Discards the standard accessory and builds it again from the current type. A custom view wins
// over the type, but the type is kept, so setting the custom view back to null brings the standard
// accessory back.
void TableViewCell::updateAccessory()
{
    if (standardAccessory_) {
        standardAccessory_->removeFromSuperview();
        standardAccessory_.reset();
    }
    if (accessoryView_) {
        if (accessoryView_->superview() != this)
            addSubview(accessoryView_);
    } else if (accessoryType_ != TableViewCellAccessoryType::None) {
        auto kind = accessoryType_;
        if (kind == TableViewCellAccessoryType::DetailButton
            || kind == TableViewCellAccessoryType::DetailDisclosureButton) {
            // With a chevron the box is 44 wide: the button fills 0 to 22 and the mark 36 to 44,
            // its top at 4.5 to centre 13 points in 22.
            auto box
                = std::make_shared<View>(Rect(0, 0, kind == TableViewCellAccessoryType::DetailButton ? 22 : 44, 22));
            auto button = std::make_shared<DetailButton>();
            button->setAccessibilityLabel("More Info");
            TableViewCell* self = this;
            // The action is looked up at the tap, not copied here, so `setAccessoryButtonAction`
            // works before or after the accessory is built.
            button->addAction(ControlEvent::TouchUpInside, [self](Control&, const Event*) {
                if (self->accessoryAction_)
                    self->accessoryAction_();
            });
            box->addSubview(button);
            if (kind == TableViewCellAccessoryType::DetailDisclosureButton) {
                auto mark = std::make_shared<AccessoryMark>(TableViewCellAccessoryType::DisclosureIndicator);
                mark->setFrame(Rect(36, 4.5, 8, 13));
                box->addSubview(mark);
            }
            standardAccessory_ = box;
        } else {
            standardAccessory_ = std::make_shared<AccessoryMark>(kind);
        }
        addSubview(standardAccessory_);
    }
    setNeedsLayout();
}

void TableViewCell::setSelectionStyle(TableViewCellSelectionStyle style)
{
    selectionStyle_ = style;
    updateSelectionLook();
}

void TableViewCell::setSelected(bool selected, bool)
{
    selected_ = selected;
    updateSelectionLook();
}

void TableViewCell::setHighlighted(bool highlighted, bool)
{
    highlighted_ = highlighted;
    updateSelectionLook();
}

// Leaving editing mode removes the control, but entering it creates none: that takes a call to
// `setEditingControl`. The flag by itself hides the accessory, while the left indent depends on
// the control being there.
void TableViewCell::setEditing(bool editing, bool)
{
    editing_ = editing;
    if (!editing && editingControl_) {
        editingControl_->removeFromSuperview();
        editingControl_.reset();
    }
    setNeedsLayout();
}

void TableViewCell::setEditingControl(std::function<void()> tapped)
{
    if (!editingControl_) {
        editingControl_ = std::make_shared<DeleteControl>();
        editingControl_->setAccessibilityLabel("Delete");
        addSubview(editingControl_);
    }
    editingControl_->removeTarget(nullptr);
    editingControl_->addAction(ControlEvent::TouchUpInside, [tapped](Control&, const Event*) { tapped(); });
    setNeedsLayout();
}

// Index 0 puts the background beneath everything else, including a selected background that is
// already in place.
void TableViewCell::setBackgroundView(std::shared_ptr<View> view)
{
    if (backgroundView_ && backgroundView_->superview() == this)
        backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    if (backgroundView_)
        insertSubview(backgroundView_, 0);
    setNeedsLayout();
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view)
{
    if (selectedBackgroundView_ && selectedBackgroundView_->superview() == this)
        selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = std::move(view);
    // Records that a choice was made even when the view is null, which stops `updateSelectionLook`
    // from making its grey default.
    selectedBackgroundSet_ = true;
    updateSelectionLook();
}

void TableViewCell::setSeparatorInset(EdgeInsets insets)
{
    separatorInset_ = insets;
    separatorInsetSet_ = true;
    setNeedsLayout();
}

// Either flag is enough to show the background, so a selected row stays marked when its highlight
// ends. The view is made and inserted the first time it is needed, then hidden rather than
// removed.
void TableViewCell::updateSelectionLook()
{
    bool show = (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None;
    if (show && !selectedBackgroundView_ && !selectedBackgroundSet_) {
        selectedBackgroundView_ = std::make_shared<View>();
        selectedBackgroundView_->setBackgroundColor(Color::rgb255(217, 217, 217));
    }
    if (!selectedBackgroundView_)
        return;
    if (show) {
        if (selectedBackgroundView_->superview() != this) {
            // Index 1 places it just above the cell's background and below the content; with no
            // background it goes to the very bottom.
            size_t at = backgroundView_ && backgroundView_->superview() == this ? 1 : 0;
            insertSubview(selectedBackgroundView_, at);
        }
        selectedBackgroundView_->setFrame(bounds());
        selectedBackgroundView_->setHidden(false);
    } else {
        selectedBackgroundView_->setHidden(true);
    }
}

void TableViewCell::configureSeparator(bool shown, Color color, EdgeInsets tableInset, bool fullWidth)
{
    separator_->setHidden(!shown);
    separator_->setBackgroundColor(color);
    // An inset set on the cell itself outranks the table's, however often the table configures the
    // separator.
    if (!separatorInsetSet_)
        separatorInset_ = tableInset;
    separatorFullWidth_ = fullWidth;
    setNeedsLayout();
}

void TableViewCell::showActions(
    const std::vector<std::shared_ptr<TableViewRowAction>>& actions, std::function<void(size_t)> tapped)
{
    // Clears the buttons of an earlier swipe first, so a repeated call doesn't stack a second set.
    hideActions();
    auto measurer = TextMeasurer::current();
    const TextMeasurer& m = *measurer;
    // The first action sits at the trailing edge, the others in order to its left.
    double x = bounds().width();
    for (size_t i = 0; i < actions.size(); ++i) {
        auto& a = actions[i];
        auto b = std::make_shared<Button>();
        b->setTitle(a->title());
        b->setTitleColor(Color::whiteColor());
        b->titleLabel().setFont(Font::systemFont(17));
        b->setBackgroundColor(a->displayColor());
        // The title's width is rounded up and 30 is added as padding. In a 320 wide cell, titles
        // 50.2 and 40 wide give buttons of 81 and 70, placed at x = 239 and 169, and
        // `actionsWidth_` becomes 151.
        double w = std::ceil(m.width(a->title(), Font::systemFont(17))) + 30;
        x -= w;
        b->setFrame(Rect(x, 0, w, bounds().height()));
        // The callback receives the action's position in `actions`, captured by value for each
        // button.
        b->addAction(ControlEvent::TouchUpInside, [tapped, i](Control&, const Event*) { tapped(i); });
        addSubview(b);
        actionButtons_.push_back(b);
    }
    actionsWidth_ = bounds().width() - x;
    setNeedsLayout();
    // Lays out now, so the content has moved aside by the time this returns.
    layoutIfNeeded();
}

void TableViewCell::hideActions()
{
    for (auto& b : actionButtons_)
        b->removeFromSuperview();
    actionButtons_.clear();
    actionsWidth_ = 0;
    setNeedsLayout();
}

void TableViewCell::layoutSubviews()
{
    Rect b = bounds();
    double w = b.width(), h = b.height();
    if (backgroundView_)
        backgroundView_->setFrame(b);
    if (selectedBackgroundView_)
        selectedBackgroundView_->setFrame(b);

    double indent = 0;
    if (editingControl_) {
        editingControl_->setFrame(Rect(8 - actionsWidth_, (h - 22) / 2, 22, 22));
        indent = kEditingIndent;
    }
    View* accessory = accessoryView_ ? accessoryView_.get() : standardAccessory_.get();
    double contentRight = w;
    if (accessory && !editing_) {
        Size s = accessory->frame().size;
        // `ax` leaves the swipe out, so the content keeps its width while sliding. For a chevron 8
        // wide in a 320 wide cell, `ax` is 297 and the content ends at 292.
        double ax = w - kMargin - s.width;
        accessory->setFrame(Rect(ax - actionsWidth_, (h - s.height) / 2, s.width, s.height));
        accessory->setHidden(false);
        contentRight = ax - 5;
    } else if (accessory) {
        accessory->setHidden(true);
    }
    contentView_->setFrame(Rect(indent - actionsWidth_, 0, std::max(0.0, contentRight - indent), h));

    double cw = contentView_->bounds().width();
    double textX = kMargin;
    if (imageView_ && imageView_->image()) {
        Size s = imageView_->image()->size();
        // Images taller than the row are scaled down in proportion, smaller ones keep their size.
        // A 60 by 88 image in a 44 high row becomes 30 by 44, and the text starts at 60. A zero
        // height keeps the width and avoids dividing by zero.
        double ih = std::min(s.height, h), iw = s.height > 0 ? s.width * ih / s.height : s.width;
        imageView_->setFrame(Rect(kMargin, (h - ih) / 2, iw, ih));
        imageView_->setHidden(false);
        textX = kMargin + iw + kMargin;
    } else if (imageView_) {
        imageView_->setHidden(true);
    }
    auto measurer = TextMeasurer::current();
    const TextMeasurer& m = *measurer;
    double textWidth = std::max(0.0, cw - textX - kMargin);
    switch (style_) {
    case TableViewCellStyle::Default:
        textLabel_->setFrame(Rect(textX, 0, textWidth, h));
        break;
    case TableViewCellStyle::Subtitle: {
        // The lines are centred as one block: heights 21 and 15 in a 44 high row put the text at 4
        // and the detail at 25. With no detail text its height counts as 0, so the main label is
        // centred alone.
        bool hasDetail = !detailTextLabel_->text().empty();
        double th = std::ceil(m.lineHeight(textLabel_->font()));
        double dh = hasDetail ? std::ceil(m.lineHeight(detailTextLabel_->font())) : 0;
        double top = (h - th - dh) / 2;
        textLabel_->setFrame(Rect(textX, top, textWidth, th));
        detailTextLabel_->setFrame(Rect(textX, top + th, textWidth, dh));
        break;
    }
    case TableViewCellStyle::Value1: {
        // The detail takes its text's width, up to half the space, and the main label gets the
        // rest less a gap of 8. With 290 available and a detail 60 wide, the label is 222 wide.
        double dw = std::min(std::ceil(m.width(detailTextLabel_->text(), detailTextLabel_->font())), textWidth / 2);
        detailTextLabel_->setFrame(Rect(cw - kMargin - dw, 0, dw, h));
        textLabel_->setFrame(Rect(textX, 0, std::max(0.0, textWidth - dw - 8), h));
        break;
    }
    case TableViewCellStyle::Value2:
        // Fixed columns: the label spans 15 to 82 and the detail starts at 88, whatever the text.
        textLabel_->setFrame(Rect(kMargin, 0, 67, h));
        detailTextLabel_->setFrame(Rect(kMargin + 73, 0, std::max(0.0, cw - kMargin - 73 - kMargin), h));
        break;
    }

    // One device pixel in points, such as 0.5 at scale 2; a scale below 1 counts as 1.
    double hair = 1.0 / std::max(1.0, Screen::main().scale());
    double left = separatorFullWidth_ ? 0 : separatorInset_.left;
    double right = separatorFullWidth_ ? 0 : separatorInset_.right;
    separator_->setFrame(Rect(left, h - hair, std::max(0.0, w - left - right), hair));
    // The order matters: the separator rises above the content first, then the buttons rise above
    // the separator.
    bringSubviewToFront(separator_.get());
    for (auto& button : actionButtons_)
        bringSubviewToFront(button.get());
}

std::string TableViewCell::visibleText() const
{
    return textLabel_ ? textLabel_->text() : std::string();
}

void TableViewCell::describe(std::vector<std::string>& out) const
{
    if (!reuseIdentifier_.empty())
        out.push_back("reuse=" + reuseIdentifier_);
    if (accessoryType_ != TableViewCellAccessoryType::None)
        out.push_back("accessory=" + std::to_string(static_cast<int>(accessoryType_)));
    if (selected_)
        out.push_back("selected");
    if (highlighted_)
        out.push_back("highlighted");
    if (editing_)
        out.push_back("editing");
    if (!actionButtons_.empty())
        out.push_back("actions=" + std::to_string(actionButtons_.size()));
    // The cell's own entries come before those of the base class, and states at their defaults are
    // left out.
    View::describe(out);
}

} // namespace ui
