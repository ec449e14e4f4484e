#pragma once

#include "platform/ui/DelegateRef.h"
#include "platform/ui/PickerViewDataSource.h"
#include "platform/ui/PickerViewDelegate.h"
#include "platform/ui/View.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace ui {

// Wheels of rows side by side, one per component; the row in the middle band of each is
// its selection. The user turns a wheel by dragging it (the wheel comes to rest on the
// row nearest the middle) or by tapping a row above or below the band; each change the
// user makes tells the delegate didSelectRow. Rows near the band have views; they are
// made from the delegate's titles or views when needed.
class PickerView : public View {
public:
    static constexpr Size defaultSize{320, 216};
    static constexpr double defaultRowHeight = 32;

    PickerView();
    // A frame without a height takes the default height.
    explicit PickerView(const Rect& frame);
    ~PickerView() override;

    PickerViewDataSource* dataSource() const { return dataSource_.get(); }
    void setDataSource(PickerViewDataSource* dataSource);
    void setDataSource(const std::shared_ptr<PickerViewDataSource>& dataSource);
    PickerViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(PickerViewDelegate* delegate);
    void setDelegate(const std::shared_ptr<PickerViewDelegate>& delegate);
    bool showsSelectionIndicator() const { return showsSelectionIndicator_; }
    void setShowsSelectionIndicator(bool shows) { showsSelectionIndicator_ = shows; }

    int numberOfComponents() const;
    int numberOfRowsInComponent(int component) const;
    Size rowSizeForComponent(int component) const;
    void reloadAllComponents();
    void reloadComponent(int component);

    // The delegate is not told; a row outside the component is brought inside it.
    void selectRow(int row, int component, bool animated = false);
    // -1 for a component without rows or outside the picker.
    int selectedRowInComponent(int component) const;
    // The view of a row near the band, if it shows.
    View* viewForRow(int row, int component) const;
    // The rectangle of a component's wheel in the picker.
    Rect rectForComponent(int component) const;

    void layoutSubviews() override;
    Size sizeThatFits(Size size) const override;
    void drawRect(GraphicsContext& context, const Rect& rect) override;
    void touchesBegan(const TouchList& touches, const Event& event) override;
    void touchesMoved(const TouchList& touches, const Event& event) override;
    void touchesEnded(const TouchList& touches, const Event& event) override;
    void touchesCancelled(const TouchList& touches, const Event& event) override;
    // The titles of the selected rows, one per component, separated by spaces.
    std::string visibleText() const override;
    void describe(std::vector<std::string>& properties) const override;

private:
    struct Component {
        int rows = 0;
        int selected = 0;
        double width = 0;
        double rowHeight = defaultRowHeight;
        std::shared_ptr<View> column;
        std::map<int, std::shared_ptr<View>> rowViews;
    };
    void ensureLoaded() const;
    void load();
    void loadComponent(int c);
    void computeWidths();
    void layoutComponent(int c);
    std::shared_ptr<View> makeRowView(int row, int c, std::shared_ptr<View> reusing);
    std::string titleOf(int row, int c) const;
    int componentAt(Point p) const;
    void userSelect(int row, int c);

    DelegateRef<PickerViewDataSource> dataSource_;
    DelegateRef<PickerViewDelegate> delegate_;
    bool showsSelectionIndicator_ = true;
    mutable bool loaded_ = false;
    std::vector<Component> components_;
    // The wheel being dragged and by how much.
    int dragComponent_ = -1;
    double dragStartY_ = 0;
    double dragOffset_ = 0;
};

} // namespace ui
