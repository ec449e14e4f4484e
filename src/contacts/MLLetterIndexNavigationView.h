#pragma once

#include "contacts/MLLetterIndexNavigationItem.h"
#include "contacts/MLLetterIndexNavigationViewDelegate.h"

#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

// The narrow strip of section letters at the right edge of a list, with an optional
// search icon above them. It reports the row under the finger to its delegate and scrolls
// nothing itself. Rows are at most 15 points high and form one block centred in the bar.
class MLLetterIndexNavigationView : public ui::View {
public:
    static constexpr int kSearchIconTag = 888;
    static constexpr double kMaxRowHeight = 15;

    explicit MLLetterIndexNavigationView(const ui::Rect& frame = ui::Rect());

    const std::vector<std::string>& keys() const { return keys_; }
    // An equal list keeps the present items (and their highlight).
    void setKeys(std::vector<std::string> keys);
    MLLetterIndexNavigationViewDelegate* delegate() const;
    void setDelegate(const std::weak_ptr<MLLetterIndexNavigationViewDelegate>& delegate) { delegate_ = delegate; }
    bool isNeedSearchIcon() const { return isNeedSearchIcon_; }
    void setIsNeedSearchIcon(bool need);
    const std::vector<std::shared_ptr<MLLetterIndexNavigationItem>>& items() const { return items_; }
    // Made (and added to the bar) on first read.
    const std::shared_ptr<ui::View>& contentView();
    // Made on first read.
    const std::shared_ptr<ui::View>& searchIconView();

    void unHighlightAllItem();
    // The point is in the content view's coordinates.
    void findAndSelectItemWithTouchPoint(ui::Point point);

    void layoutSubviews() override;
    void touchesBegan(const ui::TouchList& touches, const ui::Event& event) override;
    void touchesMoved(const ui::TouchList& touches, const ui::Event& event) override;
    void touchesEnded(const ui::TouchList& touches, const ui::Event& event) override;
    void touchesCancelled(const ui::TouchList& touches, const ui::Event& event) override;
    std::string className() const override { return "MLLetterIndexNavigationView"; }

private:
    void report(int64_t index);
    void follow(const ui::TouchList& touches);

    std::vector<std::string> keys_;
    bool hasKeys_ = false;
    std::weak_ptr<MLLetterIndexNavigationViewDelegate> delegate_;
    bool isNeedSearchIcon_ = false;
    std::shared_ptr<ui::View> contentView_;
    std::vector<std::shared_ptr<MLLetterIndexNavigationItem>> items_;
    std::shared_ptr<ui::View> searchIconView_;
};
