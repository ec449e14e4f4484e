/*
 * Checks the settings list and the shorter list offered before sign-in: which rows show, what the
 * switches store and send to the engine, and how the diagnostic mail is built and its result told.
 * The tests put a screen on a navigation controller, then call its table methods directly instead
 * of touching the table. Results are read back from the user defaults, the engine's record of
 * operations, the controller on top or presented, and the overlay's text. The mail composer keeps
 * state between tests, so the fixture resets it before and after each.
 */
#include "app/ShellScreenFixture.h"
#include "support/ZipReader.h"

#include "app/settings/AboutFenwaVC.h"
#include "app/settings/LoginSettingVC.h"
#include "app/settings/NetInformationVC.h"
#include "app/settings/SettingCell.h"
#include "app/settings/SettingVC.h"
#include "app/signin/LoginSettingCell.h"
#include "components/PublicUtil.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/MailComposeViewController.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"

#include <filesystem>

namespace {

using ui::MailComposeViewController;

// Expected texts are looked up by key, so the tests hold in whatever language is active.
std::string text(const std::string& key) { return PublicUtil::multiLanguageString(key); }

class SettingsListTest : public fenwa::test::ShellScreenFixture {
protected:
    void SetUp() override
    {
        ShellScreenFixture::SetUp();
        MailComposeViewController::resetForTesting();
    }
    void TearDown() override
    {
        // Lets go of the fixture's own reference before the base class takes the navigation and
        // window down.
        screen.reset();
        MailComposeViewController::resetForTesting();
        ShellScreenFixture::TearDown();
    }
    void open(bool loginSet)
    {
        // The form is chosen before show(), so that the screen already knows it when its view
        // loads.
        screen = std::make_shared<SettingVC>();
        screen->setIsLoginSet(loginSet);
        show(screen);
    }
    // Asks the screen for the cell again on every call, so a test sees the values stored at that
    // moment. The result is null if the row's cell is of another class.
    std::shared_ptr<SettingCell> cell(int section, int row)
    {
        return std::dynamic_pointer_cast<SettingCell>(
            screen->cellForRowAtIndexPath(*screen->mainTabview(), ui::IndexPath::forRow(row, section)));
    }
    double height(int section, int row)
    {
        // The screen has to give a height for the row, since the result is dereferenced without a
        // check.
        return *screen->heightForRowAtIndexPath(*screen->mainTabview(), ui::IndexPath::forRow(row, section));
    }
    // Calls the selection method directly, which also reaches rows of height 0 that no touch could
    // hit.
    void select(int section, int row)
    {
        screen->didSelectRowAtIndexPath(*screen->mainTabview(), ui::IndexPath::forRow(row, section));
        uitest::pump();
    }
    std::string messageShown() const
    {
        auto* overlay = ui::ProgressOverlay::overlayFor(*screen->view());
        // The placeholder tells a missing overlay from one with an empty text when a comparison
        // fails.
        return overlay ? overlay->labelText() : std::string("(none)");
    }
    // Returns the arguments of each matching operation as JSON text, in the order recorded, so a
    // test can compare the number of calls and their contents at once.
    static std::vector<std::string> engineCalls(const std::string& name)
    {
        std::vector<std::string> out;
        for (const auto& op : engine()->operations())
            if (op.name == name)
                out.push_back(op.args.dump());
        return out;
    }
    std::shared_ptr<SettingVC> screen;
};

TEST_F(SettingsListTest, FormsDifferInTitleAndSipRow)
{
    open(false);
    EXPECT_EQ(screen->title(), text("set.title"));
    EXPECT_EQ(height(0, 0), 45);
    EXPECT_FALSE(cell(0, 0)->isHidden());
    select(0, 0);
    EXPECT_NE(dynamic_cast<NetInformationVC*>(navigation->topViewController()), nullptr);

    // Opens a second screen on a new navigation controller, so nothing pushed by the first form
    // remains.
    open(true);
    EXPECT_EQ(screen->title(), text("me.set"));
    EXPECT_EQ(height(0, 0), 0);
    EXPECT_TRUE(cell(0, 0)->isHidden());
    select(0, 0);
    // The screen itself is still on top, so selecting the hidden row pushed nothing.
    EXPECT_EQ(navigation->topViewController(), screen.get());
}

TEST_F(SettingsListTest, RateTextDefaultsAndFollowsTheStore)
{
    open(false);
    EXPECT_EQ(cell(1, 0)->introLab()->text(), "wifi:2048 4g:2048");
    EXPECT_FALSE(cell(1, 0)->introLab()->isHidden());
    EXPECT_TRUE(cell(1, 1)->introLab()->isHidden());
    foundation::UserDefaults::standard().setString("set_Band_Wifi", "1024");
    foundation::UserDefaults::standard().setString("set_Band_4G", "512");
    // The cell is asked for again but the screen is not reopened: the text comes from the store
    // each time a cell is made.
    EXPECT_EQ(cell(1, 0)->introLab()->text(), "wifi:1024 4g:512");
}

TEST_F(SettingsListTest, EachSwitchStoresItsKeyAndDrivesTheEngineInOneAction)
{
    open(false);
    // The audio row has no engine call, so its null entry skips that check and leaves the stored
    // key as the result.
    const struct {
        int row;
        const char* key;
        const char* engineCall;
    } cases[] = {
        { 1, "set_HD", "enableHD" },
        { 2, "set_Hight_FPS", "enableHighFPS" },
        { 5, "set_Audio", nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Cleared for each case, so that the comparison below sees that switch's calls and no
        // others.
        engine()->clearOperations();
        auto row = cell(1, c.row);
        EXPECT_FALSE(row->switchBtn()->isOn()); // a missing key shows off
        row->switchBtn()->setOn(true);
        // Sent separately from setOn, because the row's handler is expected to run on the touch
        // event, after the switch already has its new value.
        row->switchBtn()->sendActions(ui::ControlEvent::TouchUpInside);
        EXPECT_TRUE(foundation::UserDefaults::standard().boolean(c.key));
        if (c.engineCall) {
            // Comparing the whole list also fails if one action sends the call twice.
            EXPECT_EQ(engineCalls(c.engineCall), (std::vector<std::string> { R"({"enabled":true})" }));
        }
        EXPECT_TRUE(cell(1, c.row)->switchBtn()->isOn());
    }
    // Only its own row's action: the HD switch did not touch the frame-rate key.
    foundation::UserDefaults::standard().setBool("set_Hight_FPS", false);
    auto hd = cell(1, 1);
    hd->switchBtn()->setOn(false);
    hd->switchBtn()->sendActions(ui::ControlEvent::TouchUpInside);
    EXPECT_FALSE(foundation::UserDefaults::standard().boolean("set_HD"));
    // The frame-rate call made in the loop is gone from the record, because the audio case cleared
    // it last. Any entry here would come from the HD switch.
    EXPECT_TRUE(engineCalls("enableHighFPS").empty());
}

TEST_F(SettingsListTest, QosAndEncodingRowsAreNeverVisibleNorSelectable)
{
    open(false);
    // Both rows still exist in the section, so the numbers of the rows after them hold; they are
    // hidden by height and flag, and selecting them does nothing.
    for (int row : { 3, 4 }) {
        EXPECT_EQ(height(1, row), 0);
        EXPECT_TRUE(cell(1, row)->isHidden());
        select(1, row);
        EXPECT_EQ(navigation->topViewController(), screen.get());
    }
}

TEST_F(SettingsListTest, DiagnosticMailAttachesEveryLogButTheOldArchive)
{
    namespace fs = std::filesystem;
    const std::string logs = documents() + "/Log";
    fs::create_directories(logs + "/Sub");
    writeFile(logs + "/a.log", "alpha");
    writeFile(logs + "/Sub/b.log", "beta");
    // A leftover archive at the path where the new one is written: it must be replaced, and must
    // not be packed into its successor.
    writeFile(logs + "/log.zip", "stale archive");
    writeFile(documents() + "/qxsdk2.log", "engine two");
    writeFile(documents() + "/crash.log", "crash");
    foundation::Bundle::main().setInfoOverrides({ { "CFBundleDisplayName", "Meet" }, { "CFBundleShortVersionString", "2.6" } });
    open(false);
    select(2, 0);

    auto* composer = dynamic_cast<MailComposeViewController*>(navigation->presentedViewController());
    ASSERT_NE(composer, nullptr);
    // A reference into the composer, so every check on the mail comes before send(), after which
    // the composer is closed.
    const auto& mail = composer->mail();
    EXPECT_EQ(mail.subject, "Meet" + text("conf.questionDiagnose"));
    EXPECT_EQ(mail.toRecipients, (std::vector<std::string> { "support@fenwa.org" }));
    EXPECT_TRUE(mail.ccRecipients.empty());
    EXPECT_TRUE(mail.bodyIsHTML);
    ASSERT_EQ(mail.attachments.size(), 1u);
    // Built from the two overridden bundle values: "Meet", then "Version:", then "2.6", then
    // "_log.zip".
    EXPECT_EQ(mail.attachments[0].fileName, "MeetVersion:2.6_log.zip");
    EXPECT_EQ(mail.attachments[0].mimeType, "application/zip");

    const auto entries = fenwa::test::readZip(logs + "/log.zip");
    // The maps must match exactly, so a packed log.zip would fail as an extra entry. Names are
    // relative to the Log folder, which keeps "Sub/", while the two logs from the documents folder
    // sit at the top level.
    EXPECT_EQ(entries, (std::map<std::string, std::string> {
                           { "a.log", "alpha" }, { "Sub/b.log", "beta" }, { "qxsdk2.log", "engine two" }, { "crash.log", "crash" } }));

    composer->send();
    // Gives the composer time to close; the success text is then read from the settings screen's
    // overlay.
    uitest::advance(1);
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
    EXPECT_EQ(messageShown(), text("alert.sendSuccess"));
}

TEST_F(SettingsListTest, NoMailAccountAlertsAndMakesNoArchive)
{
    MailComposeViewController::setCanSendMail(false);
    open(false);
    select(2, 0);
    ASSERT_NE(screen->noMailAlert(), nullptr);
    EXPECT_EQ(screen->noMailAlert()->message(), text("set.log.email.notSet"));
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
    // With no account the screen stops before packing, so no archive is left on disk.
    EXPECT_FALSE(std::filesystem::exists(documents() + "/Log/log.zip"));
}

TEST_F(SettingsListTest, ArchiveThatCannotBeMadeSendsNoMail)
{
    // A file where the log folder should be: no archive can be made in it.
    std::filesystem::remove_all(documents() + "/Log");
    // The folder had to be removed first, since a file cannot be written at a path that is a
    // directory.
    writeFile(documents() + "/Log", "x");
    open(false);
    select(2, 0);
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
    EXPECT_TRUE(MailComposeViewController::outbox().empty());
    EXPECT_EQ(messageShown(), text("alert.sendFailure"));
}

TEST_F(SettingsListTest, MailResultsAreToldAfterTheComposerCloses)
{
    // Each case is a composer method, called through its member pointer, with the key of the
    // message expected once the composer has closed.
    const struct {
        void (MailComposeViewController::*act)();
        const char* key;
    } cases[] = {
        { &MailComposeViewController::cancel, "alert.cancelled" },
        { &MailComposeViewController::save, "alert.saved" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        uitest::advance(1);
        open(false);
        select(2, 0);
        // Lets the composer finish appearing before it is told to cancel or save.
        uitest::advance(1);
        auto* composer = dynamic_cast<MailComposeViewController*>(navigation->presentedViewController());
        ASSERT_NE(composer, nullptr);
        (composer->*c.act)();
        uitest::advance(1);
        EXPECT_EQ(messageShown(), text(c.key));
    }
}

TEST_F(SettingsListTest, PreSignInListOpensTheSettingsFormAndAbout)
{
    auto list = std::make_shared<LoginSettingVC>();
    show(list);
    // The two leading spaces are part of the titles and reach the cell's label unchanged.
    EXPECT_EQ(list->dataArray(), (std::vector<std::string> { "  " + text("me.set"), "  " + text("me.about") }));
    auto first = std::dynamic_pointer_cast<LoginSettingCell>(
        list->cellForRowAtIndexPath(*list->mainTabview(), ui::IndexPath::forRow(0, 0)));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->titleLbl()->text(), "  " + text("me.set"));
    EXPECT_EQ(first->accessoryType(), ui::TableViewCellAccessoryType::DisclosureIndicator);

    list->didSelectRowAtIndexPath(*list->mainTabview(), ui::IndexPath::forRow(0, 0));
    uitest::pump();
    auto* settings = dynamic_cast<SettingVC*>(navigation->topViewController());
    ASSERT_NE(settings, nullptr);
    // The list opens the form whose SIP row is hidden, the one open(true) gives.
    EXPECT_TRUE(settings->isLoginSet());

    // Back to the list, so that the second row is selected from there. The settings pointer is not
    // used after this, as the popped screen may be gone.
    navigation->popViewController(false);
    list->didSelectRowAtIndexPath(*list->mainTabview(), ui::IndexPath::forRow(1, 0));
    uitest::pump();
    EXPECT_NE(dynamic_cast<AboutFenwaVC*>(navigation->topViewController()), nullptr);
}

} // namespace
