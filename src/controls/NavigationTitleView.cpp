/*
 * Shows a title beside a spinner and sizes itself to the text. The accessors make the label and
 * the spinner on first use, and the constructor calls them before adding both as subviews. Layout
 * happens in setTitle, which reads the animating flag at that moment to decide whether the label
 * leaves room for the spinner.
 */
#include "controls/NavigationTitleView.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasurer.h"

#include <algorithm>
#include <limits>

using ui::Rect;

namespace {
ui::Font titleFont()
{
    return ui::Font::named("Helvetica-Bold", 20);
}
} // namespace

NavigationTitleView::NavigationTitleView(const Rect& frame)
    : View(frame)
{
    titleLabel();
    addSubview(titleLabel_);
    spiner();
    addSubview(spiner_);
}

NavigationTitleView::~NavigationTitleView() = default;

ui::Label& NavigationTitleView::titleLabel()
{
    if (!titleLabel_) {
        titleLabel_ = std::make_shared<ui::Label>();
        titleLabel_->setFont(titleFont());
        titleLabel_->setTextColor(ui::Color::whiteColor());
    }
    return *titleLabel_;
}

ui::ActivityIndicatorView& NavigationTitleView::spiner()
{
    if (!spiner_) {
        spiner_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorView::Style::White);
        spiner_->setFrame(Rect(0, 0, 30, 44));
        spiner_->setHidesWhenStopped(true);
    }
    return *spiner_;
}

void NavigationTitleView::setTitle(const std::string& title)
{
    title_ = title;
    titleLabel().setText(title);
    const double measured
        = ui::TextMeasurer::current()->measure(title, titleFont(), { 280, std::numeric_limits<double>::max() }).width;
    // A title measured at 200 is cut to w = 154. While animating, the view is then 184 wide and
    // the label starts at x = 30, just past the 30-point spinner.
    const double w = std::min(measured, 154.0);
    if (animating_) {
        setFrame(Rect(0, 0, w + 30, 44));
        titleLabel().setFrame(Rect(30, 0, w, 44));
    } else {
        setFrame(Rect(0, 0, w, 44));
        titleLabel().setFrame(Rect(0, 0, w, 44));
    }
}

void NavigationTitleView::startAnimating()
{
    animating_ = true;
    spiner().startAnimating();
}

void NavigationTitleView::stopAnimating()
{
    animating_ = false;
    spiner().stopAnimating();
}
