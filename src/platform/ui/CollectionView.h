/*
 * Joins a layout that gives positions, a data source that gives counts and views, and a delegate
 * that is asked about taps. Factories are registered under identifiers first; the data source can
 * then answer with the dequeue methods, which turn to a factory when the pool is empty. Queries
 * about counts and positions load what they need, while those about cells see only what is in view
 * now. Layout passes, reloads and offset changes all end in the private tile step.
 */
#pragma once

#include "platform/ui/CellReuse.h"
#include "platform/ui/CollectionViewDataSource.h"
#include "platform/ui/CollectionViewDelegate.h"
#include "platform/ui/CollectionViewLayout.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/ScrollView.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ui {

class CollectionReusableView;
class CollectionViewCell;

// The values are separate bits, but scrollToItemAtIndexPath compares for equality and handles one
// at a time. Top and Left joined as 9 would match no case and leave the offset as it was, apart
// from the limits.
enum class CollectionViewScrollPosition {
    None = 0,
    Top = 1,
    CenteredVertically = 2,
    Bottom = 4,
    Left = 8,
    CenteredHorizontally = 16,
    Right = 32
};

// A scrolling set of items in sections, placed by a layout object and filled from a data
// source. As with tables, only the elements in view have views, which go back to reuse
// pools by identifier (cells) or by kind and identifier (supplementary views) when they
// leave. A tap on an item selects it.
class CollectionView : public ScrollView {
public:
    // Kinds are compared as text, so the registration, the layout and the data source must use
    // equal strings.
    static constexpr const char* elementKindSectionHeader = "CollectionElementKindSectionHeader";
    static constexpr const char* elementKindSectionFooter = "CollectionElementKindSectionFooter";
    using CellFactory = std::function<std::shared_ptr<CollectionViewCell>()>;
    using SupplementaryFactory = std::function<std::shared_ptr<CollectionReusableView>()>;

    CollectionView(const Rect& frame, std::shared_ptr<CollectionViewLayout> layout);
    ~CollectionView() override;

    // The reference holds good until another layout is set.
    CollectionViewLayout& collectionViewLayout() const { return *layout_; }
    const std::shared_ptr<CollectionViewLayout>& layoutPointer() const { return layout_; }
    void setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout, bool animated = false);

    CollectionViewDataSource* dataSource() const { return dataSource_.get(); }
    void setDataSource(CollectionViewDataSource* dataSource);
    void setDataSource(const std::shared_ptr<CollectionViewDataSource>& dataSource);
    CollectionViewDelegate* delegate() const { return collectionDelegate_.get(); }
    // The delegate kept alive while the caller uses it (layouts asking their questions).
    std::shared_ptr<CollectionViewDelegate> delegatePointer() const { return collectionDelegate_.lock(); }
    void setDelegate(CollectionViewDelegate* delegate);
    void setDelegate(const std::shared_ptr<CollectionViewDelegate>& delegate);

    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);
    bool allowsSelection() const { return allowsSelection_; }
    // Governs touches only: an existing selection stays when it is turned off, and
    // selectItemAtIndexPath still works.
    void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    // Turning it off does not shrink a selection of several items; the next newly selected item
    // takes the others out.
    void setAllowsMultipleSelection(bool allows) { allowsMultipleSelection_ = allows; }

    void registerCellFactory(const std::string& reuseIdentifier, CellFactory factory);
    // T needs a default constructor and must derive from CollectionViewCell, or the factory does
    // not convert.
    template <class T> void registerClass(const std::string& reuseIdentifier)
    {
        registerCellFactory(reuseIdentifier, [] { return std::make_shared<T>(); });
    }
    // The interface file is read each time a new cell is made, not at registration, so a wrong
    // name shows up only then.
    void registerNib(const std::string& nibName, const std::string& reuseIdentifier);
    void registerSupplementaryFactory(
        const std::string& kind, const std::string& reuseIdentifier, SupplementaryFactory factory);
    template <class T> void registerSupplementaryClass(const std::string& kind, const std::string& reuseIdentifier)
    {
        registerSupplementaryFactory(kind, reuseIdentifier, [] { return std::make_shared<T>(); });
    }
    // A cell from the pool of the identifier (after prepareForReuse) or a new one from the
    // registration; none, with an error logged, when nothing is registered.
    std::shared_ptr<CollectionViewCell> dequeueReusableCell(
        const std::string& reuseIdentifier, const IndexPath& indexPath);
    std::shared_ptr<CollectionReusableView> dequeueReusableSupplementaryView(
        const std::string& kind, const std::string& reuseIdentifier, const IndexPath& indexPath);
    // Counts the cells waiting in the pool, not those in view.
    size_t reusableCellCount(const std::string& reuseIdentifier) const;

    // Reads the counts again and lays out afresh; the selection is cleared.
    void reloadData();
    void reloadItems(const std::vector<IndexPath>& indexPaths);
    void reloadSections(const std::vector<int>& sections);
    void insertItems(const std::vector<IndexPath>& indexPaths);
    void deleteItems(const std::vector<IndexPath>& indexPaths);
    void insertSections(const std::vector<int>& sections);
    void deleteSections(const std::vector<int>& sections);
    // The updates run, the data is read again; the completion runs on the main loop.
    void performBatchUpdates(const std::function<void()>& updates, std::function<void(bool)> completion = {});

    int numberOfSections() const;
    int numberOfItemsInSection(int section) const;
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const IndexPath& indexPath) const;
    // The point is in this view's own coordinates, which move with the content. Hidden items are
    // passed over.
    std::optional<IndexPath> indexPathForItemAtPoint(Point point) const;
    std::optional<IndexPath> indexPathForCell(const CollectionViewCell& cell) const;
    // Null for an item out of view, even if it exists; this does not load or create anything.
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(const IndexPath& indexPath) const;
    std::vector<std::shared_ptr<CollectionViewCell>> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleItems() const;
    std::shared_ptr<CollectionReusableView> supplementaryView(
        const std::string& kind, const IndexPath& indexPath) const;

    // Selects from code: the delegate is neither asked nor told, unlike with a tap.
    void selectItemAtIndexPath(std::optional<IndexPath> indexPath, bool animated = false,
        CollectionViewScrollPosition position = CollectionViewScrollPosition::None);
    void deselectItemAtIndexPath(const IndexPath& indexPath, bool animated = false);
    // Sorted by index path, not by the order of selection, and includes items out of view.
    std::vector<IndexPath> indexPathsForSelectedItems() const { return { selected_.begin(), selected_.end() }; }
    void scrollToItemAtIndexPath(const IndexPath& indexPath, CollectionViewScrollPosition position, bool animated);

    void layoutSubviews() override;
    void setBounds(const Rect& bounds) override;
    void touchesBegan(const TouchList& touches, const Event& event) override;
    void touchesMoved(const TouchList& touches, const Event& event) override;
    void touchesEnded(const TouchList& touches, const Event& event) override;
    void touchesCancelled(const TouchList& touches, const Event& event) override;
    void describe(std::vector<std::string>& properties) const override;

protected:
    // Scrolling matches the views at once, without waiting for a layout pass. Before the first
    // load tile returns without effect.
    void contentOffsetDidChange() override { tile(); }

private:
    using SupplementaryKey = std::pair<std::string, IndexPath>;
    void ensureLoaded();
    void readCounts();
    void prepareIfNeeded();
    void recycleAll();
    void recycleCell(const std::shared_ptr<CollectionViewCell>& cell);
    void recycleSupplementary(const std::string& kind, const std::shared_ptr<CollectionReusableView>& view);
    void apply(CollectionReusableView& view, const CollectionViewLayoutAttributes& attributes);
    void tile();
    void userSelect(const IndexPath& indexPath);
    void setHighlightedItem(std::optional<IndexPath> indexPath);
    bool valid(const IndexPath& indexPath) const;

    // Not null after construction: the constructor replaces a null layout and the setter ignores
    // one.
    std::shared_ptr<CollectionViewLayout> layout_;
    DelegateRef<CollectionViewDataSource> dataSource_;
    DelegateRef<CollectionViewDelegate> collectionDelegate_;
    std::shared_ptr<View> backgroundView_;
    bool allowsSelection_ = true;
    bool allowsMultipleSelection_ = false;

    // False means counts_ is stale and ensureLoaded must read it again before it is used.
    bool loaded_ = false;
    bool tiling_ = false;
    // One entry for each section, not negative.
    std::vector<int> counts_;
    VisibleCells<CollectionViewCell> cells_;
    std::map<SupplementaryKey, std::shared_ptr<CollectionReusableView>> supplementary_;
    ReusePool<CollectionViewCell> cellPool_;
    ReusePool<CollectionReusableView, std::pair<std::string, std::string>> supplementaryPool_;
    // Registering an identifier again replaces its factory; cells already made by the old one stay
    // in use.
    std::map<std::string, CellFactory> cellFactories_;
    std::map<std::pair<std::string, std::string>, SupplementaryFactory> supplementaryFactories_;
    // The selection itself; cells only show it. It survives scrolling and a change of layout, but
    // not reloadData.
    std::set<IndexPath> selected_;
    std::optional<IndexPath> highlighted_;
    // The item the touch began on. It outlasts the highlight, which goes when the finger leaves
    // the item.
    std::optional<IndexPath> touchItem_;
};

} // namespace ui
