#pragma once

#include "contacts/MultiSelectedPanelDelegate.h"

#include "platform/ui/CollectionViewDataSource.h"
#include "platform/ui/CollectionViewDelegate.h"
#include "platform/ui/View.h"

#include <cstddef>
#include <memory>
#include <vector>

class MultiSelectItem;

namespace ui {
class Button;
class CollectionView;
class ImageView;
}

// The strip at the bottom of a picker: the chosen items as a row of small avatars and
// the confirm button that counts them. It shows the picker's own list, which the picker
// changes before it tells the panel what changed.
class MultiSelectedPanel : public ui::View, public ui::CollectionViewDataSource, public ui::CollectionViewDelegate {
public:
    using Items = std::shared_ptr<std::vector<std::shared_ptr<MultiSelectItem>>>;
    static constexpr const char* kNibName = "MultiSelectedPanel";
    static constexpr const char* kCellIdentifier = "MultiSelectedPanelTableViewCell";

    static std::shared_ptr<MultiSelectedPanel> instanceFromNib();

    MultiSelectedPanel();

    const Items& selectedItems() const { return selectedItems_; }
    // Keeps the list, reloads the avatars and the button.
    void setSelectedItems(Items items);
    MultiSelectedPanelDelegate* delegate() const { return delegate_.lock().get(); }
    void setDelegate(const std::weak_ptr<MultiSelectedPanelDelegate>& delegate) { delegate_ = delegate; }
    std::shared_ptr<ui::ImageView> bkgImageView() const { return bkgImageView_.lock(); }
    std::shared_ptr<ui::Button> confirmBtn() const { return confirmBtn_.lock(); }
    std::shared_ptr<ui::CollectionView> collectionView() const { return collectionView_.lock(); }

    // The picker appended an item at index (ignored past the end).
    void didAddSelectedIndex(size_t index);
    // The picker removed the item that was at index.
    void didDeleteSelectedIndex(size_t index);
    void confirmBtnPressed();
    void updateConfirmButton();

    void awakeFromNib() override;
    void layoutSubviews() override;
    std::string className() const override { return "MultiSelectedPanel"; }

    // Avatars.
    int numberOfItemsInSection(ui::CollectionView& collectionView, int section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(
        ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;

private:
    void setUp();
    size_t count() const { return selectedItems_ ? selectedItems_->size() : 0; }

    Items selectedItems_;
    std::weak_ptr<MultiSelectedPanelDelegate> delegate_;
    std::weak_ptr<ui::ImageView> bkgImageView_;
    std::weak_ptr<ui::Button> confirmBtn_;
    std::weak_ptr<ui::CollectionView> collectionView_;
};
