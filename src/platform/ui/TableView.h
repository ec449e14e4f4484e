#pragma once

#include "platform/ui/CellReuse.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ui {

class TableViewHeaderFooterView;
class TableViewIndex;

enum class TableViewStyle { Plain = 0, Grouped = 1 };
enum class TableViewScrollPosition { None = 0, Top = 1, Middle = 2, Bottom = 3 };
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic = 100 };
enum class TableViewCellSeparatorStyle { None = 0, SingleLine = 1 };

// A scrolling list of rows in sections, from a data source, with a delegate for heights,
// headers, footers, selection and edit actions. Only the rows in view have cells: a row
// that scrolls out gives its cell back to the reuse pool of its identifier, and the data
// source takes cells from there (dequeueReusableCell) for rows that come in. The data is
// read at the first layout and again on every reload; section headers of a plain table
// stay at the top while their section is in view. A tap on a row selects it; a swipe to
// the left on a row the data source can edit reveals its edit actions. Section index
// titles show along the right edge and scroll to their section.
class TableView : public ScrollView {
public:
    using CellFactory = std::function<std::shared_ptr<TableViewCell>(const std::string& reuseIdentifier)>;
    using HeaderFooterFactory
        = std::function<std::shared_ptr<TableViewHeaderFooterView>(const std::string& reuseIdentifier)>;
    static constexpr double automaticDimension = -1;
    static constexpr double defaultRowHeight = 44;

    explicit TableView(const Rect& frame = Rect(), TableViewStyle style = TableViewStyle::Plain);
    ~TableView() override;

    TableViewStyle style() const { return style_; }

    TableViewDataSource* dataSource() const { return dataSource_.get(); }
    void setDataSource(TableViewDataSource* dataSource);
    void setDataSource(const std::shared_ptr<TableViewDataSource>& dataSource);
    TableViewDelegate* delegate() const { return tableDelegate_.get(); }
    void setDelegate(TableViewDelegate* delegate);
    void setDelegate(const std::shared_ptr<TableViewDelegate>& delegate);

    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height);
    double estimatedRowHeight() const { return estimatedRowHeight_; }
    void setEstimatedRowHeight(double height) { estimatedRowHeight_ = height; }
    // The style's default unless set; in a grouped table a height of 0 or less means the
    // default, as on the platform.
    double sectionHeaderHeight() const;
    void setSectionHeaderHeight(double height);
    double sectionFooterHeight() const;
    void setSectionFooterHeight(double height);

    TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style);
    Color separatorColor() const { return separatorColor_; }
    void setSeparatorColor(Color color);
    EdgeInsets separatorInset() const { return separatorInset_; }
    void setSeparatorInset(EdgeInsets insets);

    const std::shared_ptr<View>& tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(std::shared_ptr<View> view);
    // A footer view, even an empty one, also ends the separators a plain table draws
    // under its last row.
    const std::shared_ptr<View>& tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);

    std::optional<Color> sectionIndexColor() const { return indexColor_; }
    void setSectionIndexColor(std::optional<Color> color);
    std::optional<Color> sectionIndexBackgroundColor() const { return indexBackground_; }
    void setSectionIndexBackgroundColor(std::optional<Color> color);
    // The index titles as last read, and the index view while it shows.
    const std::vector<std::string>& sectionIndexTitles() const { return indexTitles_; }
    TableViewIndex* sectionIndexView() const;

    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool allows) { allowsMultipleSelection_ = allows; }
    bool allowsSelectionDuringEditing() const { return allowsSelectionDuringEditing_; }
    void setAllowsSelectionDuringEditing(bool allows) { allowsSelectionDuringEditing_ = allows; }
    bool isEditing() const { return editing_; }
    void setEditing(bool editing, bool animated = false);

    // Reuse. A class or nib registered under an identifier lets the index-path form of
    // dequeue make a cell when the pool is empty.
    void registerCellFactory(const std::string& reuseIdentifier, CellFactory factory);
    template <class T> void registerClass(const std::string& reuseIdentifier)
    {
        registerCellFactory(reuseIdentifier,
            [](const std::string& id) { return std::make_shared<T>(TableViewCellStyle::Default, id); });
    }
    // The first view of the interface file, a cell, stands for the identifier.
    void registerNib(const std::string& nibName, const std::string& reuseIdentifier);
    void registerHeaderFooterFactory(const std::string& reuseIdentifier, HeaderFooterFactory factory);
    // A cell given back under the identifier, after prepareForReuse; none when the pool is
    // empty.
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& reuseIdentifier);
    // The same, or a new cell from the registration; none (with an error logged) when
    // nothing is registered under the identifier.
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& reuseIdentifier, const IndexPath& indexPath);
    std::shared_ptr<TableViewHeaderFooterView> dequeueReusableHeaderFooterView(const std::string& reuseIdentifier);
    // How many cells wait in the pool of the identifier.
    size_t reusableCellCount(const std::string& reuseIdentifier) const;

    // Reads everything again from the data source and the delegate; the selection is
    // cleared.
    void reloadData();
    // These read the data again too, and keep the selection of rows they do not touch.
    void reloadRows(
        const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    void reloadSections(
        const std::vector<int>& sections, TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    void insertRows(
        const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    void deleteRows(
        const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    void insertSections(
        const std::vector<int>& sections, TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    void deleteSections(
        const std::vector<int>& sections, TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    void beginUpdates();
    void endUpdates();

    int numberOfSections() const;
    int numberOfRowsInSection(int section) const;
    Rect rectForSection(int section) const;
    Rect rectForHeaderInSection(int section) const;
    Rect rectForFooterInSection(int section) const;
    Rect rectForRowAtIndexPath(const IndexPath& indexPath) const;
    std::optional<IndexPath> indexPathForRowAtPoint(Point point) const;
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
    // The cell of a row in view; none for a row out of view.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& indexPath) const;
    std::vector<std::shared_ptr<TableViewCell>> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleRows() const;
    View* headerViewForSection(int section) const;
    View* footerViewForSection(int section) const;

    void scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);
    void scrollToSection(int section, bool animated = false);

    // Selection by the program: the delegate is not told.
    void selectRowAtIndexPath(std::optional<IndexPath> indexPath, bool animated = false,
        TableViewScrollPosition position = TableViewScrollPosition::None);
    void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated = false);
    std::optional<IndexPath> indexPathForSelectedRow() const;
    std::vector<IndexPath> indexPathsForSelectedRows() const;

    // The row whose swipe buttons show, and taking them away.
    std::optional<IndexPath> indexPathShowingActions() const { return actionsRow_; }
    void hideRowActions();

    void layoutSubviews() override;
    void setBounds(const Rect& bounds) override;
    void drawRect(GraphicsContext& context, const Rect& rect) override;
    void touchesBegan(const TouchList& touches, const Event& event) override;
    void touchesMoved(const TouchList& touches, const Event& event) override;
    void touchesEnded(const TouchList& touches, const Event& event) override;
    void touchesCancelled(const TouchList& touches, const Event& event) override;
    void describe(std::vector<std::string>& properties) const override;

protected:
    void contentOffsetDidChange() override { tile(); }
    void handlePan(PanGestureRecognizer& pan) override;

private:
    struct Section {
        double top = 0;
        double headerHeight = 0;
        double footerHeight = 0;
        std::vector<double> rowTops;
        std::vector<double> rowHeights;
        std::shared_ptr<View> header;
        std::shared_ptr<View> footer;
        double rowsEnd() const { return top + headerHeight + sumRows(); }
        double bottom() const { return rowsEnd() + footerHeight; }
        double sumRows() const
        {
            double s = 0;
            for (double h : rowHeights)
                s += h;
            return s;
        }
    };

    void ensureLoaded();
    // Reads counts, heights, headers and index titles; drops the cells in view.
    void readData();
    void recycleAll();
    void recycle(const std::shared_ptr<TableViewCell>& cell);
    void recycleHeader(const std::shared_ptr<View>& view);
    std::shared_ptr<View> makeHeaderFooter(int section, bool footer, std::optional<std::string> title);
    void tile();
    void layoutIndex();
    void placeCell(const IndexPath& ip, TableViewCell& cell);
    void userSelect(const IndexPath& indexPath);
    void userDeselect(const IndexPath& indexPath);
    void setHighlightedRow(std::optional<IndexPath> indexPath);
    bool rowOffersActions(const IndexPath& indexPath);
    void showRowActions(const IndexPath& indexPath);
    std::vector<std::shared_ptr<TableViewRowAction>> actionsFor(const IndexPath& indexPath);
    void indexChosen(const std::string& title, int index);
    bool validIndexPath(const IndexPath& indexPath) const;
    double defaultHeaderHeight(int section) const;
    double defaultFooterHeight() const;

    TableViewStyle style_;
    DelegateRef<TableViewDataSource> dataSource_;
    DelegateRef<TableViewDelegate> tableDelegate_;
    double rowHeight_ = defaultRowHeight;
    double estimatedRowHeight_ = 0;
    std::optional<double> sectionHeaderHeight_;
    std::optional<double> sectionFooterHeight_;
    TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
    Color separatorColor_ = Color::rgb255(200, 199, 204);
    EdgeInsets separatorInset_ { 0, 15, 0, 0 };
    std::shared_ptr<View> tableHeaderView_;
    std::shared_ptr<View> tableFooterView_;
    std::shared_ptr<View> backgroundView_;
    std::optional<Color> indexColor_;
    std::optional<Color> indexBackground_;
    std::vector<std::string> indexTitles_;
    std::shared_ptr<TableViewIndex> index_;
    bool allowsSelection_ = true;
    bool allowsMultipleSelection_ = false;
    bool allowsSelectionDuringEditing_ = false;
    bool editing_ = false;

    std::vector<Section> sections_;
    double sectionsTop_ = 0;
    double sectionsEnd_ = 0;
    bool loaded_ = false;
    bool tiling_ = false;
    int updateDepth_ = 0;
    VisibleCells<TableViewCell> cells_;
    ReusePool<TableViewCell> cellPool_;
    ReusePool<TableViewHeaderFooterView> headerPool_;
    std::map<std::string, CellFactory> cellFactories_;
    std::map<std::string, HeaderFooterFactory> headerFactories_;
    std::set<IndexPath> selected_;
    std::optional<IndexPath> highlighted_;
    std::optional<IndexPath> touchRow_;
    bool touchDismissedActions_ = false;
    std::optional<IndexPath> actionsRow_;
    std::optional<IndexPath> swipeRow_;
};

} // namespace ui
