// The meeting form's fields, modes, checks and server actions.

#include "meetings/ScheduleMeetingController.h"

#include "meetings/MyChooseButton.h"
#include "meetings/SuccessMeetingController.h"
#include "meetings/UpdateScheduleParams.h"

#include "app/DashBoardViewController.h"
#include "app/ViewControllerCustom.h"
#include "components/ColorHex.h"
#include "components/ConfContact.h"
#include "components/ConfUser.h"
#include "components/Conference.h"
#include "components/ConferenceModel.h"
#include "components/DBManager.h"
#include "components/DateFormatter.h"
#include "components/Helper.h"
#include "components/LoginInfo.h"
#include "components/MultiSelectItem.h"
#include "components/PublicUtil.h"
#include "contacts/AddViewController.h"
#include "controls/CollectionItemViewLayout.h"
#include "controls/KWAlertView.h"
#include "controls/NumberPad.h"
#include "controls/VRPickView.h"
#include "server/CloudManager.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/Application.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceFactory.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StoryboardSegue.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextMeasurer.h"

#include <cmath>
#include <mutex>

namespace {

// Guards the slot below. The mutex is not recursive, and a form can be created or destroyed while
// it is held, so neither the form's constructor nor its destructor may call sharedInstance.
std::mutex gFormMutex;
std::shared_ptr<ScheduleMeetingController>& formSlot()
{
    // The pointer is never deleted, so a form still held at exit is not destroyed among the other
    // static objects, some of which its destructor would need.
    static auto* slot = new std::shared_ptr<ScheduleMeetingController>;
    return *slot;
}

std::string text(const char* key) { return PublicUtil::multiLanguageString(key); }

double screenWidth() { return ui::Screen::main().bounds().size.width; }
double screenHeight() { return ui::Screen::main().bounds().size.height; }
// The height of a one-line row: 50 on a screen 736 points high, 45 on others.
double rowHeight() { return screenHeight() == 736 ? 50 : 45; }

const ui::Color kPlaceholderGrey = ColorHex::colorWithHexString("C1C1C1");
const ui::Color kRemarksText = ColorHex::colorWithHexString("313131");
constexpr double kFieldFont = 15;

// Searching backwards from position 0 can match only at the start: 8201234 gives true, 1820 gives
// false. heightForRowAtIndexPath hides the start and end rows of such meetings.
bool startsWith820(int64_t numericId) { return std::to_string(numericId).rfind("820", 0) == 0; }

// Puts the label into the parent and also returns it, so that the form can keep it and change its
// text later.
std::shared_ptr<ui::Label> rowLabel(ui::View& parent, const ui::Rect& frame, const std::string& caption = {})
{
    auto made = std::make_shared<ui::Label>(frame);
    made->setFont(ui::Font::systemFont(kFieldFont));
    made->setText(caption);
    parent.addSubview(made);
    return made;
}

} // namespace

// Gives the form whose view loaded last, since viewDidLoad replaces the slot. With an empty slot
// it makes a form and keeps it for later calls.
std::shared_ptr<ScheduleMeetingController> ScheduleMeetingController::sharedInstance()
{
    std::lock_guard lock(gFormMutex);
    auto& slot = formSlot();
    if (!slot)
        slot = std::make_shared<ScheduleMeetingController>();
    return slot;
}

void ScheduleMeetingController::resetForTesting()
{
    std::lock_guard lock(gFormMutex);
    formSlot().reset();
}

ScheduleMeetingController::ScheduleMeetingController()
    : ui::TableViewController(ui::TableViewStyle::Grouped)
{
}

// Removes the observers by the same raw pointer they were registered with. self() cannot be used
// here, because shared_from_this throws once the last owner is gone. The cloud manager is told
// only if viewWillAppear had added the form.
ScheduleMeetingController::~ScheduleMeetingController()
{
    foundation::NotificationCenter::defaultCenter().removeObserver(this);
    if (listening_)
        CloudManager::sharedInstance()->removeDelegate(this);
}

// Works only while a shared_ptr owns the form, so not from the constructor.
std::shared_ptr<ScheduleMeetingController> ScheduleMeetingController::self()
{
    return std::static_pointer_cast<ScheduleMeetingController>(shared_from_this());
}

// ---- rules ----

std::pair<int64_t, int64_t> ScheduleMeetingController::defaultTimes(int64_t nowMillis)
{
    // The first remainder is negative for times before the epoch, so 60'000 is added and the
    // remainder taken again to round down: for -1 it is 59'999, which gives -60'000.
    const int64_t minuteStart = nowMillis - ((nowMillis % 60'000) + 60'000) % 60'000;
    // The local minute decides the mark; zones are whole minutes off UTC.
    const auto fields = DateFormatter::fields(double(nowMillis));
    // Goes to the next minute ending in 0 or 5, and a minute already on such a mark moves on too:
    // 10:03 gives 10:05, 10:05 gives 10:10 and 10:58 gives 11:00.
    const int m = fields.minute % 10;
    const int64_t start = minuteStart + int64_t(m < 5 ? 5 - m : 10 - m) * 60'000;
    return { start, start + kTwoHours };
}

// Reads the form's date texts back into milliseconds. Unreadable text and times up to the epoch
// both give 0, so callers compare plain numbers and have no separate failure case.
uint64_t ScheduleMeetingController::getTimeIntervalByTimeString(const std::string& value)
{
    DateFormatter formatter("yyyy-MM-dd HH:mm");
    const auto millis = formatter.dateFromString(value);
    return millis && *millis > 0 ? uint64_t(*millis) : 0;
}

// Rounds up to full rows of five and adds 5 points for each row: 7 items need 1 + 1 = 2 rows, so
// the result is twice the layout's height plus 10. MyChooseButton reports heights by the same
// rule.
double ScheduleMeetingController::inviteeHeaderHeight(int items)
{
    if (items <= 0)
        return 0;
    const int rows = items / 5 + (items % 5 ? 1 : 0);
    const double side = CollectionItemViewLayout().height();
    return side * rows + 5 * rows;
}

// An estimate from the width of the text on a single line, not a real layout: a width of 250 with
// a step of 100 gives 3. The caller picks the step.
int ScheduleMeetingController::lineCount(const std::string& value, double fontSize, double step)
{
    const double width = ui::TextMeasurer::current()->width(value, ui::Font::systemFont(fontSize));
    return int(std::ceil(width / step));
}

// Decides whether the fields, the pickers and the confirm button work. A meeting with an id below
// 1 counts as new, and any other must belong to the signed-in account. It depends on flags that
// viewDidLoad sets, so its answer means nothing before that.
bool ScheduleMeetingController::isEditable() const
{
    const bool ownOrNew = !conference_ || conference_->confId() < 1 || isConfApplicant_;
    return !isOngoingConf_ && !isFinishedConf_ && ownOrNew && isZRConf_ && !isFuncConf_;
}

// Uses the same conditions as isEditable() except isZRConf_, so a "TRADITIONAL" meeting alone does
// not make the grid read-only.
bool ScheduleMeetingController::isGridReadOnly() const
{
    const bool notMine = conference_ && conference_->confId() > 0 && !isConfApplicant_;
    return isOngoingConf_ || isFinishedConf_ || notMine || isFuncConf_;
}

// ---- loading ----

void ScheduleMeetingController::buildRows()
{
    const double width = screenWidth();
    const double e = rowHeight();
    // Returns the new cell and points content at its content view. The raw pointer moves on with
    // each call, so a row must be finished before the next cell is made.
    auto cell = [](ui::View*& content) {
        auto made = std::make_shared<ui::TableViewCell>();
        content = &made->contentView();
        return made;
    };
    auto caption = [&](ui::View& content, const char* key) {
        auto label = rowLabel(content, { { 15, 0 }, { 90, e } }, text(key));
        label->setTextColor(ColorHex::colorWithHexString("999999"));
    };
    ui::View* content = nullptr;
    // Sections 0 to 4 are built once here and reused. Their row counts must agree with
    // numberOfRowsInSection, or staticCell answers with a blank cell. Section 5, the invitee grid,
    // gets its cell in cellForRowAtIndexPath.
    rows_.assign(5, {});

    auto name = cell(content);
    caption(*content, "conf.field.name");
    // The field and the label below take the same place in the row. viewDidLoad hides the label,
    // and fillFromConference swaps the two for a read-only form. The tag lets shouldReturn tell
    // this field from the password.
    confNameField_ = std::make_shared<ui::TextField>(ui::Rect { { 105, 0 }, { width - 120, e } });
    confNameField_->setTag(kNameFieldTag);
    content->addSubview(confNameField_);
    confNameLabelView_ = rowLabel(*content, { { 105, 0 }, { width - 120, e } });
    confNameLabelView_->setNumberOfLines(0);
    rows_[0].push_back(name);

    for (int row = 0; row < 2; ++row) {
        auto date = cell(content);
        caption(*content, row == 0 ? "conf.field.start" : "conf.field.end");
        auto label = rowLabel(*content, { { 105, 0 }, { width - 150, e } });
        auto arrow = std::make_shared<ui::ImageView>(ui::Rect { { width - 30, e / 2 - 7 }, { 14, 14 } });
        arrow->setImage(ui::Image::named("icon_arrow_right.png"));
        content->addSubview(arrow);
        (row == 0 ? startDate_ : endDate_) = label;
        (row == 0 ? startDateClickFlagView_ : endDateClickFlagView_) = arrow;
        rows_[1].push_back(date);
    }

    auto number = cell(content);
    caption(*content, "conf.field.number");
    confNum_ = rowLabel(*content, { { 105, 0 }, { width - 120, e } });
    rows_[2].push_back(number);
    auto password = cell(content);
    caption(*content, "conf.field.password");
    passwordField_ = std::make_shared<ui::TextField>(ui::Rect { { 105, 0 }, { width - 120, e } });
    passwordField_->setPlaceholder(text("conf.note.writePassword"));
    content->addSubview(passwordField_);
    confPasswordLabel_ = rowLabel(*content, { { 105, 0 }, { width - 120, e } });
    confPasswordLabel_->setHidden(true);
    rows_[2].push_back(password);

    auto endpoints = cell(content);
    caption(*content, "conf.field.endpoints");
    endpointNamesLabel_ = rowLabel(*content, { { 105, 0 }, { width - 120, e } });
    endpointNamesLabel_->setNumberOfLines(0);
    rows_[3].push_back(endpoints);

    auto remarks = cell(content);
    caption(*content, "conf.field.remarks");
    remarkLabel_ = rowLabel(*content, { { 105, 0 }, { width - 135, e } });
    remarkLabel_->setNumberOfLines(0);
    // Short remarks stay on the right; heightForRowAtIndexPath moves them to the left from five
    // estimated lines on.
    remarkLabel_->setTextAlignment(ui::TextAlignment::Right);
    remarks->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    rows_[4].push_back(remarks);

    rightNowSwitch_ = std::make_shared<ui::Switch>();
}

// The order matters. The rows must exist before anything is written to them, the role and status
// flags must be set before fillFromConference, isEditable and initButtons read them, and the
// overlays must exist before a hint or a wait can be shown.
void ScheduleMeetingController::viewDidLoad()
{
    ui::TableViewController::viewDidLoad();
    buildRows();
    remarkLabel_->setTextColor(kPlaceholderGrey);
    isFirstDidLoad_ = true;
    ViewControllerCustom::customNavItem(*this);
    ViewControllerCustom::createBackItem(*this, &ScheduleMeetingController::goBackView);
    {
        std::lock_guard lock(gFormMutex);
        // From here on sharedInstance returns this form; the one before stays alive only through
        // its other owners.
        formSlot() = self();
    }
    // Starts fetching the contacts early.
    AddViewController::sharedInstance()->initSelectedItems(selectContactItems_, false, false);

    auto cloud = CloudManager::sharedInstance();
    loginInfo_ = cloud->currentLoginInfo();
    const int64_t accountId = loginInfo_ ? loginInfo_->accountId() : 0;
    // Without a sign-in nobody is the applicant, so a meeting that has an id opens read-only.
    isConfApplicant_ = conference_ && loginInfo_ && accountId == conference_->applicantId();
    // A new meeting and any type other than "TRADITIONAL" set this flag.
    isZRConf_ = !conference_ || conference_->confType() != "TRADITIONAL";
    isOngoingConf_ = conference_ && conference_->status() == "ONGOING";
    isFinishedConf_ = conference_ && conference_->status() == "FINISHED";

    waitHUD_ = std::make_shared<ui::ProgressOverlay>(view()->bounds());
    waitHUD_->setMode(ui::ProgressOverlayMode::Indeterminate);
    waitHUD_->setLabelText(text("note.waiting"));
    view()->addSubview(waitHUD_);
    HUD_ = std::make_shared<ui::ProgressOverlay>(view()->bounds());
    view()->addSubview(HUD_);

    confNameField_->setDelegate(this);
    passwordField_->setDelegate(this);
    tableView()->setTableFooterView(std::make_shared<ui::View>());
    // Drops remarks stored for an earlier form; viewWillAppear would otherwise copy them into this
    // one.
    foundation::UserDefaults::standard().remove(kRemarksKey);
    confNameLabelView_->setHidden(true);

    remarkLabel_->setText(text("conf.note.writeRemark"));
    if (conference_)
        fillFromConference();
    else {
        setTitle(text("conf.addConference"));
        // The suggested name starts with the display name or, when that is empty, the account
        // name; without a sign-in only the localized ending is left.
        const std::string owner = loginInfo_ && !loginInfo_->displayName().empty() ? loginInfo_->displayName()
            : loginInfo_                                                          ? loginInfo_->name()
                                                                                  : std::string();
        confNameField_->setText(owner + text("conf.note.momoConf"));
        initStartTime();
    }
    if (isEditable())
        actionArr_ = { "btn_invite", "btn_del" };
    buildMenus();
    createTableHeaderView();

    tableView()->setDelegate(this);
    selectContactItems_.clear();
    initConf(conference_);
    initButtons();

    auto& center = foundation::NotificationCenter::defaultCenter();
    // The observers hold the form weakly. A strong pointer in the notification centre would keep
    // the form alive, and the destructor that removes the observers would never run.
    std::weak_ptr<ScheduleMeetingController> weak = self();
    center.addObserver(ui::TextField::textDidChangeNotification, confNameField_.get(),
        [weak](const foundation::Notification&) {
            if (auto form = weak.lock())
                form->textFiledConfNameChanged();
        },
        this);
    center.addObserver(ui::TextField::textDidChangeNotification, passwordField_.get(),
        [weak](const foundation::Notification&) {
            if (auto form = weak.lock())
                form->textFiledConfPassChanged();
        },
        this);
    rightNowSwitch_->setOn(false);
    rightNowSwitch_->setHidden(true);
}

void ScheduleMeetingController::fillFromConference()
{
    const Conference& meeting = *conference_;
    // Chooses only the title; whether the fields accept input is decided by isEditable() below,
    // which also looks at isFuncConf_.
    const bool ownedLive = isConfApplicant_ && isZRConf_ && !isOngoingConf_ && !isFinishedConf_;
    setTitle(text(ownedLive ? "conf.title.editConf" : "conf.title.detailConf"));
    // A read-only form still carries the name in its hidden field: the start-now request
    // is checked and sent with it.
    confNameField_->setText(meeting.name());
    if (!isEditable()) {
        confNameField_->setHidden(true);
        confNameLabelView_->setHidden(false);
        confNameLabelView_->setText(meeting.name());
        passwordField_->setEnabled(false);
        startDateClickFlagView_->setHidden(true);
        endDateClickFlagView_->setHidden(true);
        if (meeting.confPassword().empty())
            passwordField_->setPlaceholder("");
    }
    endpointNamesLabel_->setText(meeting.endpointNames());
    // The integer division drops the milliseconds, so 1'700'000'123'456 becomes 1'700'000'123'000.
    // The end is worked out as start plus duration.
    startDate_->setText(Helper::formaterDateByConf(meeting.startTime() / 1000 * 1000));
    endDate_->setText(Helper::formaterDateByConf((meeting.startTime() + meeting.duration()) / 1000 * 1000));
    if (!meeting.remarks().empty()) {
        remarkLabel_->setText(meeting.remarks());
        remarkLabel_->setTextColor(kRemarksText);
    }
    confPasswordLabel_->setText(meeting.confPassword());
    passwordField_->setText(meeting.confPassword());
    confNum_->setText(std::to_string(meeting.numericId()));
    const int64_t accountId = loginInfo_ ? loginInfo_->accountId() : -1;
    isAccountInConf_ = false;
    // Those taking part are listed under contacts, or under users for a "TRADITIONAL" meeting.
    // viewWillAppear uses the result to decide whether to show the menu.
    if (isZRConf_) {
        for (const auto& person : meeting.contacts().models<ConfContact>())
            if (person->userId() == accountId)
                isAccountInConf_ = true;
    } else {
        for (const auto& person : meeting.users().models<ConfUser>())
            if (person->userId() == accountId)
                isAccountInConf_ = true;
    }
}

// Runs again on each return from a pushed screen, so it renews what may have changed meanwhile:
// the confirm button, the place of the bar, the remarks and the row heights.
void ScheduleMeetingController::viewWillAppear(bool animated)
{
    ui::TableViewController::viewWillAppear(animated);
    if (!isFirstDidLoad_)
        return;
    if (confirmButton_)
        confirmButton_->setEnabled(true);
    if (!isOngoingConf_) {
        passwordField_->setDelegate(this);
        passwordField_->setInputView(NumberPad::instance(true));
    }
    // Listens once, however often the form appears.
    if (!listening_) {
        CloudManager::sharedInstance()->addDelegate(self());
        listening_ = true;
    }
    setFuncButtons();
    auto& defaults = foundation::UserDefaults::standard();
    // viewDidLoad cleared this key, so a value found here was stored while this form existed. It
    // replaces the remarks shown and, for an existing meeting, those kept in conference_, from
    // which a later edit starts.
    if (auto remarks = defaults.string(kRemarksKey)) {
        if (conference_)
            conference_->setRemarks(*remarks);
        remarkLabel_->setText(*remarks);
    }
    // Grey is left to the prompt; real remarks get the darker colour.
    if (!remarkLabel_->text().empty() && remarkLabel_->text() != text("conf.note.writeRemark"))
        remarkLabel_->setTextColor(kRemarksText);
    if (!isFinishedConf_ && (isAccountInConf_ || isConfApplicant_))
        showMenuOnView();
    if (isFinishedConf_)
        setTitle(text("conf.title.detailConf"));
    createTableHeaderView();
    tableView()->reloadData();
}

void ScheduleMeetingController::viewWillDisappear(bool animated)
{
    ui::TableViewController::viewWillDisappear(animated);
    if (pickview_) {
        pickview_->remove();
        pickview_.reset();
    }
}

// The form stays a listener while it lives, so that the answers of its own requests
// reach it even when a card or an editor covered it (removed when it goes).
void ScheduleMeetingController::viewDidDisappear(bool animated) { ui::TableViewController::viewDidDisappear(animated); }

void ScheduleMeetingController::goBackView()
{
    if (auto* navigation = navigationController())
        navigation->popToRootViewController(true);
}

// Clearing isFuncConf lets isEditable() hold in the new form, which is how the owner gets from the
// start-now view to editing. Destinations of another class are left alone.
void ScheduleMeetingController::prepareForSegue(ui::StoryboardSegue& segue, const std::any&)
{
    if (auto form = std::dynamic_pointer_cast<ScheduleMeetingController>(segue.destination())) {
        form->setConference(conference_);
        form->setIsFuncConf(false);
    }
}

// ---- times ----

void ScheduleMeetingController::initStartTime()
{
    const auto [start, end] = defaultTimes(foundation::nowMillis());
    startDate_->setText(Helper::formaterDateByConf(start));
    endDate_->setText(Helper::formaterDateByConf(end));
}

// Sets the end to the start plus kTwoHours, replacing any end picked before. It serves a newly
// picked start as well as an end that was too far away.
void ScheduleMeetingController::updateEndDate()
{
    const int64_t start = int64_t(getTimeIntervalByTimeString(startDate_->text())) / 1000 * 1000;
    endDate_->setText(Helper::formaterDateByConf(start + kTwoHours));
}

void ScheduleMeetingController::validateEndDate() { showHint("conf.note.endTimeMoreThanStartTime"); }

void ScheduleMeetingController::toobarDonBtnHaveClick(VRPickView&, const std::optional<std::string>& resultString)
{
    // Without a result, or without a date row remembered by didSelectRowAtIndexPath, nothing
    // changes.
    if (!resultString || !indexPath_ || indexPath_->section != 1)
        return;
    const std::u16string wide = foundation::toUtf16(*resultString);
    // Keeps 16 UTF-16 units, the length of "yyyy-MM-dd HH:mm", so "2030-01-02 10:15:00" becomes
    // "2030-01-02 10:15". Unreadable text is turned into 0 below and then refused, as a start
    // before now or as an end not after the start.
    const std::string picked = foundation::fromUtf16(wide.substr(0, 16));
    const int64_t pickedMillis = int64_t(getTimeIntervalByTimeString(picked));
    const int64_t start = int64_t(getTimeIntervalByTimeString(startDate_->text()));
    auto systemAlert = [](const char* key) {
        auto alert = std::make_shared<ui::AlertView>("", text(key), nullptr, text("alert.button.ok"));
        alert->show();
    };
    if (indexPath_->row == 0) {
        // A start in the past leaves both rows as they were. An accepted one also resets the end,
        // so the end cannot fall behind the new start.
        if (pickedMillis < foundation::nowMillis()) {
            systemAlert("conf.note.startTimeBeforeNow");
            return;
        }
        startDate_->setText(picked);
        updateEndDate();
    } else if (indexPath_->row == 1) {
        // The end must be later than the start, so an equal time is refused and the old end stays.
        // A distance of exactly kOneDay is already too long: the alert appears and the end falls
        // back to the start plus kTwoHours.
        if (pickedMillis > start) {
            endDate_->setText(picked);
            if (pickedMillis - start >= kOneDay) {
                systemAlert("conf.note.time.notMoreThan.oneDay");
                updateEndDate();
            }
        } else {
            validateEndDate();
        }
    } else {
        return;
    }
    createTableHeaderView();
}

// ---- checks and requests ----

void ScheduleMeetingController::showHint(const std::string& key)
{
    // Needs HUD_, so it can be used only after viewDidLoad has made the overlay. lastHintKey_
    // keeps the key itself, not the translated text.
    lastHintKey_ = key;
    HUD_->setMode(ui::ProgressOverlayMode::CustomView);
    HUD_->setCustomView(std::make_shared<ui::ImageView>(ui::Image::named("wrong_tip.png")));
    HUD_->setDetailsLabelText(text(key.c_str()));
    HUD_->show(true);
    HUD_->hide(true, 3);
}

void ScheduleMeetingController::showAlert(const std::string& message)
{
    // The form keeps at most one alert of its own up, so the earlier one goes first.
    if (lastAlert_)
        lastAlert_->dismiss();
    lastAlert_ = KWAlertView::showAlertWithTitle(std::nullopt, message);
}

// Stops at the first failed check, so one hint appears at a time: network first, then name, then
// invitees. Both methods that send the form call this before they read the other fields.
bool ScheduleMeetingController::validateValue()
{
    if (PublicUtil::isNetNotLink()) {
        showHint("error.webDisconnected");
        return false;
    }
    if (confNameField_->text().empty()) {
        showHint("conf.session.note.writeName");
        return false;
    }
    if (selectContactItems_.empty()) {
        showHint("conf.note.choiceOneContact");
        return false;
    }
    return true;
}

// The label is also where the remarks are kept, so its prompt must be recognised and read as
// empty; otherwise the prompt would be sent as the meeting's remarks.
std::string ScheduleMeetingController::remarksText() const
{
    const std::string& shown = remarkLabel_->text();
    return shown == text("conf.note.writeRemark") ? std::string() : shown;
}

// Fills a fresh Conference and leaves conference_ untouched, so a failed request changes nothing
// there. Id 0 stands for a new meeting. The start, duration and invitees are left for the caller
// to set.
std::shared_ptr<Conference> ScheduleMeetingController::meetingFromFields() const
{
    auto meeting = std::make_shared<Conference>();
    meeting->setConfId(conference_ ? conference_->confId() : 0);
    meeting->setName(confNameField_->text());
    meeting->setRemarks(remarksText());
    meeting->setConfPassword(passwordField_->text());
    // An edit keeps the meeting's own type and endpoints.
    if (conference_ && conference_->confId() > 0) {
        meeting->setConfType(conference_->confType());
        // Uses the stored endpoint ids when there are some, otherwise the "id" of each endpoint
        // object. Text is taken as it is and other values as their JSON text, so 17 becomes "17";
        // entries without an id are skipped.
        nlohmann::json ids = conference_->endpointIds().is_array() ? conference_->endpointIds() : nlohmann::json::array();
        if (ids.empty() && conference_->endpoints().is_array())
            for (const auto& endpoint : conference_->endpoints())
                if (endpoint.is_object() && endpoint.contains("id"))
                    ids.push_back(endpoint["id"].is_string() ? endpoint["id"].get<std::string>() : endpoint["id"].dump());
        meeting->setEndpointIds(ids);
    }
    return meeting;
}

// Ids are sent as decimal text, 42 as "42", in the order of selectContactItems_.
nlohmann::json ScheduleMeetingController::inviteeIds() const
{
    nlohmann::json ids = nlohmann::json::array();
    for (const auto& item : selectContactItems_)
        ids.push_back(std::to_string(item->itemId()));
    return ids;
}

void ScheduleMeetingController::doScheduleMeeting()
{
    // Switched off before the checks so that a second tap cannot send the meeting twice. Each exit
    // without a request switches it on again; after a request, didScheduleConference does so.
    confirmButton_->setEnabled(false);
    if (!validateValue()) {
        confirmButton_->setEnabled(true);
        return;
    }
    auto meeting = meetingFromFields();
    const int64_t start = int64_t(getTimeIntervalByTimeString(startDate_->text()));
    const int64_t end = int64_t(getTimeIntervalByTimeString(endDate_->text()));
    // A start already past asks the server to start at once.
    meeting->setStartTime(start > foundation::nowMillis() ? start : 0);
    // The length comes from both fields even when the start is sent as 0: 10:05 to 12:05 confirmed
    // at 10:06 still gives 7'200'000 ms. An unreadable end counts as 0, so the check below refuses
    // it.
    const int64_t duration = end - start;
    if (duration <= 0) {
        showHint("conf.note.endTimeMoreThanStartTime");
        confirmButton_->setEnabled(true);
        return;
    }
    meeting->setDuration(duration);
    meeting->setContactIds(inviteeIds());
    waitHUD_->show(true);
    // Counted before the call, so that even an answer arriving at once is recognised as this
    // form's own.
    ++pendingSchedules_;
    CloudManager::sharedInstance()->asyncScheduleConference(meeting, false);
}

void ScheduleMeetingController::didJoinMeetingView()
{
    std::weak_ptr<ScheduleMeetingController> weak = self();
    if (lastAlert_)
        lastAlert_->dismiss();
    // Only index 1 goes on to send the request. The callback holds the form weakly, so an alert
    // left open does not keep it alive.
    lastAlert_ = KWAlertView::showAlertWithTitle(text("call.list.note.prompt"), text("conf.rightNow.alert"),
        text("alert.button.cancel"), text("alert.button.continue"), [weak](bool, int64_t index) {
            if (auto form = weak.lock(); form && index == 1)
                form->doRightNowSchedule();
        });
}

// Sends the fields with start 0 and passes true where doScheduleMeeting passes false. The length
// still comes from the times shown: 10:00 to 11:30 gives 5'400'000 ms.
void ScheduleMeetingController::doRightNowSchedule()
{
    if (!validateValue())
        return;
    auto meeting = meetingFromFields();
    const int64_t start = int64_t(getTimeIntervalByTimeString(startDate_->text()));
    const int64_t end = int64_t(getTimeIntervalByTimeString(endDate_->text()));
    meeting->setStartTime(0);
    meeting->setDuration(end - start);
    if (!selectContactItems_.empty())
        meeting->setContactIds(inviteeIds());
    waitHUD_->show(true);
    ++pendingSchedules_;
    CloudManager::sharedInstance()->asyncScheduleConference(meeting, true);
}

// First puts the form back in order for success and failure alike: the count, the wait indicator,
// an open alert and the button. After that the reply leads to the dashboard, the result screen, an
// alert or nothing. A reply counts as an error only when errorInfo is non-empty text.
void ScheduleMeetingController::didScheduleConference(const nlohmann::json& reply, bool isRightNow)
{
    // Only the answers of this form's own requests.
    if (pendingSchedules_ == 0)
        return;
    --pendingSchedules_;
    waitHUD_->hide(true);
    if (lastAlert_) {
        lastAlert_->dismiss();
        lastAlert_.reset();
    }
    // The start-now bar has no confirm button, so the pointer can be null here.
    if (confirmButton_)
        confirmButton_->setEnabled(true);
    const std::string error = reply.is_object() && reply.contains("errorInfo") && reply["errorInfo"].is_string()
        ? reply["errorInfo"].get<std::string>()
        : std::string();
    if (error.empty()) {
        // Without startTime the reply describes no meeting, and the method ends quietly with the
        // wait indicator already down.
        if (!reply.is_object() || !reply.contains("startTime"))
            return;
        // Accepts numbers and numbers written as text: 17 and "17" both give 17. A missing key,
        // another type or text that is not a number gives 0.
        auto integer = [&](const char* key) -> int64_t {
            if (!reply.contains(key))
                return 0;
            const auto& value = reply[key];
            if (value.is_number())
                return value.get<int64_t>();
            return value.is_string() ? std::atoll(value.get<std::string>().c_str()) : 0;
        };
        // The type is tested first because asking for a string throws when status is present with
        // another type. A missing status reads as empty text.
        const std::string status = reply.value("status", nlohmann::json("")).is_string() ? reply.value("status", "") : "";
        // A meeting that is running already goes to the dashboard's join view. A start-now request
        // that comes back with any other status continues to the result screen like a scheduled
        // one.
        if (isRightNow && status == "ONGOING") {
            if (auto dashboard = DashBoardViewController::getInstance())
                dashboard->showJoinMeetingView();
            return;
        }
        // Combines the name and password from the fields with the times, ids and status from the
        // reply.
        auto meeting = std::make_shared<Conference>();
        meeting->setName(confNameField_->text());
        meeting->setStartTime(integer("startTime"));
        meeting->setDuration(integer("duration"));
        meeting->setNumericId(integer("numericId"));
        meeting->setConfId(integer("confId"));
        meeting->setConfPassword(passwordField_->text());
        meeting->setStatus(status);
        scheduledConference_ = meeting;
        // A scene of another class makes the cast give null, and then nothing is pushed.
        auto result = std::dynamic_pointer_cast<SuccessMeetingController>(
            ui::InterfaceFactory::shared().instantiateViewController(kResultStoryboard, kResultIdentifier));
        if (result) {
            result->setConference(meeting);
            if (auto* navigation = navigationController())
                navigation->pushViewController(result, false);
        }
        return;
    }
    // The form shows no alert of its own for a token failure; didControlOnConference does the
    // same.
    if (CloudManager::isTokenFailureMessage(error))
        return;
    showAlert(error);
}

void ScheduleMeetingController::doEditMeeting() { performSegue(kEditSegue); }

void ScheduleMeetingController::doDeleteConf()
{
    if (PublicUtil::isNetNotLink()) {
        showHint("error.webDisconnected");
        return;
    }
    // The sheet is shown in the navigation controller's view and its action needs the meeting's
    // id, so both must exist.
    auto* navigation = navigationController();
    if (!navigation || !conference_)
        return;
    std::weak_ptr<ScheduleMeetingController> weak = self();
    auto sheet = std::make_shared<ui::ActionSheet>();
    sheet->addButton(text(isOngoingConf_ ? "conf.note.cancelConf" : "conf.note.deleteConf"),
        ui::ActionSheet::ButtonStyle::Destructive, [weak] {
            auto form = weak.lock();
            if (!form)
                return;
            form->waitHUD_->show(true);
            const int64_t id = form->conference_->confId();
            // The status is read at the tap, not when the sheet opened. A running meeting is ended
            // by a control request, counted in pendingControls_ so that its answer is accepted.
            // Any other is cancelled without a count, since didCancelConference compares the
            // meeting's id.
            if (form->conference_->status() == "ONGOING") {
                ++form->pendingControls_;
                CloudManager::sharedInstance()->asyncControlConference(id, "terminate", nullptr);
            } else
                CloudManager::sharedInstance()->asyncCancelConference(id);
        });
    sheet->addButton(text("alert.button.cancel"), ui::ActionSheet::ButtonStyle::Cancel);
    sheet->showInView(*navigation->view());
}

void ScheduleMeetingController::didControlOnConference(
    const std::optional<std::string>& message, bool needForward, int32_t status)
{
    if (pendingControls_ == 0)
        return;
    --pendingControls_;
    waitHUD_->hide(true);
    // Success needs a 2xx status and no message. A 200 with a text is a failure that shows the
    // text, unless it is a token failure; a 500 without one shows the general connection error.
    const bool succeeded = status >= 200 && status < 300 && (!message || message->empty());
    if (succeeded) {
        if (conference_)
            DBManager::sharedInstance()->cleanTableData(ConferenceModel::modelClass(), conference_->confId());
        if (needForward)
            if (auto* navigation = navigationController())
                navigation->popViewController(false);
        return;
    }
    if (CloudManager::isTokenFailureMessage(message))
        return;
    showAlert(message && !message->empty() ? *message : text("error.unConnectedServer"));
}

// The meetings list reports the cancel; the form only takes its wait indicator down.
void ScheduleMeetingController::didCancelConference(const std::optional<std::string>&, int64_t confId, int32_t)
{
    if (conference_ && conference_->confId() == confId)
        waitHUD_->hide(true);
}

void ScheduleMeetingController::textFiledConfNameChanged() { Helper::textFiledEditChanged(*confNameField_, kNameLimit); }

void ScheduleMeetingController::textFiledConfPassChanged()
{
    Helper::textFiledEditChanged(*passwordField_, kPasswordLimit);
}

bool ScheduleMeetingController::shouldReturn(ui::TextField& field)
{
    (field.tag() == kNameFieldTag ? confNameField_ : passwordField_)->resignFirstResponder();
    return true;
}

void ScheduleMeetingController::didEndEditing(ui::TextField& field) { field.resignFirstResponder(); }

// ---- bottom bar ----

void ScheduleMeetingController::initButtons()
{
    // The bar lies over the lower end of the table, and the inset lets the last rows scroll clear
    // of it.
    auto insets = tableView()->contentInset();
    insets.bottom = 50;
    tableView()->setContentInset(insets);
    const double w = screenWidth();
    const double height = screenHeight() == 812 ? kTallBarHeight : kBarHeight;
    myView_ = std::make_shared<ui::View>(ui::Rect { { 0, screenHeight() - 115 }, { w, height } });
    myView_->setBackgroundColor(ColorHex::colorWithHexString("DFDFDF"));
    // Adds to myView_, so the bar must exist before the first call. Buttons start 1 point down,
    // which leaves a line of the bar's grey above them, and the start at w / 2 + 1 leaves another
    // between the two join buttons.
    auto button = [&](double x, double width, const char* image, const char* key, const char* colour,
                      void (ScheduleMeetingController::*action)()) {
        auto made = std::make_shared<ui::Button>(ui::Rect { { x, 1 }, { width, 52 } });
        made->setBackgroundColor(ui::Color::whiteColor());
        if (image)
            made->setImage(ui::Image::named(image));
        made->setTitle(text(key));
        made->setTitleColor(ColorHex::colorWithHexString(colour));
        if (auto font = ViewControllerCustom::adjustFont(*this, ui::Font::named("Helvetica", 14)))
            made->titleLabel().setFont(*font);
        made->addTarget(this, action, ui::ControlEvent::TouchUpInside);
        myView_->addSubview(made);
        barButtons_.push_back(made);
        return made;
    };
    // At most one set of buttons is made: joining for a running meeting, confirming for an
    // editable one, or starting now for the owner's saved meeting opened with isFuncConf_.
    // Otherwise, as for a finished meeting, barButtons_ stays empty and the bar is not attached.
    const bool hasId = conference_ && conference_->confId() > 0;
    if (isOngoingConf_) {
        button(0, w / 2, "icon_call_video.png", "conf.btn.tit.Video", "2BBB6A", &ScheduleMeetingController::joinConfByVideo);
        button(w / 2 + 1, w / 2, "icon_call_audio.png", "conf.btn.tit.Audio", "1F9EE6",
            &ScheduleMeetingController::joinConfByAudio);
    } else if (isEditable()) {
        confirmButton_ = button(0, w, nullptr, "conf.btn.tit.Confirm", "F04848", &ScheduleMeetingController::doScheduleMeeting);
    } else if (hasId && !isFinishedConf_ && isConfApplicant_ && isZRConf_ && isFuncConf_) {
        button(0, w, nullptr, "conf.btn.tit.StartNow", "F04848", &ScheduleMeetingController::didJoinMeetingView);
    }
    if (!barButtons_.empty())
        tableView()->addSubview(myView_);
}

// The bar is a subview of the table and would scroll away with the rows; adding the content offset
// keeps it in one place on the screen. At a height of 812 it sits at 812 - 115 - 45 = 652, and a
// scroll of 100 moves its frame to 752.
void ScheduleMeetingController::setFuncButtons()
{
    if (!myView_)
        return;
    double y = screenHeight() - 115;
    // A status bar of 40 points is 20 higher than the usual one, and the bar moves up by that
    // difference.
    if (ui::Application::shared().statusBarFrame().size.height == 40)
        y -= 20;
    if (screenHeight() == 812)
        y -= 45;
    myView_->setFrame({ { 0, y + tableView()->contentOffset().y }, { screenWidth(), myView_->frame().size.height } });
}

void ScheduleMeetingController::didScroll(ui::ScrollView& scrollView)
{
    if (&scrollView == tableView())
        setFuncButtons();
}

// ---- table ----

int ScheduleMeetingController::numberOfRowsInSection(ui::TableView&, int section)
{
    static const int counts[] = { 1, 2, 2, 1, 1, 1 };
    return section >= 0 && section < 6 ? counts[section] : 0;
}

// An index outside the built rows gives a new blank cell rather than null, so
// heightForRowAtIndexPath can hide the result without a check.
std::shared_ptr<ui::TableViewCell> ScheduleMeetingController::staticCell(int section, int row) const
{
    if (section < 0 || section >= int(rows_.size()) || row < 0 || row >= int(rows_[size_t(section)].size()))
        return std::make_shared<ui::TableViewCell>();
    return rows_[size_t(section)][size_t(row)];
}

std::shared_ptr<ui::TableViewCell> ScheduleMeetingController::cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath)
{
    if (indexPath.section != 5)
        return staticCell(indexPath.section, indexPath.row);
    if (!inviteeCell_)
        inviteeCell_ = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "cell1");
    inviteeCell_->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    inviteeCell_->setAccessoryType(ui::TableViewCellAccessoryType::None);
    // The grid view moves in once it has a real height, and only if it is not in this cell yet,
    // because this method runs again at each reload.
    if (chooseContactsView_ && chooseContactsView_->frame().size.height > 1
        && chooseContactsView_->superview() != &inviteeCell_->contentView())
        inviteeCell_->contentView().addSubview(chooseContactsView_);
    return inviteeCell_;
}

// Sets state besides returning a height: rows that take no space are also hidden, and long remarks
// change their alignment. A change of the meeting therefore shows only after the table asks for
// its heights again.
std::optional<double> ScheduleMeetingController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    const double e = rowHeight();
    const bool pinned = conference_ && startsWith820(conference_->numericId());
    // One line keeps the normal height; from the second on, 10 points are taken off and perLine
    // added for each further line. A name estimated at 3 lines with e = 45 gets 45 - 10 + 2 * 10 =
    // 55.
    auto byLines = [&](const std::string& value, double perLine) {
        if (value.empty())
            return e;
        const int n = lineCount(value, kFieldFont, 100);
        return n <= 1 ? e : e - 10 + (n - 1) * perLine;
    };
    switch (indexPath.section) {
    case 0:
        return byLines(confNameLabelView_->text(), 10);
    case 1: {
        // Both time rows disappear for a meeting whose number starts with 820.
        const bool hidden = pinned && indexPath.row < 2;
        staticCell(1, indexPath.row)->setHidden(hidden);
        return hidden ? 0 : e;
    }
    case 2:
        if (indexPath.row == 0) {
            // A new meeting has no number to show, so its row is hidden and takes no space.
            staticCell(2, 0)->setHidden(!conference_);
            return conference_ ? e : 0;
        }
        return e;
    case 3: {
        const bool none = !conference_ || conference_->endpointNames().empty();
        staticCell(3, 0)->setHidden(none);
        return none ? 0.0 : byLines(conference_->endpointNames(), 6);
    }
    case 4: {
        const std::string remarks = remarksText();
        if (!remarks.empty()) {
            // The step of 200 is twice the one used for names. Up to four estimated lines keep the
            // normal height; five give 90 + 15 = 105 and six give 120.
            const int n = lineCount(remarks, kFieldFont, 200);
            if (n >= 5) {
                remarkLabel_->setTextAlignment(ui::TextAlignment::Left);
                return 90.0 + (n - 4) * 15;
            }
        }
        return e;
    }
    case 5: {
        // With no invitees and a meeting that this account cannot change, the row takes no space.
        // Otherwise the grid's own height counts, or 0 while there is no grid.
        const bool notMine = conference_ && conference_->confId() >= 1 && !isConfApplicant_;
        if (selectContactItems_.empty() && (isOngoingConf_ || isFinishedConf_ || notMine))
            return 0.0;
        return chooseContactsView_ ? chooseContactsView_->frame().size.height : 0.0;
    }
    default:
        return e;
    }
}

std::optional<double> ScheduleMeetingController::heightForHeaderInSection(ui::TableView&, int section)
{
    // Uses the same condition as the endpoints row in heightForRowAtIndexPath, so that the gap
    // disappears together with the row; change both together.
    if (section == 3 && (!conference_ || conference_->endpointNames().empty()))
        return 0.0;
    return 7.0;
}

// Changes only the look of a row. Whether a tap does anything is decided by isEditable() in
// didSelectRowAtIndexPath, so a date row opens its picker although it has no highlight.
void ScheduleMeetingController::willDisplayCell(ui::TableView&, ui::TableViewCell& cell, const ui::IndexPath& indexPath)
{
    const bool notMine = conference_ && conference_->confId() >= 1 && !isConfApplicant_;
    const bool closed = isOngoingConf_ || isFinishedConf_ || notMine;
    if (isOngoingConf_ || isFuncConf_)
        cell.setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    if (indexPath.section >= 1 && indexPath.section <= 3)
        cell.setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    if (indexPath.section == 2 && closed)
        cell.setAccessoryType(ui::TableViewCellAccessoryType::None);
    if (indexPath.section == 4) {
        // Takes away the arrow that buildRows gave the remarks row, since the remarks cannot be
        // opened in these cases.
        if (closed || isFuncConf_) {
            cell.setAccessoryType(ui::TableViewCellAccessoryType::None);
            cell.setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        }
        if (!isZRConf_)
            cell.setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    }
}

void ScheduleMeetingController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath)
{
    // The keyboard and an open picker go before the check below, so a tap closes them in a
    // read-only form too, and a second picker never opens over the first.
    view()->endEditing(true);
    if (pickview_) {
        pickview_->remove();
        pickview_.reset();
    }
    if (!isEditable())
        return;
    if (indexPath.section == 1 && indexPath.row < 2) {
        // The picker starts at the time the row shows. indexPath_ has to be stored before show(),
        // because toobarDonBtnHaveClick uses it to tell the start from the end.
        const auto& label = indexPath.row == 0 ? startDate_ : endDate_;
        pickview_ = VRPickView::initDatePickWithDate(
            int64_t(getTimeIntervalByTimeString(label->text())), ui::DatePickerMode::DateAndTime, true);
        pickview_->setToolbarTintColor(ColorHex::colorWithHexString("F9F9F9"));
        pickview_->setDelegate(this);
        indexPath_ = indexPath;
        pickview_->show();
        return;
    }
    if (indexPath.section == 4 && indexPath.row == 0) {
        // A new meeting's remarks go on a meeting of their own, so the form stays new.
        auto edited = conference_ ? conference_ : std::make_shared<Conference>();
        // remarksText() keeps the prompt out of the editor. On return, viewWillAppear looks for
        // the new remarks under kRemarksKey.
        edited->setRemarks(remarksText());
        auto editor = std::make_shared<UpdateScheduleParams>(edited, "confRemarks");
        if (auto* navigation = navigationController())
            navigation->pushViewController(editor, false);
        return;
    }
    if (indexPath.section == 4)
        confNameField_->resignFirstResponder();
}
