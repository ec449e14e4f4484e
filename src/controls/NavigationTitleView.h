#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace ui {
class ActivityIndicatorView;
class Label;
} // namespace ui

// A navigation-bar title with a busy spinner at its left while animating. The title is at
// most 154 points wide.
class NavigationTitleView : public ui::View {
public:
    explicit NavigationTitleView(const ui::Rect& frame);
    ~NavigationTitleView() override;

    ui::Label& titleLabel();
    ui::ActivityIndicatorView& spiner();
    const std::string& title() const { return title_; }
    // Keeps the title and sizes the view and the label to it.
    void setTitle(const std::string& title);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }

    std::string className() const override { return "NavigationTitleView"; }

private:
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::ActivityIndicatorView> spiner_;
    std::string title_;
    bool animating_ = false;
};
