#pragma once

#include "meetings/ServerPage.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "server/CloudManagerDelegate.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Button;
class ImageView;
class Label;
class RefreshControl;
class View;
}
class AppVersionInfo;
class Conference;
class KWAlertView;

// The meetings tab: on a server other than "KSV" the account's stored meetings as cards
// (ongoing first, then approved, then the rest), kept in step with the server by a 6 s
// fetch and by pull-to-refresh, with entries to the personal room and to scheduling, a
// banner for network and server trouble and a guide when nothing is listed. The list only
// shows what the server client stored; it never reads a server answer itself.
// On a "KSV" server the tab shows the server's meetings page instead, whose messages join
// and share meetings and hide the tab bar. Whatever the server, the tab offers a newer
// application version once its view has loaded.
class SessionViewController : public ui::ViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public CloudManagerDelegate,
                              public ServerPage {
public:
    static constexpr const char* kStoryboard = "Dravik";
    static constexpr const char* kIdentifier = "SessionViewController";
    static constexpr const char* kCardIdentifier = "confCard";
    static constexpr const char* kOpenSegue = "ScheduleMetingByGroupSegue";
    static constexpr const char* kRoomSegue = "RoomSegue";
    static constexpr const char* kLowVersionRoomSegue = "LowVersionRoomSegue";
    static constexpr const char* kEnterConfSegue = "EnterConfSegue";
    static constexpr double kFetchInterval = 6.0;
    static constexpr double kRefreshEndDelay = 1.1;

    // The tab's instance: the one whose view loaded, else a new one, recorded.
    static std::shared_ptr<SessionViewController> sharedInstance();
    static void resetForTesting();

    SessionViewController();
    ~SessionViewController() override;

    // Asks the server client for the stored meetings; every listener gets them.
    void refreshData();

    // -1 when a comes first, 1 when b does, 0 when they compare equal.
    static int compareConferences(const Conference& a, const Conference& b);
    // The meetings that are not finished, in card order.
    static std::vector<std::shared_ptr<Conference>> shownConferences(const std::vector<std::shared_ptr<Conference>>& stored);
    // Whether the server's version text offers the room share.
    static bool supportWeChat(const std::optional<std::string>& version);
    bool supportWeChat() const { return supportWeChat(drbVersion_); }
    // A meeting whose number's decimal text begins with "820".
    static bool isPinned(const Conference& conference);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;

    // The native face, and the server page's face of a "KSV" server (its own screen).
    void setDRB();
    void setKSV();

    void doFetchConfs();
    void headerRereshing();
    void joinRoom();
    void scheduleConf();
    void forwardRoom();
    // The pop-up's entries: close it, then open an empty form ("NO" to book, "YES" to start),
    // or go back one screen.
    void reservation();
    void startConf();
    void closeAndBack();
    // The settings entry: a new "me" screen pushed over the list.
    void enterSetting();

    // Server client.
    void didFetchConferences(const ModelsOrNone<Conference>& conferences) override;
    void didCancelConference(const std::optional<std::string>& message, int64_t confId, int32_t status) override;
    void didGetDrbVersion(const std::optional<std::string>& version) override;
    void didUpdateNetworkStatus() override;
    void didUpdateServerStatus(int64_t status) override;

    // Table.
    int numberOfSections(ui::TableView& tableView) override;
    int numberOfRowsInSection(ui::TableView& tableView, int section) override { return 1; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;
    std::optional<double> heightForFooterInSection(ui::TableView& tableView, int section) override { return 12; }
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    const std::vector<std::shared_ptr<Conference>>& dataSource() const { return dataSource_; }
    const std::vector<std::shared_ptr<Conference>>& confList() const { return confList_; }
    const std::optional<std::string>& drbVersion() const { return drbVersion_; }
    ui::TableView& tableView() const { return *tableView_; }
    const std::shared_ptr<ui::View>& loadingView() const { return loadingView_; }
    const std::shared_ptr<ui::View>& guideImageView() const { return guideImageView_; }
    const std::shared_ptr<ui::View>& roomView() const { return roomView_; }
    const std::shared_ptr<ui::View>& scheduleView() const { return scheduleView_; }
    const std::shared_ptr<ui::View>& roomGuideView() const { return roomGuideView_; }
    const std::shared_ptr<ui::View>& scheduleGuideView() const { return scheduleGuideView_; }
    const std::shared_ptr<ui::Label>& roomNumberLabel() const { return roomNumberLabel_; }
    const std::shared_ptr<ui::View>& alertView() const { return alertView_; }
    const std::shared_ptr<ui::Label>& alertLabel() const { return alertLabel_; }
    const std::shared_ptr<KWAlertView>& lastAlert() const { return lastAlert_; }

    // ---- The server's meetings page ("KSV") ----
    static constexpr const char* kPageName = "conferences";

    // Builds the page and its placeholder in the container once, then loads the page.
    void creatWebview();
    // Loads the page afresh with the stored account and the engine's current token.
    void setConferenceManagerUrl();
    void viewDidLayoutSubviews() override;
    // Sends the page's meeting (its JSON object) to the chat application.
    void meetingShareWechat(const nlohmann::json& page);
    // The text as JSON; none for no text or text that is no JSON.
    static std::optional<nlohmann::json> dictionaryWithJsonString(const std::optional<std::string>& text);
    const std::shared_ptr<ui::View>& ksvWebView() const { return ksvWebView_; }

    // ---- Version check ----
    // Asks the server for the newest version of the application and offers it when it is
    // newer than this one. Blocks until the transport answers or gives up.
    void checkVersion();
    // 1 when a is newer, -1 when b is, 0 when equal (see ZRUtils::compareVersion).
    static int compareVersion(const std::optional<std::string>& a, const std::optional<std::string>& b);
    static std::string getLocalAppVersion();
    void updateVersion(const std::shared_ptr<AppVersionInfo>& info, const std::string& version);

protected:
    // ServerPage
    std::string pageName() const override { return kPageName; }
    std::vector<std::string> messageNames() const override;
    void didReceivePageMessage(const Message& message) override;
    bool showsLoadingPrompt() const override { return false; }
    ui::ViewController* panelPresenter() override { return this; }

private:
    void buildViews();
    void startFetchTimer();
    void showBanner(const std::string& key);

    std::vector<std::shared_ptr<Conference>> dataSource_;
    std::vector<std::shared_ptr<Conference>> confList_;
    std::optional<std::string> drbVersion_;
    bool listening_ = false;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::RefreshControl> refreshControl_;
    std::shared_ptr<ui::View> loadingView_, guideImageView_, roomGuideView_, scheduleGuideView_;
    std::shared_ptr<ui::View> roomView_, scheduleView_, alertView_;
    std::shared_ptr<ui::Label> roomNumberLabel_, alertLabel_;
    std::shared_ptr<ui::Button> btn_enterRoom_;
    std::shared_ptr<ui::ImageView> confnumtxtBG_, defaultConfBG_;
    std::shared_ptr<KWAlertView> lastAlert_;
    std::shared_ptr<ui::View> ksvWebView_;
};
