#include "app/settings/AboutFenwaVC.h"

#include "app/ViewControllerCustom.h"
#include "app/settings/AboutFenwaCell.h"
#include "app/settings/CellNib.h"
#include "app/settings/ServiceWebVC.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceFactory.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"

#include "components/AppVersionInfo.h"
#include "components/ColorHex.h"
#include "components/GetConfig.h"
#include "components/Helper.h"
#include "components/PublicUtil.h"
#include "components/ZRUtils.h"
#include "controls/KWAlertView.h"
#include "platform/foundation/Dispatch.h"
#include "platform/services/AppStore.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/DelegateRef.h"
#include "server/CloudManager.h"
#include "server/HttpUtil.h"

namespace {

// Registers the header's builder once per process. The builder itself runs at each load, so every
// screen gets its own views and the screen width is read afresh.
void registerHeaderNib()
{
    auto& factory = ui::InterfaceFactory::shared();
    if (factory.hasNib(AboutFenwaVC::kHeaderNib))
        return;
    factory.registerNib(AboutFenwaVC::kHeaderNib, [](ui::Responder* owner) {
        const double width = ui::Screen::main().bounds().size.width;
        auto header = std::make_shared<ui::View>(ui::Rect { { 0, 0 }, { width, 190 } });
        auto logo = std::make_shared<ui::ImageView>(ui::Image::named("about_logo"));
        // Centred by hand: on a 320-point screen the 70-point logo starts at 125.
        logo->setFrame({ { (width - 70) / 2, 30 }, { 70, 70 } });
        header->addSubview(logo);
        auto name = std::make_shared<ui::Label>(ui::Rect { { 0, 112 }, { width, 24 } });
        name->setFont(ui::Font::boldSystemFont(18));
        name->setTextAlignment(ui::TextAlignment::Center);
        name->setTextColor(ui::Color::rgb255(51, 51, 51));
        header->addSubview(name);
        auto version = std::make_shared<ui::Label>(ui::Rect { { 0, 142 }, { width, 18 } });
        version->setFont(ui::Font::systemFont(14));
        version->setTextAlignment(ui::TextAlignment::Center);
        version->setTextColor(ui::Color::rgb255(153, 153, 153));
        header->addSubview(version);
        // The two labels reach the screen through connectHeader; with an owner of another class
        // the header still appears, but its labels stay blank.
        if (auto* screen = dynamic_cast<AboutFenwaVC*>(owner))
            screen->connectHeader(name, version);
        return std::vector<std::shared_ptr<ui::View>> { header };
    });
}

} // namespace

int AboutFenwaVC::compareVersion(const std::optional<std::string>& a, const std::optional<std::string>& b)
{
    // Callers here take 1 to mean that the first version is newer and -1 that the second is, so
    // the order of the arguments matters.
    return static_cast<int>(ZRUtils::compareVersion(a, b));
}

std::vector<AboutFenwaVC::Row> AboutFenwaVC::rows(const std::string& hideUserLicense, const std::string& serverAddress)
{
    std::vector<Row> rows;
    // Only the exact text "NO" shows the agreement; a missing setting arrives as an empty string
    // and hides it.
    if (hideUserLicense == "NO")
        rows.push_back(Row::Agreement);
    // The version check asks the server, so without an address its row is left out.
    if (!serverAddress.empty())
        rows.push_back(Row::VersionCheck);
    return rows;
}

std::string AboutFenwaVC::localizedInfo(const std::string& key)
{
    const std::string localized = foundation::Bundle::main().localizedString(key, "InfoPlist");
    // An answer equal to the key counts as no translation, and the value then comes from the app's
    // configuration. One that is not a string gives an empty text.
    if (localized != key)
        return localized;
    const auto value = GetConfig::getInfoPlistString(key);
    return value.is_string() ? value.get<std::string>() : std::string();
}

void AboutFenwaVC::connectHeader(std::shared_ptr<ui::Label> appName, std::shared_ptr<ui::Label> version)
{
    appNameLb_ = std::move(appName);
    versionText_ = std::move(version);
}

const std::shared_ptr<ui::Label>& AboutFenwaVC::noticeLabel()
{
    // Made on first use; viewDidLoad asks for it twice and must get the same label both times.
    if (!noticeLabel_) {
        noticeLabel_ = std::make_shared<ui::Label>();
        noticeLabel_->setTextColor(ColorHex::colorWithHexString("999999"));
        noticeLabel_->setFont(ui::Font::systemFont(12));
        noticeLabel_->setTextAlignment(ui::TextAlignment::Center);
        noticeLabel_->setNumberOfLines(0);
    }
    return noticeLabel_;
}

void AboutFenwaVC::viewDidLoad()
{
    MineSuperVC::viewDidLoad();
    setTitle(PublicUtil::multiLanguageString("me.about"));
    auto& root = *view();
    mainTableView_ = std::make_shared<ui::TableView>(root.bounds(), ui::TableViewStyle::Grouped);
    mainTableView_->setAutoresizingMask(ui::Autoresizing::FlexibleSize);
    mainTableView_->setScrollEnabled(false);
    mainTableView_->setTableFooterView(std::make_shared<ui::View>());
    CellNib::registerWith<AboutFenwaCell>(*mainTableView_, AboutFenwaCell::kNib, AboutFenwaCell::kNib);
    // Must come before loadNibView, which finds the header by this name.
    registerHeaderNib();
    // Passing this as the owner lets the builder call connectHeader, so the name and version
    // labels are set by the time their texts are filled in below.
    if (auto header = ui::InterfaceFactory::shared().loadNibView<ui::View>(kHeaderNib, this)) {
        header->setBackgroundColor(ui::Color::clear());
        mainTableView_->setTableHeaderView(header);
    }
    // Settled before the table gets its data source, because the row count and the cells are read
    // from it. A server address that changes later does not alter an open screen.
    rows_ = rows(GetConfig::getInfoPlistString("HideUserLicense").is_string()
            ? GetConfig::getInfoPlistString("HideUserLicense").get<std::string>()
            : std::string(),
        CloudManager::sharedInstance()->serverAddress());
    mainTableView_->setDataSource(this);
    mainTableView_->setDelegate(this);
    root.addSubview(mainTableView_);

    auto& notice = *noticeLabel();
    notice.setText(localizedInfo("CompanyCopyright"));
    const ui::Size fits = notice.sizeThatFits({ 290, 0 });
    const ui::Rect bounds = root.bounds();
    // Sits 15 points above the bottom edge: in a view of 320 by 568 a text 30 high is placed at
    // 15, 523. The flexible top margin keeps it at the bottom when the view's height changes.
    notice.setFrame({ { (bounds.size.width - 290) / 2, bounds.size.height - 15 - fits.height }, { 290, fits.height } });
    notice.setAutoresizingMask(ui::Autoresizing::FlexibleTopMargin | ui::Autoresizing::FlexibleLeftMargin
        | ui::Autoresizing::FlexibleRightMargin);
    root.addSubview(noticeLabel());

    if (appNameLb_)
        appNameLb_->setText(localizedInfo("CFBundleDisplayName"));
    if (versionText_)
        versionText_->setText(localizedInfo("FakeVersionNumber"));
    setMineNav();
    ViewControllerCustom::createBackItem(*this);
}

int AboutFenwaVC::numberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(rows_.size()); }

std::shared_ptr<ui::TableViewCell> AboutFenwaVC::cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    // The cast fails when the table hands back nothing or a cell of another class; a plain empty
    // cell is returned then, so the table still gets one.
    auto cell = std::dynamic_pointer_cast<AboutFenwaCell>(tableView.dequeueReusableCell(AboutFenwaCell::kNib, indexPath));
    if (!cell)
        return std::make_shared<ui::TableViewCell>();
    // In range as long as rows_ is the list that numberOfRowsInSection reported.
    const Row row = rows_[static_cast<size_t>(indexPath.row)];
    cell->nameLab()->setText(localizedInfo(
        row == Row::Agreement ? "Setting.about.licenceAndServiceAgreement" : "Setting.about.checkversion"));
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    return cell;
}

std::optional<double> AboutFenwaVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    return ui::Screen::main().bounds().size.height == 736 ? 50 : 45;
}

void AboutFenwaVC::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    const Row row = rows_[static_cast<size_t>(indexPath.row)];
    if (row == Row::Agreement) {
        auto page = std::make_shared<ServiceWebVC>();
        page->setHidesBottomBarWhenPushed(true);
        // Without a navigation controller the page is simply dropped.
        if (auto* nav = navigationController())
            nav->pushViewController(page, true);
    } else {
        checkKSVVersion();
    }
    tableView.deselectRowAtIndexPath(indexPath, true);
}

std::string AboutFenwaVC::updateMessage(const std::string& version, int64_t publishTimeMillis, const std::string& desc)
{
    // Integer division cuts the time to whole seconds: 1700000000123 becomes 1700000000000.
    const std::string day = Helper::formaterDateByConf2((publishTimeMillis / 1000) * 1000);
    return "【新版本号】 " + version + "\n\n" + "【发布日期】 " + day + "\n\n" + "【版本描述】 " + desc + "\n";
}

std::string AboutFenwaVC::getLocalAppVersion()
{
    return ZRUtils::getLocalAppVersion();
}

std::shared_ptr<ui::AlertView> AboutFenwaVC::showNotice(const std::string& title)
{
    auto alert = std::make_shared<ui::AlertView>(title, "");
    alert->show();
    // The queued action holds the alert, so it still exists when it is dismissed two seconds
    // later.
    foundation::dispatchMainAfter(2.0, [alert] { dissmissAlert(alert); });
    return alert;
}

void AboutFenwaVC::dissmissAlert(const std::shared_ptr<ui::AlertView>& alert)
{
    if (alert)
        alert->dismiss(0, true);
}

void AboutFenwaVC::checkKSVVersion()
{
    const std::string url = CloudManager::sharedInstance()->urlBaseV2() + "latestAppVersion?appType=iphone";
    // The reference does not keep the screen alive; when the screen has gone before the reply
    // arrives, lock gives nothing and the reply is discarded.
    ui::DelegateRef<AboutFenwaVC> self(this);
    // Off the main thread: the request may take the transport's whole wait.
    foundation::dispatchGlobal([url, self] {
        // Starts at 0, which lies outside 200 to 299, so a request that never sets a status is
        // treated as failed.
        int32_t status = 0;
        nlohmann::json reply = HttpUtil::httpsGet(url, {}, nullptr, status);
        foundation::dispatchMain([self, reply = std::move(reply), status] {
            if (auto screen = self.lock())
                screen->handleVersionReply(reply, status);
        });
    });
}

void AboutFenwaVC::handleVersionReply(const nlohmann::json& reply, int32_t status)
{
    // A failed request ends the check silently, with neither a notice nor a store lookup.
    if (status < 200 || status > 299)
        return;
    // A null reply or an empty object means the server names no version, and the store lookup
    // further down takes over. A reply with content but no usable version ends the check instead.
    const bool empty = reply.is_null() || (reply.is_object() && reply.empty());
    if (!empty) {
        // The key is tested before it is read, because reading a missing key of a const JSON
        // object is undefined.
        if (!reply.is_object() || !reply.contains("version") || reply["version"].is_null())
            return;
        const auto& version = reply["version"];
        // A version sent as a number is turned into its text, so 3 is compared as "3".
        const std::string server = version.is_string() ? version.get<std::string>() : version.dump();
        // Only a strictly newer server version brings up the offer; an equal or older one gets the
        // notice.
        if (compareVersion(server, getLocalAppVersion()) == 1) {
            auto info = std::make_shared<AppVersionInfo>();
            // Missing fields and ones that are not strings become empty texts, so the offer can
            // appear with only a version.
            auto text = [&](const char* key) {
                return reply.contains(key) && reply[key].is_string() ? reply[key].get<std::string>() : std::string();
            };
            info->setPackageName(text("packageName"));
            info->setDownloadUrl(text("downloadUrl"));
            info->setDesc(text("description"));
            if (reply.contains("publishTime") && reply["publishTime"].is_number())
                info->setPublishTime(reply["publishTime"].get<int64_t>());
            updateVersion(info, server);
        } else {
            showNotice(kLatestTitle);
        }
        return;
    }
    // The store can be asked only when the app has an ID there; otherwise the app counts as up to
    // date.
    if (!GetConfig::getInfoPlistAddress("Apple_ID").empty())
        checkVersion();
    else
        showNotice(kLatestTitle);
}

nlohmann::json AboutFenwaVC::storeResult(const nlohmann::json& answer, int32_t status)
{
    // Starts as the failure answer, which each rejected case returns; "1" is set only together
    // with a version string, so receiveData can rely on the pair.
    nlohmann::json result = { { "status", "-1" } };
    if (status < 200 || status > 299 || !answer.is_object())
        return result;
    const auto count = answer.find("resultCount");
    const auto results = answer.find("results");
    // Tested from left to right: the iterators are compared with end before they are read, and the
    // list is known not to be empty before front is called.
    if (count == answer.end() || !count->is_number() || count->get<double>() < 1 || results == answer.end()
        || !results->is_array() || results->empty() || !results->front().is_object())
        return result;
    const auto& first = results->front();
    if (first.contains("version") && first["version"].is_string()) {
        result["status"] = "1";
        result["version"] = first["version"];
    }
    return result;
}

void AboutFenwaVC::checkVersion()
{
    const std::string url = services::AppStore::lookupURL(GetConfig::getInfoPlistAddress("Apple_ID"));
    ui::DelegateRef<AboutFenwaVC> self(this);
    foundation::dispatchGlobal([url, self] {
        int32_t status = 0;
        // With no address the request is skipped and the status stays 0, which storeResult turns
        // into the failure answer.
        const nlohmann::json answer = url.empty() ? nlohmann::json() : HttpUtil::httpsPost(url, {}, nullptr, status);
        nlohmann::json result = storeResult(answer, status);
        foundation::dispatchMain([self, result = std::move(result)] {
            if (auto screen = self.lock())
                screen->receiveData(result);
        });
    });
}

void AboutFenwaVC::receiveData(const nlohmann::json& result)
{
    const bool found = result.value("status", "-1") == "1" && result.contains("version") && result["version"].is_string();
    const std::string local = localizedInfo("CFBundleShortVersionString");
    // The local version comes first here, unlike in handleVersionReply, so -1 is the result that
    // means the store has a newer one.
    if (found && compareVersion(local, result["version"].get<std::string>()) == -1) {
        ui::Application::shared().openURL(services::AppStore::pageURL(GetConfig::getInfoPlistAddress("Apple_ID")));
        return;
    }
    showNotice(localizedInfo("alert.dontneedupload"));
}

void AboutFenwaVC::updateVersion(const std::shared_ptr<AppVersionInfo>& info, const std::string& version)
{
    showUpdateOffer(info, version);
}

std::shared_ptr<KWAlertView> AboutFenwaVC::showUpdateOffer(const std::shared_ptr<AppVersionInfo>& info, const std::string& version)
{
    const std::string message = updateMessage(version, info->publishTime(), info->desc());
    // The callback holds info, since the caller's pointer may be gone by the time a button is
    // pressed.
    return KWAlertView::showAlertWithTitleUpdateStyle(PublicUtil::multiLanguageString("appversion.title"), message,
        PublicUtil::multiLanguageString("appversion.btn.stayInCurrentVersion"),
        PublicUtil::multiLanguageString("appversion.btn.experienceNow"), nullptr, [info](bool, int64_t index) {
            // Only button 1 leads to the update; any other index leaves the app as it is.
            if (index != 1)
                return;
            const std::string appleId = GetConfig::getInfoPlistAddress("Apple_ID");
            // The store page wins over the server's download address, which is used only when no
            // ID is configured.
            if (!appleId.empty()) {
                ui::Application::shared().openURL(services::AppStore::pageURL(appleId));
                return;
            }
            // Only a secure download address is opened.
            if (info->downloadUrl().rfind("https://", 0) == 0)
                ui::Application::shared().openURL(info->downloadUrl());
        });
}
