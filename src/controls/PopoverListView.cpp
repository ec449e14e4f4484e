/*
 * Builds a title bar over a table and stands between that table and the list's own datasource and
 * delegate: the table asks this object, which passes the request on with the list in place of the
 * table. Buttons are created by their setters but get a frame only in refreshTheUserInterface,
 * which show runs before it puts the list in the key window. Leaving is an animation whose
 * completion takes the list and the dimming control off their superviews. The button backgrounds
 * are drawn in code, not loaded.
 */
#include "controls/PopoverListView.h"

#include "platform/ui/Application.h"
#include "platform/ui/BezierPath.h"
#include "platform/ui/Button.h"
#include "platform/ui/Gradient.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

using ui::Rect;

PopoverListView::PopoverListView(const Rect& frame)
    : View(frame)
{
    const double w = frame.width(), h = frame.height();
    layer().setCornerRadius(5);
    // Without clipping, the square corners of the title bar and the table would cover the rounded
    // corners of the layer.
    setClipsToBounds(true);

    titleName_ = std::make_shared<ui::Label>(Rect(0, 0, w, 32));
    titleName_->setFont(ui::Font::systemFont(17));
    titleName_->setTextColor(ui::Color::whiteColor());
    titleName_->setTextAlignment(ui::TextAlignment::Center);
    titleName_->setLineBreakMode(ui::LineBreakMode::TruncateTail);
    titleName_->setBackgroundColor(ui::Color::rgba(0, 160 / 255.0, 198 / 255.0, 1));
    addSubview(titleName_);

    // The table gets what the 32-point title leaves: a frame 300 high gives a table of 268.
    mainPopoverListView_ = std::make_shared<ui::TableView>(Rect(0, 32, w, h - 32), ui::TableViewStyle::Plain);
    // The table belongs to the list, so it never outlives the pointers.
    mainPopoverListView_->setDataSource(static_cast<ui::TableViewDataSource*>(this));
    mainPopoverListView_->setDelegate(static_cast<ui::TableViewDelegate*>(this));
    addSubview(mainPopoverListView_);
}

PopoverListView::~PopoverListView() = default;

void PopoverListView::setDatasource(std::shared_ptr<PopoverListDatasource> datasource)
{
    datasource_ = std::move(datasource);
}

std::shared_ptr<ui::Button> PopoverListView::makeButton(std::shared_ptr<ui::Image> background)
{
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    button->setBackgroundImage(std::move(background), ui::ControlState::Normal);
    // Both buttons share this handler, which tells them apart by pointer.
    button->addTarget(this, &PopoverListView::buttonWasPressed, ui::ControlEvent::TouchUpInside);
    addSubview(button);
    return button;
}

void PopoverListView::setDoneButtonWithTitle(const std::string& title, ButtonBlock block)
{
    // Creating the button just once keeps a later call from adding a second subview and target. It
    // has no frame until refreshTheUserInterface runs.
    if (!doneButton_)
        doneButton_ = makeButton(normalButtonBackgroundImage());
    doneButton_->setTitle(title, ui::ControlState::Normal);
    doneBlock_ = std::move(block);
}

void PopoverListView::setCancelButtonTitle(const std::string& title, ButtonBlock block)
{
    if (!cancelButton_)
        cancelButton_ = makeButton(cancelButtonBackgroundImage());
    cancelButton_->setTitle(title, ui::ControlState::Normal);
    cancelBlock_ = std::move(block);
}

void PopoverListView::refreshTheUserInterface()
{
    const Rect b = bounds();
    const double w = b.width(), h = b.height();
    if (doneButton_ || cancelButton_) {
        // Each call takes another 40 points from the table's current height.
        const Rect t = mainPopoverListView_->frame();
        // For a list 300 high the first call turns the table's 268 into 228, so it ends at 260,
        // where the button row begins.
        mainPopoverListView_->setFrame(Rect(0, 32, t.width(), t.height() - 40));
    }
    if (doneButton_ && cancelButton_) {
        // Two buttons split the bottom row in halves; a lone one takes the full width.
        doneButton_->setFrame(Rect(0, h - 40, w / 2, 40));
        cancelButton_->setFrame(Rect(w / 2, h - 40, w / 2, 40));
    } else if (doneButton_) {
        doneButton_->setFrame(Rect(0, h - 40, w, 40));
    } else if (cancelButton_) {
        cancelButton_->setFrame(Rect(0, h - 40, w, 40));
    } else if (!controlForDismiss_) {
        controlForDismiss_ = std::make_shared<ui::Control>(ui::Screen::main().bounds());
        controlForDismiss_->setBackgroundColor(ui::Color::rgba(0.16, 0.17, 0.21, 0.5));
        controlForDismiss_->addTarget(this, &PopoverListView::touchForDismissSelf, ui::ControlEvent::TouchUpInside);
    }
}

void PopoverListView::show()
{
    refreshTheUserInterface();
    auto key = ui::Application::shared().keyWindow();
    if (!key)
        return;
    // The dimming control goes in before the list, so the list lies above it and receives its own
    // touches.
    if (controlForDismiss_)
        key->addSubview(controlForDismiss_);
    key->addSubview(sharedFromThis());
    const Rect k = key->bounds();
    // The list is now a direct subview of the window, so its centre is given in the window's
    // bounds coordinates.
    setCenter({ k.midX(), k.midY() });
    animatedIn();
}

void PopoverListView::dismiss()
{
    animatedOut();
}

void PopoverListView::animatedIn()
{
    // The starting state is set outside the animation block, which then has something to move
    // from: scale 1.3 and alpha 0 become identity and 1 within 0.35 s.
    setTransform(ui::AffineTransform::scale(1.3, 1.3));
    setAlpha(0);
    ui::View::animate(0.35, [this] {
        setAlpha(1);
        setTransform(ui::AffineTransform::identity());
    });
}

void PopoverListView::animatedOut()
{
    ui::View::animate(
        0.35,
        [this] {
            setTransform(ui::AffineTransform::scale(1.3, 1.3));
            setAlpha(0);
        },
        [weak = std::weak_ptr<ui::Responder>(weak_from_this())](bool) {
            // The weak reference lets the list be freed while the animation runs; the completion
            // then does nothing. The locked pointer holds the list through the removals below,
            // since the superview may be its last owner.
            auto self = std::static_pointer_cast<PopoverListView>(weak.lock());
            if (!self)
                return;
            if (self->controlForDismiss_)
                self->controlForDismiss_->removeFromSuperview();
            self->removeFromSuperview();
        });
}

void PopoverListView::buttonWasPressed(ui::Button* button)
{
    // Holds the list until the end of the call, because the block may drop the last outside
    // reference and animatedIn still needs the object.
    auto keep = weak_from_this().lock();
    // Any sender but the cancel button, null included, counts as Done. The block is copied so that
    // it may replace itself through the setters without destroying the function being run.
    ButtonBlock block = button && button == cancelButton_.get() ? cancelBlock_ : doneBlock_;
    if (block)
        block();
    animatedIn();
}

void PopoverListView::touchForDismissSelf(ui::Control*)
{
    animatedOut();
}

std::optional<ui::IndexPath> PopoverListView::indexPathForSelectedRow() const
{
    return mainPopoverListView_->indexPathForSelectedRow();
}

std::shared_ptr<ui::TableViewCell> PopoverListView::dequeueReusablePopoverCellWithIdentifier(
    const std::string& identifier)
{
    return mainPopoverListView_->dequeueReusableCell(identifier);
}

std::shared_ptr<ui::TableViewCell> PopoverListView::popoverCellForRowAtIndexPath(const ui::IndexPath& indexPath) const
{
    return mainPopoverListView_->cellForRowAtIndexPath(indexPath);
}

int PopoverListView::numberOfRowsInSection(ui::TableView&, int section)
{
    // The section number passes through unchanged, and a list without a datasource is simply
    // empty.
    return datasource_ ? datasource_->numberOfRowsInSection(*this, section) : 0;
}

std::shared_ptr<ui::TableViewCell> PopoverListView::cellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath)
{
    return datasource_ ? datasource_->cellForRowAtIndexPath(*this, indexPath) : nullptr;
}

void PopoverListView::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    // The locked pointer keeps the delegate in place for the duration of the call; with none set,
    // the selection goes unreported.
    if (auto d = delegate_.lock())
        d->didSelectRowAtIndexPath(*this, indexPath);
}

void PopoverListView::didDeselectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    if (auto d = delegate_.lock())
        d->didDeselectRowAtIndexPath(*this, indexPath);
}

std::shared_ptr<ui::Image> PopoverListView::glassButtonBackgroundImageWithGradientLocations(
    const std::vector<double>& locations, const std::vector<double>& components, size_t locationCount)
{
    const ui::Size size { 9, 40 };
    // Every begin needs the matching end below, and the image has to be taken between the two,
    // while this context is still current.
    auto& context = ui::GraphicsContext::beginImageContext(size, false, ui::Screen::main().scale());
    const Rect bounds(0, 0, size.width, size.height);

    // A 1-point line is centred on its path, so an inset of 0.5 makes it cover 0 to 1 instead of
    // losing half its width at the image edge.
    auto outline = ui::BezierPath::roundedRect(bounds.insetBy(0.5, 0.5), 4);
    outline.setLineWidth(1);
    context.setStrokeColor(ui::Color::rgba(1 / 255.0, 11 / 255.0, 39 / 255.0, 1));
    outline.stroke(context);

    // Save and restore confine the clip to the gradient, and its inset of 1 keeps the fill inside
    // the outline.
    context.save();
    ui::BezierPath::roundedRect(bounds.insetBy(1, 1), 4).addClip(context);
    auto gradient = ui::Gradient::fromComponents(components, locations, locationCount);
    context.drawLinearGradient(gradient, { bounds.midX(), bounds.minY() }, { bounds.midX(), bounds.maxY() }, 0);
    context.restore();

    auto image = ui::GraphicsContext::imageFromCurrentImageContext();
    ui::GraphicsContext::endImageContext();
    // The fixed margins use up the whole height of 40 and 8 of the 9 points of width, so one
    // middle column stretches and the corners keep their shape at any button width.
    return image ? image->resizable({ 20, 4, 20, 4 }) : nullptr;
}

namespace {

// Turns RGB triples of 0 to 255 into RGBA of 0 to 1, adding an alpha of 1 after every third value:
// 179, 185, 199 becomes about 0.702, 0.725, 0.780, 1. Twelve inputs thus give the sixteen
// components that four gradient locations need.
std::vector<double> stops(std::initializer_list<double> rgb255)
{
    std::vector<double> out;
    size_t i = 0;
    for (double v : rgb255) {
        out.push_back(v / 255.0);
        if (++i % 3 == 0)
            out.push_back(1);
    }
    return out;
}

} // namespace

std::shared_ptr<ui::Image> PopoverListView::normalButtonBackgroundImage()
{
    // The second and third colours lie 0.0001 apart, about 0.004 points on a height of 40, which
    // makes the edge look sharp.
    return glassButtonBackgroundImageWithGradientLocations(
        { 0, 0.5, 0.5001, 1 }, stops({ 179, 185, 199, 121, 132, 156, 87, 100, 130, 108, 120, 146 }), 4);
}

std::shared_ptr<ui::Image> PopoverListView::cancelButtonBackgroundImage()
{
    return glassButtonBackgroundImageWithGradientLocations(
        { 0, 0.5, 0.5001, 1 }, stops({ 164, 169, 184, 77, 87, 115, 51, 63, 95, 78, 88, 116 }), 4);
}
