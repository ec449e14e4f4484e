#pragma once

#include "platform/ui/AttributedString.h"
#include "platform/ui/Control.h"

#include <memory>
#include <string>

namespace ui {

class ActivityIndicatorView;
class Label;
class ScrollView;

// Pull-to-refresh at the top of a scroll view's content. When the user pulls the content
// down past the control's height and lets go, the control starts refreshing: it sends
// value changed and stays in view (the scroll view's top inset grows by its height) until
// endRefreshing. beginRefreshing from the program shows it the same way but sends no
// event, as on the platform.
class RefreshControl : public Control {
public:
    static constexpr double height = 60;

    RefreshControl();
    ~RefreshControl() override;

    bool isRefreshing() const { return refreshing_; }
    void beginRefreshing();
    void endRefreshing();
    const AttributedString& attributedTitle() const { return title_; }
    void setAttributedTitle(AttributedString title);
    void setTitle(std::string title) { setAttributedTitle(AttributedString(std::move(title))); }
    // How far the content is pulled past its top now (0 when it is not).
    double pullDistance() const;

    ScrollView* scrollView() const { return scrollView_; }
    void layoutSubviews() override;
    std::string visibleText() const override { return title_.string(); }
    void describe(std::vector<std::string>& properties) const override;

private:
    friend class ScrollView;
    // Told by the scroll view.
    void scrollViewDidScroll(ScrollView& scrollView);
    void scrollViewDidEndDragging(ScrollView& scrollView);
    void detached(ScrollView& scrollView);
    void start(bool byUser);

    ScrollView* scrollView_ = nullptr;
    bool refreshing_ = false;
    double addedInset_ = 0;
    AttributedString title_;
    std::shared_ptr<ActivityIndicatorView> spinner_;
    std::shared_ptr<Label> titleLabel_;
};

} // namespace ui
