#pragma once

#include "contacts/AddViewControllerDelegate.h"
#include "controls/VRPickViewDelegate.h"
#include "meetings/MyChooseButtonDelegate.h"
#include "server/CloudManagerDelegate.h"

#include "platform/ui/CollectionViewDataSource.h"
#include "platform/ui/CollectionViewDelegateFlowLayout.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewController.h"
#include "platform/ui/TextFieldDelegate.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Button;
class CollectionView;
class GestureRecognizer;
class ImageView;
class Label;
class ProgressOverlay;
class Switch;
class TextField;
class View;
}
class Conference;
class Contact;
class KWAlertView;
class LoginInfo;
class MultiSelectItem;
class MyChooseButton;
class VRPickView;

// The meeting form: schedules a new meeting, edits an owned one, or shows a meeting's
// details with its start, join, cancel or end actions; its last section is the invitee
// grid (ScheduleMeetingControllerInvitees.cpp). Main thread.
class ScheduleMeetingController : public ui::TableViewController,
                                  public VRPickViewDelegate,
                                  public MyChooseButtonDelegate,
                                  public AddViewControllerDelegate,
                                  public CloudManagerDelegate,
                                  public ui::TextFieldDelegate,
                                  public ui::CollectionViewDataSource,
                                  public ui::CollectionViewDelegateFlowLayout {
public:
    using Items = std::vector<std::shared_ptr<MultiSelectItem>>;

    static constexpr const char* kStoryboard = "Schedule";
    static constexpr const char* kIdentifier = "ScheduleMeeting";
    static constexpr const char* kEditSegue = "editMeetingSegue";
    static constexpr const char* kResultStoryboard = "Dravik";
    static constexpr const char* kResultIdentifier = "successView";
    static constexpr const char* kRemarksKey = "conf_remarks";
    static constexpr const char* kCellIdentifier = "CollectionViewCellIden";
    static constexpr int kNameFieldTag = 1001;
    static constexpr int kNameLimit = 40;
    static constexpr int kPasswordLimit = 6;
    static constexpr int64_t kTwoHours = 7'200'000;
    static constexpr int64_t kOneDay = 86'400'000;
    static constexpr double kBarHeight = 53;
    static constexpr double kTallBarHeight = 87;

    // The form whose view loaded last; a plain new one when none has.
    static std::shared_ptr<ScheduleMeetingController> sharedInstance();
    static void resetForTesting();

    ScheduleMeetingController();
    ~ScheduleMeetingController() override;

    // Set by the opener before the view loads.
    const std::shared_ptr<Conference>& conference() const { return conference_; }
    void setConference(std::shared_ptr<Conference> conference) { conference_ = std::move(conference); }
    bool isFuncConf() const { return isFuncConf_; }
    void setIsFuncConf(bool value) { isFuncConf_ = value; }

    bool isConfApplicant() const { return isConfApplicant_; }
    bool isZRConf() const { return isZRConf_; }
    bool isOngoingConf() const { return isOngoingConf_; }
    bool isFinishedConf() const { return isFinishedConf_; }
    bool isAccountInConf() const { return isAccountInConf_; }
    // Dates, remarks and invitees can be changed.
    bool isEditable() const;
    // The invitee grid offers no invite and delete cells.
    bool isGridReadOnly() const;

    // --- Rules, free of any screen ---
    // The default start and end (ms, whole minutes) at that moment: the next five-minute
    // mark after it, and two hours later.
    static std::pair<int64_t, int64_t> defaultTimes(int64_t nowMillis);
    // "yyyy-MM-dd HH:mm" read in local time, in ms; 0 for a text that is not such a time.
    static uint64_t getTimeIntervalByTimeString(const std::string& text);
    // The invitee header's height for n grid items; 0 for none.
    static double inviteeHeaderHeight(int items);
    // Lines of a text in a font at a step of width.
    static int lineCount(const std::string& text, double fontSize, double step);

    // --- Life cycle ---
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;
    void goBackView();

    // --- Fields, checks and server actions ---
    void initStartTime();
    void updateEndDate();
    void validateEndDate();
    bool validateValue();
    void doScheduleMeeting();
    void didJoinMeetingView();
    void doRightNowSchedule();
    void doEditMeeting();
    void doDeleteConf();
    void toobarDonBtnHaveClick(VRPickView& pickView, const std::optional<std::string>& resultString) override;
    void textFiledConfNameChanged();
    void textFiledConfPassChanged();
    bool shouldReturn(ui::TextField& textField) override;
    void didEndEditing(ui::TextField& textField) override;
    void didScheduleConference(const nlohmann::json& reply, bool isRightNow) override;
    void didControlOnConference(const std::optional<std::string>& message, bool needForward, int32_t status) override;
    void didCancelConference(const std::optional<std::string>& message, int64_t confId, int32_t status) override;
    void setFuncButtons();
    void didScroll(ui::ScrollView& scrollView) override;
    // The remarks as sent: the label's text, none for the placeholder.
    std::string remarksText() const;

    // --- Table ---
    // The invitee grid's own data source and delegate share these names.
    using ui::CollectionViewDataSource::numberOfSections;
    using ui::CollectionViewDelegateFlowLayout::willDisplayCell;
    int numberOfSections(ui::TableView& tableView) override { return 6; }
    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;
    void willDisplayCell(ui::TableView& tableView, ui::TableViewCell& cell, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // --- Invitees, menus, joining and sharing ---
    void initConf(const std::shared_ptr<Conference>& conference);
    void createTableHeaderView();
    void changeTableHeaderViewHight(double height) override;
    int numberOfItemsInSection(ui::CollectionView& collectionView, int section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(
        ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;
    std::optional<double> minimumLineSpacingForSectionAtIndex(
        ui::CollectionView& collectionView, ui::CollectionViewLayout& layout, int section) override;
    // The grid item at index i was tapped.
    void tapProfileImage(int index);
    void tapProfileImage(ui::GestureRecognizer& recognizer);
    void deletePhoto(int index);
    void deletePhoto(ui::Button* button);
    void setHidesBottom(bool hidden, int tag);
    void reloadCotrollerViewAddItems(const Items& items) override;
    void showMenuOnView();
    void showEditMeetingMenu();
    void showOngoingMenu();
    void joinConfByVideoMode(bool video);
    void joinConfByVideo();
    void joinConfByAudio();
    void joinConfByType(int type);
    void sendLinkContent();
    // The contact the card of invitee i shows: the account's contact, else the server's,
    // else one made from the grid item.
    std::shared_ptr<Contact> contactForInvitee(const MultiSelectItem& item) const;
    // Presents the contact pop-up card for the contact.
    void openContactCard(const std::shared_ptr<Contact>& contact);

    // --- Read by tests and the pictures ---
    const Items& selectContactItems() const { return selectContactItems_; }
    bool isSelectedContact() const { return isSelectedContact_; }
    bool videoMode() const { return videoMode_; }
    const std::shared_ptr<LoginInfo>& loginInfo() const { return loginInfo_; }
    const std::shared_ptr<ui::TextField>& confNameField() const { return confNameField_; }
    const std::shared_ptr<ui::Label>& confNameLabelView() const { return confNameLabelView_; }
    const std::shared_ptr<ui::Label>& startDate() const { return startDate_; }
    const std::shared_ptr<ui::Label>& endDate() const { return endDate_; }
    const std::shared_ptr<ui::ImageView>& startDateClickFlagView() const { return startDateClickFlagView_; }
    const std::shared_ptr<ui::ImageView>& endDateClickFlagView() const { return endDateClickFlagView_; }
    const std::shared_ptr<ui::Label>& confNum() const { return confNum_; }
    const std::shared_ptr<ui::TextField>& passwordField() const { return passwordField_; }
    const std::shared_ptr<ui::Label>& confPasswordLabel() const { return confPasswordLabel_; }
    const std::shared_ptr<ui::Label>& endpointNamesLabel() const { return endpointNamesLabel_; }
    const std::shared_ptr<ui::Label>& remarkLabel() const { return remarkLabel_; }
    const std::shared_ptr<ui::View>& myView() const { return myView_; }
    const std::vector<std::shared_ptr<ui::Button>>& barButtons() const { return barButtons_; }
    const std::shared_ptr<ui::Button>& confirmButton() const { return confirmButton_; }
    const std::shared_ptr<ui::ProgressOverlay>& waitHUD() const { return waitHUD_; }
    const std::shared_ptr<ui::ProgressOverlay>& HUD() const { return HUD_; }
    // The key of the last hint shown; empty before any.
    const std::string& lastHintKey() const { return lastHintKey_; }
    const std::shared_ptr<KWAlertView>& lastAlert() const { return lastAlert_; }
    const std::shared_ptr<VRPickView>& pickview() const { return pickview_; }
    const std::optional<ui::IndexPath>& indexPath() const { return indexPath_; }
    const std::shared_ptr<MyChooseButton>& chooseContactsView() const { return chooseContactsView_; }
    const std::shared_ptr<ui::CollectionView>& contactCotrollectionView() const { return contactCotrollectionView_; }
    const std::shared_ptr<ui::View>& scheduleMenuView() const { return scheduleMenuView_; }
    const std::shared_ptr<ui::View>& ongoingMenuView() const { return ongoingMenuView_; }
    const std::shared_ptr<ui::View>& shareMenuView() const { return shareMenuView_; }
    const std::shared_ptr<ui::Button>& editSchedBtn() const { return editSchedBtn_; }
    // The meeting the result screen shows after a schedule; none before.
    const std::shared_ptr<Conference>& scheduledConference() const { return scheduledConference_; }
    // The contact the last card was opened with.
    const std::shared_ptr<Contact>& cardContact() const { return cardContact_; }

private:
    void buildRows();
    void buildMenus();
    void initButtons();
    void fillFromConference();
    void showHint(const std::string& key);
    void showAlert(const std::string& message);
    // A new meeting from the fields; its start, duration and ids set by the caller.
    std::shared_ptr<Conference> meetingFromFields() const;
    // The invitees' ids as decimal texts, in grid order.
    nlohmann::json inviteeIds() const;
    std::shared_ptr<ui::TableViewCell> staticCell(int section, int row) const;
    std::shared_ptr<ScheduleMeetingController> self();

    std::shared_ptr<Conference> conference_;
    bool isFuncConf_ = false;
    std::shared_ptr<LoginInfo> loginInfo_;
    bool isConfApplicant_ = false;
    bool isZRConf_ = true;
    bool isOngoingConf_ = false;
    bool isFinishedConf_ = false;
    bool isAccountInConf_ = false;
    bool isFirstDidLoad_ = false;
    bool listening_ = false;
    bool editMovedLeft_ = false;
    Items selectContactItems_;
    std::vector<std::string> actionArr_;
    bool isSelectedContact_ = false;
    bool videoMode_ = false;
    std::optional<ui::IndexPath> indexPath_;
    std::shared_ptr<VRPickView> pickview_;
    std::shared_ptr<ui::ProgressOverlay> waitHUD_, HUD_;
    std::string lastHintKey_;
    std::shared_ptr<KWAlertView> lastAlert_;
    std::shared_ptr<Contact> cardContact_;
    std::shared_ptr<Conference> scheduledConference_;
    int pendingSchedules_ = 0;
    int pendingControls_ = 0;

    std::vector<std::vector<std::shared_ptr<ui::TableViewCell>>> rows_;
    std::shared_ptr<ui::TextField> confNameField_, passwordField_;
    std::shared_ptr<ui::Label> confNameLabelView_, startDate_, endDate_, confNum_, confPasswordLabel_;
    std::shared_ptr<ui::Label> endpointNamesLabel_, remarkLabel_;
    std::shared_ptr<ui::ImageView> startDateClickFlagView_, endDateClickFlagView_;
    std::shared_ptr<ui::Switch> rightNowSwitch_;
    std::shared_ptr<ui::View> myView_;
    std::vector<std::shared_ptr<ui::Button>> barButtons_;
    std::shared_ptr<ui::Button> confirmButton_;
    std::shared_ptr<MyChooseButton> chooseContactsView_;
    std::shared_ptr<ui::CollectionView> contactCotrollectionView_;
    std::shared_ptr<ui::TableViewCell> inviteeCell_;
    std::shared_ptr<ui::View> scheduleMenuView_, ongoingMenuView_, shareMenuView_, menusHeader_;
    std::shared_ptr<ui::Button> editSchedBtn_, editOngoBtn_, weChatSchedBtn_, weChatOngoBtn_;
    std::shared_ptr<ui::Label> editSchedLbl_, editOngoLbl_, weChatSchedLbl_, weChatOngoLbl_;
};
