/*
 * Shows and hides one shared spinner and label, lending them to whichever view asks. Because there
 * is a single pair, showing it over a second view takes it away from the first.
 */
#include "controls/UIViewLoading.h"

#include "controls/LYActivityView.h"
#include "controls/LYLoadingLabel.h"
#include "controls/customActivityIndicator.h"
#include "platform/ui/Screen.h"

void UIViewLoading::showLoadingViewWithText(ui::View& view, const std::string& text)
{
    initActivitytitle(view, text);
}

void UIViewLoading::initActivitytitle(ui::View& view, const std::string& text)
{
    ui::Rect screen = ui::Screen::main().bounds();
    const auto& spinner = LYActivityView::shareActivityView();
    // On a screen 320 wide the spinner is centred at 130 and the label starts at 142.5, so they
    // sit side by side around the middle.
    spinner->setCenter({ screen.midX() - 30, screen.midY() });
    spinner->startAnimating();
    view.addSubview(spinner);

    const auto& label = LYLoadingLabel::shareLoadingLabel();
    label->setFrame(ui::Rect((screen.width() - 85) * 0.5 + 25, (screen.height() - 20) * 0.5, 80, 20));
    label->setText(text);
    label->setHidden(false);
    view.addSubview(label);
}

void UIViewLoading::dismissLoadingView(ui::View& view)
{
    stopAnimating(view);
}

void UIViewLoading::stopAnimating(ui::View& view)
{
    // Classes with a stopAnimating of their own answer it themselves.
    if (auto* indicator = dynamic_cast<customActivityIndicator*>(&view)) {
        indicator->stopAnimating();
        return;
    }
    if (auto* spinner = dynamic_cast<ui::ActivityIndicatorView*>(&view)) {
        spinner->stopAnimating();
        return;
    }
    if (auto* imageView = dynamic_cast<ui::ImageView*>(&view)) {
        imageView->stopAnimating();
        return;
    }
    // The view is not consulted from here on: dismissing through any plain view stops the shared
    // pair, wherever it is showing.
    const auto& label = LYLoadingLabel::shareLoadingLabel();
    label->setHidden(true);
    LYActivityView::shareActivityView()->stopAnimating();
    label->setText({});
}
