/*
 * Keeps titles, title colours, images and background images by control state and shows those that
 * apply to the current state. A change of title, colour, image or state runs updateContent, which
 * resolves the values, creates the label or image view on first need, fills them and asks for
 * layout. layoutContent then computes both frames from the alignments and insets; layoutSubviews
 * applies them, and titleRect and imageRect return them. Background images have no subview here
 * and only ask for a redraw.
 */
#include "platform/ui/Button.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasurer.h"

#include <algorithm>
#include <cmath>

namespace ui {

Button::Button(ButtonType type) : type_(type) {}

Button::Button(const Rect& frame, ButtonType type) : Control(frame), type_(type) {}

Button::~Button() = default;

void Button::setTitle(std::optional<std::string> title, ControlStates state)
{
    // No value removes the state's entry, while an empty string is stored as an entry of its own.
    if (title)
        titles_[state] = std::move(*title);
    else
        titles_.erase(state);
    updateContent();
}

std::optional<std::string> Button::title(ControlStates state) const
{
    // Reads the exact entry for this state, unlike currentTitle, which goes through lookup.
    auto it = titles_.find(state);
    if (it == titles_.end())
        return std::nullopt;
    return it->second;
}

void Button::setTitleColor(std::optional<Color> color, ControlStates state)
{
    if (color)
        titleColors_[state] = *color;
    else
        titleColors_.erase(state);
    updateContent();
}

std::optional<Color> Button::titleColor(ControlStates state) const
{
    auto it = titleColors_.find(state);
    if (it == titleColors_.end())
        return std::nullopt;
    return it->second;
}

void Button::setImage(std::shared_ptr<Image> image, ControlStates state)
{
    // Null removes the entry instead of storing a null image.
    if (image)
        images_[state] = std::move(image);
    else
        images_.erase(state);
    updateContent();
}

std::shared_ptr<Image> Button::image(ControlStates state) const
{
    auto it = images_.find(state);
    return it == images_.end() ? nullptr : it->second;
}

void Button::setBackgroundImage(std::shared_ptr<Image> image, ControlStates state)
{
    if (image)
        backgroundImages_[state] = std::move(image);
    else
        backgroundImages_.erase(state);
    // A redraw is enough, because the background takes no part in layoutContent or sizeThatFits.
    setNeedsDisplay();
}

std::shared_ptr<Image> Button::backgroundImage(ControlStates state) const
{
    auto it = backgroundImages_.find(state);
    return it == backgroundImages_.end() ? nullptr : it->second;
}

// From here on a missing title and an empty one look the same.
std::string Button::currentTitle() const { return lookup(titles_, state()).value_or(std::string()); }

Color Button::currentTitleColor() const
{
    // A colour found by lookup wins and is used unchanged, even when disabled. Otherwise Custom
    // buttons are white and others take the tint, dimmed when disabled: an alpha of 0.8 becomes
    // 0.28.
    if (auto c = lookup(titleColors_, state()))
        return *c;
    if (type_ == ButtonType::Custom)
        return Color::whiteColor();
    Color tint = tintColor();
    if (!isEnabled())
        return tint.withAlpha(tint.a * 0.35);
    return tint;
}

std::shared_ptr<Image> Button::currentImage() const { return lookup(images_, state()).value_or(nullptr); }

std::shared_ptr<Image> Button::currentBackgroundImage() const
{
    return lookup(backgroundImages_, state()).value_or(nullptr);
}

Label& Button::titleLabel()
{
    if (!titleLabel_) {
        // The member is set before updateContent runs, since that calls back here while a title
        // has no label; otherwise the two would recurse without end.
        titleLabel_ = std::make_shared<Label>();
        // sizeThatFits assumes this same font while there is no label, so change both together.
        titleLabel_->setFont(Font::systemFont(15));
        titleLabel_->setLineBreakMode(LineBreakMode::TruncateMiddle);
        addSubview(titleLabel_);
        updateContent();
    }
    return *titleLabel_;
}

ImageView& Button::imageView()
{
    if (!imageView_) {
        imageView_ = std::make_shared<ImageView>();
        imageView_->setContentMode(ContentMode::Center);
        // Put at index 0 so that it precedes the label in the subview order even when the label
        // was made first.
        insertSubview(imageView_, 0);
        updateContent();
    }
    return *imageView_;
}

void Button::setContentEdgeInsets(EdgeInsets insets)
{
    // Insets move the content without changing it, so updateContent is not needed.
    contentInsets_ = insets;
    setNeedsLayout();
}

void Button::setTitleEdgeInsets(EdgeInsets insets)
{
    titleInsets_ = insets;
    setNeedsLayout();
}

void Button::setImageEdgeInsets(EdgeInsets insets)
{
    imageInsets_ = insets;
    setNeedsLayout();
}

void Button::stateDidChange() { updateContent(); }

void Button::updateContent()
{
    std::string title = currentTitle();
    // titleLabel() creates the label and runs this method once more from inside; the steps below
    // then repeat harmlessly with the same values.
    if (!title.empty() && !titleLabel_)
        titleLabel();
    if (titleLabel_) {
        titleLabel_->setText(title);
        titleLabel_->setTextColor(currentTitleColor());
        // Once made, the label is kept and hidden when there is no title, so settings made on it
        // by callers survive.
        titleLabel_->setHidden(title.empty());
    }
    auto img = currentImage();
    if (img && !imageView_)
        imageView();
    if (imageView_) {
        imageView_->setImage(img);
        imageView_->setHidden(!img);
    }
    setNeedsLayout();
}

void Button::layoutContent(Rect& titleRect, Rect& imageRect) const
{
    // Both areas start from the same content rectangle, so title insets do not move the image, nor
    // image insets the title.
    Rect content = bounds().inset(contentInsets_);
    Rect imageArea = content.inset(imageInsets_);
    Rect titleArea = content.inset(titleInsets_);
    auto img = currentImage();
    Size imageSize = img ? img->size() : Size{0, 0};
    Size titleSize{0, 0};
    std::string title = currentTitle();
    // Being const, this cannot create the label; without one the title is not measured.
    if (!title.empty() && titleLabel_) {
        titleSize = titleLabel_->sizeThatFits({0, 0});
        // The image keeps its width and the title gets the rest, down to 0: in a 100 wide area a
        // 70 wide image leaves 30 for a 50 wide title.
        titleSize.width = std::max(0.0, std::min(titleSize.width, titleArea.width() - imageSize.width));
        titleSize.height = std::min(titleSize.height, std::max(titleArea.height(), titleSize.height));
    }
    double total = imageSize.width + titleSize.width;
    double imageX = 0, titleX = 0;
    // Image and title are placed as one run, image first. With 100 wide areas, an image of 20 and
    // a title of 40, Center puts them at 20 and 40, Right at 40 and 60, and Left at 0 and 20.
    switch (contentHorizontalAlignment()) {
    case ContentHorizontalAlignment::Left:
        imageX = imageArea.x();
        titleX = titleArea.x() + imageSize.width;
        break;
    case ContentHorizontalAlignment::Right:
        imageX = imageArea.maxX() - total;
        titleX = titleArea.maxX() - titleSize.width;
        break;
    case ContentHorizontalAlignment::Fill:
        // A lone image is stretched across its area; next to a title it keeps its width and the
        // title takes the remainder.
        if (title.empty()) {
            imageX = imageArea.x();
            imageSize.width = imageArea.width();
        } else {
            imageX = imageArea.x();
            titleX = titleArea.x() + imageSize.width;
            titleSize.width = std::max(0.0, titleArea.width() - imageSize.width);
        }
        break;
    case ContentHorizontalAlignment::Center:
        imageX = imageArea.midX() - total / 2;
        titleX = titleArea.midX() - total / 2 + imageSize.width;
        break;
    }
    auto vertical = [&](const Rect& area, double h) {
        switch (contentVerticalAlignment()) {
        case ContentVerticalAlignment::Top:
            return area.y();
        case ContentVerticalAlignment::Bottom:
            return area.maxY() - h;
        // The top is right for Fill because the heights are set to those of the areas before this
        // is called.
        case ContentVerticalAlignment::Fill:
            return area.y();
        case ContentVerticalAlignment::Center:
            break;
        }
        return area.midY() - h / 2;
    };
    if (contentVerticalAlignment() == ContentVerticalAlignment::Fill) {
        imageSize.height = img ? imageArea.height() : 0;
        titleSize.height = titleArea.height();
    }
    imageRect = img ? Rect(imageX, vertical(imageArea, imageSize.height), imageSize.width, imageSize.height) : Rect();
    // A title squeezed to no width gets an empty rectangle.
    titleRect = titleSize.width > 0
        ? Rect(titleX, vertical(titleArea, titleSize.height), titleSize.width, titleSize.height)
        : Rect();
}

Rect Button::titleRect() const
{
    // Computed afresh, so the answer reflects current content and bounds even before a layout
    // pass.
    Rect t, i;
    layoutContent(t, i);
    return t;
}

Rect Button::imageRect() const
{
    Rect t, i;
    layoutContent(t, i);
    return i;
}

void Button::layoutSubviews()
{
    Rect t, i;
    layoutContent(t, i);
    // Only frames are set here; whether the subviews are hidden was decided in updateContent.
    if (titleLabel_)
        titleLabel_->setFrame(t);
    if (imageView_)
        imageView_->setFrame(i);
}

// The proposed size is ignored: the result is the natural size, with image and title side by side.
Size Button::sizeThatFits(Size) const
{
    auto img = currentImage();
    Size imageSize = img ? img->size() : Size{0, 0};
    Size titleSize{0, 0};
    std::string title = currentTitle();
    if (!title.empty()) {
        Font f = titleLabel_ ? titleLabel_->font() : Font::systemFont(15);
        // Rounded up so that a fractional width does not leave the title slightly short of room.
        titleSize
            = {std::ceil(TextMeasurer::current()->width(title, f)), std::ceil(TextMeasurer::current()->lineHeight(f))};
    }
    // Widths add up while the taller part sets the height. Only content insets count, not those of
    // title or image. An image of 20, a title of 41.2 and side insets of 10 give 20 + 42 + 20 =
    // 82.
    double w = imageSize.width + titleSize.width + contentInsets_.left + contentInsets_.right;
    double h = std::max(imageSize.height, titleSize.height) + contentInsets_.top + contentInsets_.bottom;
    // System buttons are at least 30 high: an 18 high title without insets gives 30, but 18 for
    // other types.
    if (type_ == ButtonType::System)
        h = std::max(h, 30.0);
    return {w, h};
}

void Button::describe(std::vector<std::string>& out) const
{
    // Reports the values resolved for the current state, not the tables, and puts them ahead of
    // Control's own entries. The colour is listed only along with a title.
    std::string title = currentTitle();
    if (!title.empty()) {
        out.push_back(quoteText(title));
        out.push_back("titleColor=" + currentTitleColor().hex());
    }
    if (auto img = currentImage())
        out.push_back("image=" + imageDescription(*img));
    if (auto bg = currentBackgroundImage())
        out.push_back("bgImage=" + imageDescription(*bg));
    Control::describe(out);
}

} // namespace ui
