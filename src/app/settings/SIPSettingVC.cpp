/*
 * Shows the SIP server settings and the user's SIP account in a six-row table. Each appearance
 * first redraws with what is at hand, then looks up the user on a background queue and returns to
 * the main queue to store the result and redraw. A request counter drops answers that a later
 * appearance has overtaken. The titles in dataArray_ and the texts from values() are paired by
 * index.
 */
#include "app/settings/SIPSettingVC.h"

#include "app/ViewControllerCustom.h"
#include "app/settings/CellNib.h"
#include "app/settings/SIPSettingCell.h"
#include "components/LoginInfo.h"
#include "components/User.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "server/CloudManager.h"

SIPSettingVC::SIPSettingVC() = default;

SIPSettingVC::~SIPSettingVC() = default;

void SIPSettingVC::viewDidLoad()
{
    MineSuperVC::viewDidLoad();
    setupUI();
}

void SIPSettingVC::setupUI()
{
    setTitle("SIP设置");
    ViewControllerCustom::createBackItem(*this);
    // The order must match values(), which supplies the text for the same index.
    dataArray_ = { "服务器地址", "SIP地址", "传输协议", "呼叫ID", "用户名", "密码" };
    auto& root = *view();
    mainTableView_ = std::make_shared<ui::TableView>(root.bounds(), ui::TableViewStyle::Plain);
    mainTableView_->setAutoresizingMask(ui::Autoresizing::FlexibleSize);
    mainTableView_->setScrollEnabled(false);
    mainTableView_->setTableFooterView(std::make_shared<ui::View>());
    CellNib::registerWith<SIPSettingCell>(*mainTableView_, SIPSettingCell::kNib, SIPSettingCell::kNib);
    mainTableView_->setDataSource(this);
    mainTableView_->setDelegate(this);
    root.addSubview(mainTableView_);
}

void SIPSettingVC::viewWillAppear(bool animated)
{
    MineSuperVC::viewWillAppear(animated);
    // Draws the server rows and any user from an earlier visit at once, without waiting for the
    // lookup.
    mainTableView_->reloadData();
    auto cloud = CloudManager::sharedInstance();
    auto account = cloud->currentLoginInfo();
    if (!account)
        return;
    // The directory lookup blocks for up to 5 s: not on the main thread.
    const uint64_t request = ++request_;
    // Read before the job starts, so the background work needs just the number and not the account
    // object.
    const int64_t accountId = account->accountId();
    ui::DelegateRef<SIPSettingVC> self(this);
    foundation::dispatchGlobal([self, cloud, accountId, request] {
        auto user = cloud->getUserById(accountId);
        // showUser changes members and reloads the table, so the answer is brought back to the
        // main queue first.
        foundation::dispatchMain([self, user, request] {
            if (auto screen = self.lock())
                screen->showUser(user, request);
        });
    });
}

void SIPSettingVC::showUser(const std::shared_ptr<User>& user, uint64_t request)
{
    // If the screen appears twice, request_ is 2, and a late answer to request 1 is dropped here.
    if (request != request_)
        return;
    // A failed lookup that gives null also replaces the old user; the last three rows then go
    // blank and the call number is left alone.
    user_ = user;
    if (user_) {
        if (auto account = CloudManager::sharedInstance()->currentLoginInfo())
            account->setCallNumber(user_->sipUserName());
    }
    mainTableView_->reloadData();
}

std::vector<std::string> SIPSettingVC::values() const
{
    auto cloud = CloudManager::sharedInstance();
    const std::string transport = cloud->protocolType();
    std::vector<std::string> out { cloud->serverAddress(), cloud->sipServerAddress(), transport.empty() ? "TCP" : transport };
    if (user_) {
        out.push_back(user_->sipUserName());
        out.push_back(user_->sipAuthName());
        // An empty password leaves the row blank, so the mask tells that one is stored.
        out.push_back(user_->sipPassword().empty() ? std::string() : kPasswordMask);
    } else {
        // Three blanks keep the result at six entries, so values()[row] stays in range when no
        // user is loaded.
        out.insert(out.end(), 3, std::string());
    }
    return out;
}

std::shared_ptr<ui::TableViewCell> SIPSettingVC::cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<SIPSettingCell>(tableView.dequeueReusableCell(SIPSettingCell::kNib, indexPath));
    const auto row = static_cast<size_t>(indexPath.row);
    if (!cell || indexPath.row < 0 || row >= dataArray_.size())
        return std::make_shared<ui::TableViewCell>();
    cell->nameLab()->setText(dataArray_[row]);
    // The row was checked against dataArray_ alone; this index holds because both lists have six
    // entries.
    cell->introLab()->setText(values()[row]);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    return cell;
}
