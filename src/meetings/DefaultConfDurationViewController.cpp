/*
 * Shows a plain list of meeting durations and saves the chosen one as the default. A row number is
 * turned into a duration in one place, which serves both the text shown and the value saved, so
 * the two cannot differ. Tapping a row stores its duration and then leaves the screen. The lines
 * between rows are drawn as cell shadows, which is why clipping and the stacking order of the
 * cells matter here.
 */
#include "meetings/DefaultConfDurationViewController.h"

#include "app/ViewControllerCustom.h"
#include "components/ColorHex.h"
#include "components/DBManager.h"
#include "components/Helper.h"
#include "components/PublicUtil.h"

#include "platform/foundation/Utf16.h"
#include "platform/ui/BezierPath.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

DefaultConfDurationViewController::DefaultConfDurationViewController() : ui::TableViewController(ui::TableViewStyle::Plain)
{
    setTitle(PublicUtil::multiLanguageString("conf.duration.title"));
}

// Rows count from 0, so the added one makes the first row a full step and not zero; row 3 gives
// four steps. The cast comes before the multiplication, which therefore runs in 64 bits.
int64_t DefaultConfDurationViewController::getDurationForRow(int row) { return int64_t(row + 1) * kStep; }

std::string DefaultConfDurationViewController::durationText(int row)
{
    // Drops the first character of the formatted text. Cutting in UTF-16 removes a whole unit,
    // where cutting a byte of UTF-8 could split a character. Empty text is returned early because
    // substr(1) on it would throw.
    const std::u16string wide = foundation::toUtf16(Helper::formaterDuration(getDurationForRow(row)));
    return wide.empty() ? std::string() : foundation::fromUtf16(wide.substr(1));
}

void DefaultConfDurationViewController::viewDidLoad()
{
    ui::TableViewController::viewDidLoad();
    ViewControllerCustom::createBackItem(*this);
    if (auto* table = tableView()) {
        table->registerClass<ui::TableViewCell>(kCellIdentifier);
        table->setTableFooterView(std::make_shared<ui::View>());
        // The table's own separators are off because each cell draws its line itself.
        table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    }
}

std::shared_ptr<ui::TableViewCell> DefaultConfDurationViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = tableView.dequeueReusableCell(kCellIdentifier, indexPath);
    cell->textLabel()->setText(durationText(indexPath.row));
    cell->setBackgroundColor(ui::Color::whiteColor());
    auto& layer = cell->layer();
    // Every row but the last draws a line below itself. The shadow has the shape of a row 44 high,
    // is not blurred and is moved down by 1, so a thin strip from x 15 to 320 shows under the
    // cell. With clipping on, that strip would be cut away.
    if (indexPath.row < kRows - 1) {
        cell->setClipsToBounds(false);
        layer.setShadowOpacity(1);
        layer.setShadowPath(ui::BezierPath::rect(ui::Rect(15, 0, 305, 44)));
        layer.setShadowOffset({ 0, 1 });
        layer.setShadowColor(ColorHex::colorWithHexString("F1F1F1"));
        layer.setShadowRadius(0);
    } else {
        // The last row has no line. The shadow must be cleared explicitly, since a reused cell may
        // come from a row that had one.
        cell->setClipsToBounds(true);
        layer.setShadowOpacity(0);
        layer.setShadowPath(std::nullopt);
    }
    return cell;
}

void DefaultConfDurationViewController::willDisplayCell(ui::TableView&, ui::TableViewCell& cell, const ui::IndexPath&)
{
    // A row's line lies over the top of the row below it: rows shown later go behind.
    if (auto* table = cell.superview())
        table->sendSubviewToBack(&cell);
}

void DefaultConfDurationViewController::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    // Saved before the screen closes. Without a navigation controller the choice is still stored
    // and the screen just stays open.
    DBManager::sharedInstance()->saveInformationItem(kItemName, getDurationForRow(indexPath.row));
    if (auto* navigation = navigationController())
        navigation->popViewController(true);
}
