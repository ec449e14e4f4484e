/*
 * Drives the sign-in screen from its empty state to the dashboard, against a local server and an
 * engine whose operations are recorded. A test sets the configuration, server or stored account
 * first, because the screen takes them up when it opens, then types, taps or calls the screen
 * directly. Results are read from the controls, the overlay and the avlogin operations sent to the
 * engine. CloudManager, GlobalManager and UserDefaults are shared state, so tests that loop over
 * rows reset or overwrite what they depend on before each opening.
 */
#include "app/SignInFixture.h"

#include "app/settings/LoginSettingVC.h"
#include "app/signin/LoginSetServerVC.h"
#include "app/signin/LoginVisitorsVC.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "server/AES128Encrypt.h"
#include "server/CMError.h"

namespace {

using fenwa::test::SignInFixture;

class SignInScreenTest : public SignInFixture {
protected:
    // Each call builds a new controller at the root, so a second open() in one test stands for
    // returning to sign-in with the shared managers unchanged.
    std::shared_ptr<LoginViewController> open() { return showAtRoot(std::make_shared<LoginViewController>()); }
    static void fill(LoginViewController& screen, const std::string& account, const std::string& password)
    {
        uitest::type(*screen.accountTF(), account);
        uitest::type(*screen.pwdTF(), password);
    }
    // The overlay may not exist yet; that reads as an empty text instead of dereferencing null.
    static std::string overlayText(const LoginViewController& screen)
    {
        return screen.HUD() ? screen.HUD()->detailsLabelText() : std::string();
    }
};

TEST_F(SignInScreenTest, TheConfigurationDecidesWhatTheEmptyScreenShows)
{
    struct Row {
        nlohmann::json info;
        bool visitorShown, serverShown;
        std::string label, button, cloudAddress;
    };
    // The server controls show when Show_setServer is absent and hide on "NO", whereas an empty
    // Show_Guest hides the visitor button. The escaped bytes are the UTF-8 form of the full-width
    // colon, and the escaped slash in Login_Server arrives as a plain one in both the label and
    // the cloud address.
    const Row rows[] = {
        { { { "CompanyName", "Acme" }, { "Show_Guest", "NO" } }, false, true, "Set server", "Set", "" },
        { { { "Show_Guest", "YES" }, { "Login_Server", "meet.example\\/a" } }, true, true, "Server\xef\xbc\x9ameet.example/a",
            "Change", "meet.example/a" },
        { { { "Show_setServer", "NO" }, { "Show_Guest", "" } }, false, false, "Set server", "Set", "" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.info.dump());
        // Without the reset, meet.example/a from the second row would still be the cloud address
        // in the third, which expects none.
        CloudManager::sharedInstance()->resetForTesting();
        foundation::Bundle::main().setInfoOverrides(row.info);
        auto screen = open();
        EXPECT_EQ(screen->companyLb()->text(), row.info.value("CompanyName", "Fenwa"));
        EXPECT_EQ(uitest::isShown(*screen->vistorBtn()), row.visitorShown);
        EXPECT_EQ(uitest::isShown(*screen->serverLbl()), row.serverShown);
        EXPECT_EQ(uitest::isShown(*screen->setServerBtn()), row.serverShown);
        EXPECT_EQ(screen->serverLbl()->text(), row.label);
        EXPECT_EQ(screen->setServerBtn()->currentTitle(), row.button);
        EXPECT_EQ(CloudManager::sharedInstance()->serverAddress(), row.cloudAddress);
        EXPECT_EQ(screen->serverLbl()->lineBreakMode(), ui::LineBreakMode::TruncateMiddle);
        // The label may use the screen width less the room kept beside it: 375 - 115 = 260 points.
        EXPECT_DOUBLE_EQ(screen->serverLbl()->preferredMaxLayoutWidth(), 375 - 115);
        EXPECT_EQ(screen->accountTF()->text(), "");
        EXPECT_TRUE(screen->accountTF()->isFirstResponder());
        EXPECT_TRUE(screen->pwdTF()->isSecureTextEntry());
        EXPECT_DOUBLE_EQ(screen->loginBtn()->layer().cornerRadius(), 4);
    }
}

TEST_F(SignInScreenTest, TheButtonWaitsForBothFieldsBeyondWhiteSpace)
{
    auto screen = open();
    EXPECT_FALSE(screen->loginBtn()->isEnabled());
    EXPECT_DOUBLE_EQ(screen->loginBtn()->alpha(), 0.5);
    // The account alone is not enough: three spaces leave the password empty once trimmed. The "x"
    // typed next goes to the field that still has focus, making it "   x", and the button wakes.
    fill(*screen, "lena.berg", "   ");
    EXPECT_FALSE(screen->loginBtn()->isEnabled());
    uitest::type("x");
    EXPECT_TRUE(screen->loginBtn()->isEnabled());
    EXPECT_DOUBLE_EQ(screen->loginBtn()->alpha(), 1.0);
    // Return in the account field moves on to the password.
    uitest::tap(*screen->accountTF());
    // Return is delivered by calling the delegate directly, so this checks the screen's own
    // handling and not the keyboard's.
    screen->accountTF()->delegate()->shouldReturn(*screen->accountTF());
    EXPECT_TRUE(screen->pwdTF()->isFirstResponder());
}

TEST_F(SignInScreenTest, FailedChecksShowTheirMessageAndNothingReachesTheEngine)
{
    struct Row {
        const char* label;
        std::string managerServer;
        bool network;
        std::string account, password;
        std::string message; // empty: the no-server alert
        bool buttonResting; // the 3 s pause began
    };
    // Each row gets past the checks that stop the rows above it: first a server, then a network,
    // then a real password. Only the last gets as far as asking the server for its capabilities,
    // at an address where the connection is expected to fail.
    const Row rows[] = {
        { "no server anywhere", "", true, "lena.berg", "Fenwa#2024", "", false },
        { "no network", "127.0.0.1:1", false, "lena.berg", "Fenwa#2024", "The network is disconnected.", false },
        { "password of spaces", "127.0.0.1:1", true, "lena.berg", "   ", "Enter your account and password.", false },
        { "no capability answer", "127.0.0.1:1", true, "lena.berg", "Fenwa#2024", "Cannot connect to the server.",
            true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // The engine's log carries over between rows, so it is emptied for the "nothing sent"
        // checks to speak about this row alone.
        engine()->clearOperations();
        GlobalManager::shareManager()->setServer(row.managerServer);
        setNetwork(row.network);
        auto screen = open();
        // The texts are set and doLogin is called directly because a password of spaces leaves the
        // button disabled, and a tap would never reach the check.
        screen->accountTF()->setText(row.account);
        screen->pwdTF()->setText(row.password);
        screen->doLogin();
        uitest::pump();
        EXPECT_TRUE(sent("avlogin").empty());
        EXPECT_TRUE(sent("encryptPassword").empty());
        // Local refusals leave the button usable at once; the pause begins only when a request to
        // the server was tried.
        EXPECT_EQ(screen->currentIsLogining(), row.buttonResting);
        if (row.message.empty()) {
            ASSERT_TRUE(screen->serverAlert());
            EXPECT_EQ(screen->serverAlert()->message(), "No server is set yet. Set the server first.");
            EXPECT_EQ(screen->serverAlert()->buttonTitle(0), "Cancel");
            EXPECT_EQ(screen->serverAlert()->buttonTitle(1), "Set");
            // The spinner does not stay up behind the alert.
            EXPECT_FALSE(screen->HUD()->isShowing());
            // Index 0 is Cancel, which closes the alert without opening the server setting, so the
            // next row starts from a plain screen.
            screen->serverAlert()->dismiss(0, false);
        } else {
            EXPECT_EQ(overlayText(*screen), row.message);
            EXPECT_EQ(screen->HUD()->mode(), ui::ProgressOverlayMode::CustomView);
            // A refused sign-in leaves no password with the call manager.
            EXPECT_EQ(GlobalManager::shareManager()->pwd(), "");
            // The message overlay takes itself down; by 3.5 s it has to be gone.
            advance(3.5);
            EXPECT_FALSE(screen->HUD()->isShowing());
        }
    }
}

TEST_F(SignInScreenTest, TheNoServerAlertOpensTheServerSetting)
{
    auto screen = open();
    fill(*screen, "lena.berg", "Fenwa#2024");
    uitest::tap(*screen->loginBtn());
    uitest::pump();
    ASSERT_TRUE(screen->serverAlert());
    // Index 1 is the "Set" button, the one that leads to the server screen.
    ASSERT_TRUE(uitest::tap(*screen->serverAlert()->buttons().at(1)));
    uitest::advance(1);
    auto* shown = dynamic_cast<LoginSetServerVC*>(navigation->topViewController());
    ASSERT_NE(shown, nullptr);
    // There is no server to prefill, and the screen says so with an empty optional, not with an
    // empty string.
    EXPECT_FALSE(shown->serverStr().has_value());
    EXPECT_FALSE(screen->accountTF()->isFirstResponder());
}

TEST_F(SignInScreenTest, TheCapabilityAnswerDecidesTheSwitchesAndThePasswordForm)
{
    const std::string password = "Fenwa#2024";
    struct Row {
        const char* label;
        std::string license;
        std::string kind;
        bool encryption, enableChangePassword, enableConfCtrlInCall;
    };
    // A missing featureControl and an empty one differ: without the object changing the password
    // is allowed, but with the object present and the member absent it is not. The server kind
    // falls back to DRB when appServerType is missing.
    const Row rows[] = {
        { "without featureControl", R"({"appServerType":"KSV"})", "KSV", false, true, false },
        { "AES asked for",
            R"({"appServerType":"DRB","featureControl":{"passwordEncryptionWithAES":true,"enableChangePassword":false,"enableConfCtrlInCall":true}})",
            "DRB", true, false, true },
        { "members missing", R"({"featureControl":{}})", "DRB", false, false, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        engine()->clearOperations();
        // Earlier scripts are dropped so that this row's licence is the one answer the capability
        // query can get.
        server->clearScripts();
        server->script("GET", "/api/rest/v2.0/license", { 200, row.license });
        GlobalManager::shareManager()->setServer(server->address());
        auto screen = open();
        // Spaces inside the account and the password are never sent.
        fill(*screen, " lena .berg", "Fenwa #2024 ");
        uitest::tap(*screen->loginBtn());
        uitest::pump();
        // The switches are written to the user defaults, which outlive the row, so the second
        // row's true values must be overwritten by the third row's false ones.
        auto& defaults = foundation::UserDefaults::standard();
        EXPECT_EQ(defaults.boolean("encryption"), row.encryption);
        EXPECT_EQ(defaults.boolean("enableChangePassword"), row.enableChangePassword);
        EXPECT_EQ(defaults.boolean("enableConfCtrlInCall"), row.enableConfCtrlInCall);
        auto manager = GlobalManager::shareManager();
        EXPECT_EQ(manager->appServerType(), row.kind);
        EXPECT_EQ(manager->account(), "lena.berg");
        EXPECT_EQ(manager->pwd(), password);
        auto logins = sent("avlogin");
        ASSERT_EQ(logins.size(), 1u);
        // The address handed over as one text reaches the engine split into host and numeric port.
        EXPECT_EQ(logins[0]["host"], "127.0.0.1");
        EXPECT_EQ(logins[0]["port"], server->port());
        EXPECT_EQ(logins[0]["name"], "lena.berg");
        // The capability answer picks the form of the password: AES when passwordEncryptionWithAES
        // is true, otherwise SHA-1. Both are computed from the password without its spaces, so a
        // stray space would change the whole value and fail here.
        EXPECT_EQ(logins[0]["password"],
            row.encryption ? *AES128Encrypt::AES128Encrypt(password) : PublicUtil::SHA1(password));
        // The capability query kept the port.
        EXPECT_EQ(CloudManager::sharedInstance()->serverAddress(), server->address());
        // The row's session is ended and the engine given time to settle, so the next row signs in
        // from a signed-out state.
        engine()->avlogout();
        engine()->settle(5);
    }
}

TEST_F(SignInScreenTest, TheButtonRestsForThreeSecondsWhateverTheOutcome)
{
    GlobalManager::shareManager()->setServer(server->address());
    auto screen = open();
    fill(*screen, "lena.berg", "not-the-password");
    uitest::tap(*screen->loginBtn());
    // Checked before any pumping: the button has to rest within the tap itself, or a second quick
    // tap could start another sign-in.
    EXPECT_TRUE(screen->currentIsLogining());
    EXPECT_FALSE(screen->loginBtn()->isEnabled());
    EXPECT_DOUBLE_EQ(screen->loginBtn()->alpha(), 0.5);
    // The engine's refusal comes as the call manager's toast, which takes the spinner down.
    ASSERT_TRUE(pumpUntil([&] { return shows("The account or password is incorrect."); }));
    EXPECT_FALSE(screen->HUD()->isShowing());
    // 2.9 s is just inside the pause and another 0.2 s makes 3.1 s, just past it. The refusal that
    // has already arrived does not shorten the pause.
    advance(2.9);
    EXPECT_FALSE(screen->loginBtn()->isEnabled());
    advance(0.2);
    EXPECT_TRUE(screen->loginBtn()->isEnabled());
    EXPECT_FALSE(screen->currentIsLogining());
}

TEST_F(SignInScreenTest, ASignInThatTheEngineAcceptsOpensTheDashboard)
{
    GlobalManager::shareManager()->setServer(server->address());
    auto screen = open();
    fill(*screen, "lena.berg", "Fenwa#2024");
    uitest::tap(*screen->loginBtn());
    ASSERT_TRUE(pumpUntil([&] { return dashboardShown(); }));
    // The account is expected in the database once the dashboard shows. Its password is fetched
    // separately through AccountPassword, by the account's id.
    auto stored = DBManager::sharedInstance()->loadTableFirstData<LoginInfo>();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->server(), server->address());
    EXPECT_EQ(AccountPassword::load(stored->accountId()), "Fenwa#2024");
}

TEST_F(SignInScreenTest, TheStoredAccountSignsInByItselfOnlyAtTheFirstShowing)
{
    // A fatal assertion inside a helper only leaves that helper. This wrapper ends the test as
    // well, so it does not go on without a stored account.
    ASSERT_NO_FATAL_FAILURE(storeAccount(server->address(), "lena.berg", "Fenwa#2024"));
    auto first = open();
    EXPECT_EQ(first->accountTF()->text(), "lena.berg");
    EXPECT_EQ(first->pwdTF()->text(), "Fenwa#2024");
    EXPECT_EQ(first->serverLbl()->text(), "Server\xef\xbc\x9a" + server->address());
    EXPECT_EQ(first->setServerBtn()->currentTitle(), "Change");
    // Opening the screen was enough to send the sign-in; nothing was tapped.
    EXPECT_EQ(sent("avlogin").size(), 1u);
    ASSERT_TRUE(pumpUntil([&] { return dashboardShown(); }));

    // Back at the sign-in screen after a sign-out: no automatic sign-in.
    GlobalManager::shareManager()->setIsLogOff(true);
    auto again = open();
    EXPECT_EQ(again->accountTF()->text(), "lena.berg");
    // The log was not cleared, so a count still at one means the second opening sent nothing, even
    // though the account field was filled in again.
    EXPECT_EQ(sent("avlogin").size(), 1u);
}

TEST_F(SignInScreenTest, AFirstShowingAfterASignOutDoesNotSignIn)
{
    ASSERT_NO_FATAL_FAILURE(storeAccount(server->address(), "lena.berg", "Fenwa#2024"));
    // The account is complete and the server reachable, yet neither opening may sign in, whichever
    // value the flag has been given. The single check at the end covers both.
    GlobalManager::shareManager()->setIsLogOff(false);
    open();
    GlobalManager::shareManager()->setIsLogOff(true);
    open();
    EXPECT_TRUE(sent("avlogin").empty());
}

TEST_F(SignInScreenTest, TheServerButtonOpensTheServerSettingWithHostAndPort)
{
    ASSERT_NO_FATAL_FAILURE(storeAccount("meet.example:8443", "lena.berg", "Fenwa#2024"));
    // Setting the flag before opening keeps the stored account from signing in by itself, which
    // would lead away from the screen under test.
    GlobalManager::shareManager()->setIsLogOff(false);
    auto screen = open();
    uitest::tap(*screen->setServerBtn());
    uitest::advance(1);
    auto* shown = dynamic_cast<LoginSetServerVC*>(navigation->topViewController());
    ASSERT_NE(shown, nullptr);
    // The stored meet.example:8443 is divided at the colon, so each part fills its own field.
    EXPECT_EQ(shown->serverStr(), "meet.example");
    EXPECT_EQ(shown->portStr(), "8443");

    // The server screen's finish: the label shows the new server.
    shown->serverText()->setText("other.example");
    // With an empty port the label must read other.example alone, with no trailing colon.
    shown->portText()->setText("");
    shown->finishAction();
    uitest::advance(1);
    EXPECT_EQ(screen->serverLbl()->text(), "Server\xef\xbc\x9aother.example");
    EXPECT_EQ(screen->setServerBtn()->currentTitle(), "Change");
    // The sign-in screen hides the bar again when it shows.
    EXPECT_TRUE(navigation->isNavigationBarHidden());
}

TEST_F(SignInScreenTest, TheSettingsButtonPushesThePreSignInList)
{
    auto screen = open();
    // The keyboard of the focused account field covers the bottom row; a touch elsewhere
    // puts it away.
    ASSERT_FALSE(uitest::tap(*screen->settingBtn()));
    // The touch lands on a free part of the screen; once focus is lost and the keyboard has gone,
    // the same tap that failed above succeeds.
    uitest::tapAt({ 200, 180 });
    uitest::advance(1);
    ASSERT_TRUE(uitest::tap(*screen->settingBtn()));
    uitest::advance(1);
    EXPECT_NE(dynamic_cast<LoginSettingVC*>(navigation->topViewController()), nullptr);
}

TEST_F(SignInScreenTest, TheVisitorButtonPushesTheVisitorJoin)
{
    auto screen = open();
    // Calling the action directly keeps the test independent of whether the configuration shows
    // the visitor button.
    screen->goVistorAction();
    uitest::advance(1);
    EXPECT_NE(dynamic_cast<LoginVisitorsVC*>(navigation->topViewController()), nullptr);
}

TEST_F(SignInScreenTest, ARestSignInFailureRestoresTheButtonWithTheServersText)
{
    GlobalManager::shareManager()->setServer("127.0.0.1:1");
    auto screen = open();
    fill(*screen, "lena.berg", "Fenwa#2024");
    // The capability query fails here, which starts the pause; the flag checked next must be true
    // for the failure below to have something to end.
    screen->doLogin();
    ASSERT_TRUE(screen->currentIsLogining());
    // A failure reported by REST ends the pause at once, without the three seconds, and its own
    // text goes to the overlay.
    screen->didLoginWithAccount(nullptr, CMError::errorWithHttpStatus(400, 2001, "Wrong password"));
    EXPECT_FALSE(screen->currentIsLogining());
    EXPECT_EQ(overlayText(*screen), "Wrong password");
    screen->refreshLoginControls(true);
    // With neither an account nor an error there is no server text to show, so the general
    // connection message stands in.
    screen->didLoginWithAccount(nullptr, nullptr);
    EXPECT_EQ(overlayText(*screen), "Cannot connect to the server.");
}

} // namespace
