#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class Button;
class ImageView;
class Label;
class TableView;
class TableViewRowAction;

enum class TableViewCellStyle { Default = 0, Value1 = 1, Value2 = 2, Subtitle = 3 };
enum class TableViewCellAccessoryType { None = 0, DisclosureIndicator = 1, DetailDisclosureButton = 2, Checkmark = 3, DetailButton = 4 };
enum class TableViewCellSelectionStyle { None = 0, Blue = 1, Gray = 2, Default = 3 };
enum class TableViewCellEditingStyle { None = 0, Delete = 1, Insert = 2 };

// A row of a table: a content view for the row's own views, and the standard parts the
// style lays out (an image, a text label and, except in the default style, a detail
// label), an accessory at the right, a background, a selected background shown while the
// row is highlighted or selected, and a separator line along its bottom. Cells made for
// reuse carry their identifier; the table hands a cell back through
// dequeueReusableCell after prepareForReuse.
class TableViewCell : public View {
public:
    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default, std::string reuseIdentifier = {});
    ~TableViewCell() override;

    TableViewCellStyle style() const { return style_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    // Called before the table hands the cell out again.
    virtual void prepareForReuse() {}

    View& contentView() const { return *contentView_; }
    const std::shared_ptr<View>& contentViewPointer() const { return contentView_; }
    Label* textLabel() const { return textLabel_.get(); }
    // None in the default style.
    Label* detailTextLabel() const { return detailTextLabel_.get(); }
    ImageView& imageView();
    bool hasImageView() const { return imageView_ != nullptr; }

    TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(TableViewCellAccessoryType type);
    const std::shared_ptr<View>& accessoryView() const { return accessoryView_; }
    void setAccessoryView(std::shared_ptr<View> view);
    // What the table tells when the detail button of the accessory is tapped.
    void setAccessoryButtonAction(std::function<void()> action) { accessoryAction_ = std::move(action); }

    TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(TableViewCellSelectionStyle style);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted, bool animated = false);
    bool isEditing() const { return editing_; }
    virtual void setEditing(bool editing, bool animated = false);

    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);
    // A grey view unless set; none turns the selection highlight off.
    const std::shared_ptr<View>& selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(std::shared_ptr<View> view);
    EdgeInsets separatorInset() const { return separatorInset_; }
    void setSeparatorInset(EdgeInsets insets);

    // The buttons of a swipe, while shown.
    const std::vector<std::shared_ptr<Button>>& actionButtons() const { return actionButtons_; }

    void layoutSubviews() override;
    std::string visibleText() const override;
    void describe(std::vector<std::string>& properties) const override;

private:
    friend class TableView;
    void setReuseIdentifier(std::string id) { reuseIdentifier_ = std::move(id); }
    void configureSeparator(bool shown, Color color, EdgeInsets tableInset, bool fullWidth);
    // The swipe's buttons, with what each does.
    void showActions(const std::vector<std::shared_ptr<TableViewRowAction>>& actions,
        std::function<void(size_t)> tapped);
    void hideActions();
    void updateSelectionLook();
    void updateAccessory();
    void setEditingControl(std::function<void()> tapped);

    TableViewCellStyle style_;
    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<Label> detailTextLabel_;
    std::shared_ptr<ImageView> imageView_;
    TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::None;
    std::shared_ptr<View> accessoryView_;
    std::shared_ptr<View> standardAccessory_;
    std::function<void()> accessoryAction_;
    TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Default;
    bool selected_ = false;
    bool highlighted_ = false;
    bool editing_ = false;
    std::shared_ptr<View> backgroundView_;
    std::shared_ptr<View> selectedBackgroundView_;
    bool selectedBackgroundSet_ = false;
    EdgeInsets separatorInset_{0, 15, 0, 0};
    bool separatorInsetSet_ = false;
    std::shared_ptr<View> separator_;
    bool separatorFullWidth_ = false;
    std::vector<std::shared_ptr<Button>> actionButtons_;
    double actionsWidth_ = 0;
    std::shared_ptr<Button> editingControl_;
};

} // namespace ui
