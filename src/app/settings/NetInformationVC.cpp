/*
 * Turns a registration report into five texts and shows them beside five localised names.
 * viewDidLoad fills both lists before the table gets its data source, and cells pair them by row,
 * so the names and the result of values must keep the same order and length. Nothing refreshes the
 * texts while the screen is open.
 */
#include "app/settings/NetInformationVC.h"

#include "app/ViewControllerCustom.h"
#include "app/settings/CellNib.h"
#include "app/settings/NetInforCell.h"
#include "components/PublicUtil.h"
#include "engine/GlobalManager.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "zrsdk/ZRRegisterInfo.h"

namespace {

std::string text(const std::string& key) { return PublicUtil::multiLanguageString(key); }

} // namespace

NetInformationVC::NetInformationVC() = default;

NetInformationVC::~NetInformationVC() = default;

std::vector<std::string> NetInformationVC::values(const ZRRegisterInfo* info)
{
    static const char* const states[] = { "StateNone", "Succeed", "Failed", "Progress", "State Clear" };
    static const char* const transports[] = { "UDP", "TCP", "TLS" };
    // Without a report both codes are 0, so the rows read "StateNone" and "UDP". A code outside
    // its table gives an empty text: state 4 is "State Clear", 5 is blank.
    const int32_t state = info ? info->state() : 0;
    const int32_t transport = info ? info->transProtocol() : 0;
    const bool internal = info && info->useInternalServer();
    return {
        state >= 0 && state < 5 ? states[state] : "",
        transport >= 0 && transport < 3 ? transports[transport] : "",
        info ? info->internalServer() : std::string(),
        info ? info->externalServer() : std::string(),
        text(internal ? "set.title.networkToNetwork" : "set.title.networkForNetwork"),
    };
}

void NetInformationVC::viewDidLoad()
{
    MineSuperVC::viewDidLoad();
    setTitle(text("sip.title"));
    ViewControllerCustom::createBackItem(*this);
    setMineNav();
    dataArr1_ = { text("sip.status"), text("sip.type"), text("sip.internalServer"), text("sip.externalServer"),
        text("sip.isInternalServer") };
    // values builds its own strings and keeps no pointer, so the report need only live for this
    // call.
    dataArr2_ = values(GlobalManager::shareManager()->registerInfo().get());

    auto& root = *view();
    tableView_ = std::make_shared<ui::TableView>(root.bounds(), ui::TableViewStyle::Plain);
    tableView_->setAutoresizingMask(ui::Autoresizing::FlexibleSize);
    tableView_->setScrollEnabled(false);
    tableView_->setTableFooterView(std::make_shared<ui::View>());
    tableView_->setBackgroundColor(ui::Color::rgb255(238, 238, 238));
    CellNib::registerWith<NetInforCell>(*tableView_, NetInforCell::kNib, NetInforCell::kNib);
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);
    root.addSubview(tableView_);
}

void NetInformationVC::viewWillAppear(bool animated)
{
    setAutomaticallyAdjustsScrollViewInsets(false);
    MineSuperVC::viewWillAppear(animated);
}

std::shared_ptr<ui::TableViewCell> NetInformationVC::cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<NetInforCell>(tableView.dequeueReusableCell(NetInforCell::kNib, indexPath));
    // A negative row becomes a huge number here, but the test below rejects it before the number
    // is used as an index.
    const auto row = static_cast<size_t>(indexPath.row);
    if (!cell || indexPath.row < 0 || row >= dataArr1_.size())
        return std::make_shared<ui::TableViewCell>();
    cell->leftLbl()->setText(dataArr1_[row]);
    // Only dataArr1_ is checked for length; this index holds because values returns five entries
    // as well.
    cell->detailLbl()->setText(dataArr2_[row]);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    return cell;
}
