#pragma once

#include "controls/PopoverListDatasource.h"
#include "controls/PopoverListDelegate.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Button;
class Control;
class Image;
class Label;
class TableView;
class TableViewCell;
} // namespace ui

// A list that pops up in the middle of the key window under a coloured title bar, with
// optional Done and Cancel buttons that run blocks. Without buttons a dimming control
// behind it closes it when tapped; with buttons it closes only through dismiss.
class PopoverListView : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    using ButtonBlock = std::function<void()>;
    static constexpr const char* kDoneBlockKey = "kPopoverListButtonClickForDone";
    static constexpr const char* kCancelBlockKey = "kPopoverListButtonClickForCancel";

    explicit PopoverListView(const ui::Rect& frame);
    ~PopoverListView() override;

    const std::shared_ptr<ui::Label>& titleName() const { return titleName_; }
    const std::shared_ptr<ui::TableView>& mainPopoverListView() const { return mainPopoverListView_; }
    const std::shared_ptr<ui::Button>& doneButton() const { return doneButton_; }
    const std::shared_ptr<ui::Button>& cancelButton() const { return cancelButton_; }
    const std::shared_ptr<ui::Control>& controlForDismiss() const { return controlForDismiss_; }
    // Owned.
    const std::shared_ptr<PopoverListDatasource>& datasource() const { return datasource_; }
    void setDatasource(std::shared_ptr<PopoverListDatasource> datasource);
    // Not owned.
    PopoverListDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(PopoverListDelegate* delegate) { delegate_.set(delegate); }
    void setDelegate(const std::shared_ptr<PopoverListDelegate>& delegate) { delegate_.set(delegate); }

    // Make the button on first use; a later call replaces its title and block.
    void setDoneButtonWithTitle(const std::string& title, ButtonBlock block);
    void setCancelButtonTitle(const std::string& title, ButtonBlock block);

    void show();
    void dismiss();
    void refreshTheUserInterface();
    void animatedIn();
    void animatedOut();
    // Runs the button's block, then plays the entrance again (the list stays up).
    void buttonWasPressed(ui::Button* button);
    void touchForDismissSelf(ui::Control* control);

    std::optional<ui::IndexPath> indexPathForSelectedRow() const;
    std::shared_ptr<ui::TableViewCell> dequeueReusablePopoverCellWithIdentifier(const std::string& identifier);
    std::shared_ptr<ui::TableViewCell> popoverCellForRowAtIndexPath(const ui::IndexPath& indexPath) const;

    // Glass button backgrounds: 9 x 40, rounded, with a sharp edge halfway down.
    static std::shared_ptr<ui::Image> normalButtonBackgroundImage();
    static std::shared_ptr<ui::Image> cancelButtonBackgroundImage();
    static std::shared_ptr<ui::Image> glassButtonBackgroundImageWithGradientLocations(
        const std::vector<double>& locations, const std::vector<double>& components, size_t locationCount);

    // The table's data source and delegate.
    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didDeselectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    std::string className() const override { return "PopoverListView"; }

private:
    std::shared_ptr<ui::Button> makeButton(std::shared_ptr<ui::Image> background);

    std::shared_ptr<ui::Label> titleName_;
    std::shared_ptr<ui::TableView> mainPopoverListView_;
    std::shared_ptr<ui::Button> doneButton_;
    std::shared_ptr<ui::Button> cancelButton_;
    std::shared_ptr<ui::Control> controlForDismiss_;
    std::shared_ptr<PopoverListDatasource> datasource_;
    ui::DelegateRef<PopoverListDelegate> delegate_;
    // The blocks attached to the buttons under the two keys.
    ButtonBlock doneBlock_;
    ButtonBlock cancelBlock_;
};
