/*
 * Runs the settings screen: a grouped table of links and switches, plus the mailing of a log
 * archive. setupUI fills dataArray_, and the table callbacks find rows by fixed section and row
 * numbers, so unwanted rows are hidden rather than removed. Switch states live in the user
 * defaults; cells read them on each reload and the switch handlers write them back, two of them
 * also telling the engine. The feedback-info row zips the logs and opens a mail composer, whose
 * result comes back through didFinish.
 */
#include "app/settings/SettingVC.h"

#include "app/ViewControllerCustom.h"
#include "app/settings/CellNib.h"
#include "app/settings/DiagnosticArchive.h"
#include "app/settings/FeedBackVC.h"
#include "app/settings/NetInformationVC.h"
#include "app/settings/SettingCell.h"
#include "app/settings/SpeedSettingVC.h"
#include "components/FileTools.h"
#include "components/PublicUtil.h"
#include "controls/RNProgressUtil.h"
#include "engine/GlobalManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/MailComposeViewController.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "zrsdk/ZREngineObj.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string text(const std::string& key) { return PublicUtil::multiLanguageString(key); }

std::string infoText(const std::string& key)
{
    const auto value = foundation::Bundle::main().infoValue(key);
    return value.is_string() ? value.get<std::string>() : std::string();
}

foundation::UserDefaults& defaults() { return foundation::UserDefaults::standard(); }

bool isOn(const ui::Switch* sender) { return sender && sender->isOn(); }

// Writes the flag and synchronizes at once instead of leaving it to a later save.
void store(const char* key, bool on)
{
    defaults().setBool(key, on);
    defaults().synchronize();
}

// The switch rows of section 1 with their key and action.
struct SwitchRow {
    int row;
    const char* key;
    void (SettingVC::*action)(ui::Switch*);
};
// Row numbers follow the order of section 1 in setupUI. Row 0 is a link and row 3 has no action,
// so neither is listed.
constexpr SwitchRow kSwitches[] = {
    { 1, "set_HD", &SettingVC::setEnableHD },
    { 2, "set_Hight_FPS", &SettingVC::setCallframRate },
    { 4, "set_Decode", &SettingVC::encodeSwitch },
    { 5, "set_Audio", &SettingVC::audioSwitch },
};

// The QoS and hardware-encoding rows: never shown nor reachable.
bool collapsed(const ui::IndexPath& indexPath) { return indexPath.section == 1 && (indexPath.row == 3 || indexPath.row == 4); }

// Reads the whole file into memory as raw bytes. No value means it could not be opened, which
// differs from an empty file.
std::optional<std::string> readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace

SettingVC::SettingVC() = default;

SettingVC::~SettingVC() = default;

// Each network falls back to kRateDefault on its own, so one stored rate can stand beside one
// default.
std::string SettingVC::rateText()
{
    const auto wifi = defaults().string("set_Band_Wifi");
    const auto cellular = defaults().string("set_Band_4G");
    return "wifi:" + wifi.value_or(kRateDefault) + " 4g:" + cellular.value_or(kRateDefault);
}

// For example, "App" and "1.2" give "AppVersion:1.2_log.zip".
std::string SettingVC::attachmentName(const std::string& displayName, const std::string& version)
{
    return displayName + "Version:" + version + "_log.zip";
}

void SettingVC::viewDidLoad()
{
    MineSuperVC::viewDidLoad();
    setupUI();
}

void SettingVC::setupUI()
{
    setAutomaticallyAdjustsScrollViewInsets(false);
    setTitle(text(isLoginSet_ ? "me.set" : "set.title"));
    // The flag marks a switch row; the others get a disclosure arrow. Moving an entry means
    // updating kSwitches, collapsed, isHidden and didSelectRowAtIndexPath, which all use these
    // positions as plain numbers.
    dataArray_ = {
        { { text("sip.title"), false } },
        { { text("set.callSpeed"), false }, { "1080p", true }, { text("set.HighVideo"), true }, { "Qos设置", true },
            { "支持硬件编码", true }, { text("set.auto"), true } },
        { { text("set.feedinfo"), false } },
        { { text("set.feedback"), false } },
    };
    // The table asks this object for its rows, so dataArray_ is filled before the table is
    // created.
    mainTabview_ = addSettingsList(*this, this, this);
    CellNib::registerWith<SettingCell>(*mainTabview_, SettingCell::kNib, SettingCell::kNib);
}

// Takes the screen, data source and delegate as parameters rather than using members, so a
// different screen can get the same list. The caller keeps the returned table and registers its
// own cells.
std::shared_ptr<ui::TableView> SettingVC::addSettingsList(
    MineSuperVC& screen, ui::TableViewDataSource* dataSource, ui::TableViewDelegate* delegate)
{
    auto& root = *screen.view();
    auto table = std::make_shared<ui::TableView>(root.bounds(), ui::TableViewStyle::Grouped);
    table->setAutoresizingMask(ui::Autoresizing::FlexibleSize);
    table->setDelegate(delegate);
    table->setDataSource(dataSource);
    table->setTableHeaderView(std::make_shared<ui::View>());
    table->setTableFooterView(std::make_shared<ui::View>());
    // The first row sits close under the bar.
    table->setContentInset({ -25, 0, 0, 0 });
    root.addSubview(table);
    screen.setMineNav();
    ViewControllerCustom::createBackItem(screen);
    return table;
}

void SettingVC::viewWillAppear(bool animated)
{
    MineSuperVC::viewWillAppear(animated);
    // Cells take their rates and switch states from the defaults, so a reload picks up what was
    // changed on a pushed screen.
    mainTabview_->reloadData();
}

int SettingVC::numberOfSections(ui::TableView&) { return static_cast<int>(dataArray_.size()); }

int SettingVC::numberOfRowsInSection(ui::TableView&, int section)
{
    // A section outside the list counts as having no rows. cellForRowAtIndexPath relies on this
    // for its own range check.
    return section >= 0 && static_cast<size_t>(section) < dataArray_.size()
        ? static_cast<int>(dataArray_[static_cast<size_t>(section)].size())
        : 0;
}

// Hidden rows keep their place in dataArray_, so the numbers of the rows after them do not shift.
// Section 0 is hidden when isLoginSet_ is true.
bool SettingVC::isHidden(const ui::IndexPath& indexPath) const
{
    return collapsed(indexPath) || (isLoginSet_ && indexPath.section == 0);
}

std::shared_ptr<ui::TableViewCell> SettingVC::cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<SettingCell>(tableView.dequeueReusableCell(SettingCell::kNib, indexPath));
    // Too high a row, or an unknown section with its count of 0, gets a plain cell, which keeps
    // the dataArray_ lookup below in range.
    if (!cell || indexPath.row >= numberOfRowsInSection(tableView, indexPath.section))
        return std::make_shared<ui::TableViewCell>();
    const Row& row = dataArray_[static_cast<size_t>(indexPath.section)][static_cast<size_t>(indexPath.row)];
    cell->nameLab()->setText(row.name);
    cell->setAccessoryType(row.isSwitch ? ui::TableViewCellAccessoryType::None
                                        : ui::TableViewCellAccessoryType::DisclosureIndicator);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->switchBtn()->setHidden(!row.isSwitch);
    const bool rateRow = indexPath.section == 1 && indexPath.row == 0;
    // Both the visibility and the text are set for every row, since a reused cell may still show
    // the rates from row 0.
    cell->introLab()->setHidden(!rateRow);
    cell->introLab()->setText(rateRow ? rateText() : std::string());
    cell->setHidden(isHidden(indexPath));

    // A reused cell keeps no action of the row it showed before.
    cell->switchBtn()->removeTarget(this);
    if (indexPath.section == 1) {
        for (const auto& entry : kSwitches) {
            if (entry.row != indexPath.row)
                continue;
            // The state comes from the stored flag under the entry's key; a tap later goes to the
            // handler from the same entry.
            cell->switchBtn()->setOn(defaults().boolean(entry.key));
            cell->switchBtn()->addTarget(this, entry.action, ui::ControlEvent::TouchUpInside);
        }
    }
    if (collapsed(indexPath)) {
        cell->switchBtn()->setHidden(true);
        cell->removeFromSuperview();
    }
    return cell;
}

std::optional<double> SettingVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    // Hidden rows are still counted, so a height of 0 is what takes away their space.
    if (isHidden(indexPath))
        return 0;
    // Rows are 50 points high on a screen exactly 736 points tall and 45 on others.
    return ui::Screen::main().bounds().size.height == 736 ? 50 : 45;
}

void SettingVC::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (auto cell = tableView.cellForRowAtIndexPath(indexPath))
        cell->setSelected(false);
    // A hidden row still has its index, so it is stopped here before the section tests can open a
    // screen for it.
    if (isHidden(indexPath))
        return;
    auto* nav = navigationController();
    // Pushing needs a navigation controller and is skipped without one. Section 2 needs none,
    // because the mail composer is presented.
    if (indexPath.section == 0 && nav) {
        auto screen = std::make_shared<NetInformationVC>();
        screen->setHidesBottomBarWhenPushed(true);
        nav->pushViewController(screen, true);
    } else if (indexPath.section == 1 && indexPath.row == 0 && nav) {
        auto screen = std::make_shared<SpeedSettingVC>();
        screen->setHidesBottomBarWhenPushed(true);
        nav->pushViewController(screen, true);
    } else if (indexPath.section == 2) {
        CloseZipFile();
    } else if (indexPath.section == 3 && nav) {
        nav->pushViewController(std::make_shared<FeedBackVC>(), true);
    }
}

// Stores the choice for later reloads and passes the same value to the engine straight away. A
// null sender counts as off.
void SettingVC::setEnableHD(ui::Switch* sender)
{
    store("set_HD", isOn(sender));
    GlobalManager::shareManager()->zrengiObj()->enableHD(isOn(sender));
}

void SettingVC::setCallframRate(ui::Switch* sender)
{
    store("set_Hight_FPS", isOn(sender));
    GlobalManager::shareManager()->zrengiObj()->enableHighFPS(isOn(sender));
}

// Only stores the flag; unlike the two handlers above, it makes no engine call.
void SettingVC::encodeSwitch(ui::Switch* sender) { store("set_Decode", isOn(sender)); }

void SettingVC::audioSwitch(ui::Switch* sender) { store("set_Audio", isOn(sender)); }

// Collects the log files, zips them and opens a mail with the archive attached. It works in steps
// that can each end it early: no mail account shows an alert, and a failed archive shows a
// message.
void SettingVC::CloseZipFile()
{
    using Mail = ui::MailComposeViewController;
    // Checked first, so no archive is built on a device that cannot send it.
    if (!Mail::canSendMail()) {
        noMailAlert_ = std::make_shared<ui::AlertView>("", text("set.log.email.notSet"), nullptr, text("alert.button.ok"));
        noMailAlert_->show();
        return;
    }
    const std::string documents = FileTools::getDocumentsFailePath();
    const std::string logs = documents + "/Log";
    const std::string zip = logs + "/log.zip";
    // Removes the archive of an earlier run before the new one is written to the same path.
    if (FileTools::isExistWithFile(zip))
        FileTools::deleteTheFileWithFilePath(zip);
    // A client that has logged nothing yet still sends the engine logs.
    std::error_code ignored;
    // The error_code overload reports failure without throwing. A folder that could not be made
    // shows up later, when the archive cannot be written.
    std::filesystem::create_directories(logs, ignored);

    std::vector<DiagnosticArchive::Entry> entries;
    for (const auto& name : DiagnosticArchive::listFolder(logs)) {
        // The archive lies in the folder being packed, so it is left out by name even if the old
        // one could not be deleted.
        if (name != "log.zip")
            entries.push_back({ logs + "/" + name, name });
    }
    for (const char* name : { "qxsdk1.log", "qxsdk2.log", "qxsdk3.log", "crash.log" }) {
        const std::string path = documents + "/" + name;
        // These logs lie in the documents folder itself and any may be absent; those not found are
        // skipped.
        if (FileTools::isExistWithFile(path))
            entries.push_back({ path, name });
    }
    // No mail goes out without its attachment.
    const auto bytes = DiagnosticArchive::write(zip, entries) ? readAll(zip) : std::nullopt;
    // Empty when writing failed, in which case no read is tried, or when the finished file could
    // not be opened.
    if (!bytes) {
        showMessage("alert.sendFailure");
        return;
    }

    const std::string displayName = infoText("CFBundleDisplayName");
    auto composer = std::make_shared<Mail>();
    composer->setMailComposeDelegate(this);
    composer->setSubject(displayName + text("conf.questionDiagnose"));
    // The address is taken from the bundle's info values under kSupportMailKey, so it is
    // configured there and not in code.
    composer->setToRecipients({ infoText(kSupportMailKey) });
    composer->setCcRecipients({});
    composer->setMessageBody(text("conf.questionDiagnose.detail"), true);
    composer->addAttachmentData(*bytes, "application/zip", attachmentName(displayName, infoText("CFBundleShortVersionString")));
    composer->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
    // Set through the static appearance object, not on the composer, and before it is presented.
    ui::BarButtonItem::appearance().tintColor = ui::Color::rgb255(0, 0, 0);
    ui::DelegateRef<SettingVC> self(this);
    presentViewController(composer, true, [self] {
        if (auto screen = self.lock())
            screen->setNeedsStatusBarAppearanceUpdate();
    });
}

// Takes a text key, not finished text, and translates it here.
void SettingVC::showMessage(const std::string& key) { RNProgressUtil::showOnlyMsg(text(key), *view()); }

// Turns the composer's result into a text key, closes the composer and then shows the message. For
// example, a cancelled mail gives "alert.cancelled".
void SettingVC::didFinish(ui::MailComposeViewController& controller, ui::MailComposeResult result,
    const std::optional<std::string>&)
{
    std::string key;
    switch (result) {
    case ui::MailComposeResult::Sent:
        key = "alert.sendSuccess";
        break;
    case ui::MailComposeResult::Cancelled:
        key = "alert.cancelled";
        break;
    case ui::MailComposeResult::Saved:
        key = "alert.saved";
        break;
    case ui::MailComposeResult::Failed:
        key = "alert.sendFailure";
        break;
    }
    ui::DelegateRef<SettingVC> self(this);
    // The message is drawn in this screen's view, which the full-screen composer covers, so it
    // waits for the dismissal to finish. The key is captured by value because the local is gone by
    // then.
    controller.dismissViewController(true, [self, key] {
        if (auto screen = self.lock())
            screen->showMessage(key);
    });
}
