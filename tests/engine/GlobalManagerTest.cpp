#include "components/DatabaseFixture.h"
#include "support/LogCapture.h"
#include "support/SandboxFixture.h"

#include "app/AppDelegate.h"
#include "app/DashBoardViewController.h"
#include "app/RootNavigationViewController.h"
#include "app/signin/ChangePwdVC.h"
#include "app/signin/LoginViewController.h"
#include "components/AccountPassword.h"
#include "components/Contact.h"
#include "components/DBManager.h"
#include "components/LoginInfo.h"
#include "components/QNLogWrapper.h"
#include "components/User.h"
#include "engine/GlobalManager.h"
#include "platform/foundation/TrustStore.h"
#include "platform/ui/Application.h"
#include "platform/ui/InterfaceFactory.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "server/CloudManager.h"
#include "server/HttpUtil.h"
#include "server/Emulator.h"
#include "zrsdk/ZREngineObj.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

using fenwa::test::LogCapture;
using fenwa::test::RawDb;
using json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

// A record with whatever properties a test gives it.
class TestRecord : public ZRObject {
public:
    explicit TestRecord(std::vector<ZRProperty> properties = {})
        : properties_(std::move(properties))
    {
    }
    std::vector<ZRProperty> properties() const override { return properties_; }

private:
    std::vector<ZRProperty> properties_;
};

std::shared_ptr<ZRUserInfo> makeUser(int64_t id, bool passwordChangeRequired = false)
{
    auto user = std::make_shared<ZRUserInfo>();
    user->setUserId(id);
    user->setUsername("wangfang");
    user->setToken("tok-" + std::to_string(id));
    user->setPasswordChangeRequired(passwordChangeRequired);
    user->setValue("displayName", "Wang Fang");
    user->setValue("callNumber", "8001");
    user->setValue("sipUserName", "1001");
    user->setValue("sipPassword", "sip-secret-77");
    return user;
}

// The application as a signed-out user sees it after launch: the main window with the
// sign-in screen in the root navigation, and the call manager with the sign-in screen's
// inputs.
class GlobalManagerTest : public fenwa::test::SandboxFixture {
protected:
    void SetUp() override
    {
        SandboxFixture::SetUp();
        cloud = CloudManager::sharedInstance();
        cloud->resetForTesting();

        ui::Application::shared().reset();
        ui::Screen::main().reset();
        app = std::make_shared<AppDelegate>();
        ui::Application::shared().setDelegate(app);
        window = std::make_shared<ui::Window>();
        app->setWindow(window);
        login = std::make_shared<LoginViewController>();
        nav = std::make_shared<RootNavigationViewController>();
        nav->setViewControllers({ login });
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        ASSERT_EQ(RootNavigationViewController::sharedInstance(), nav);

        manager = GlobalManager::shareManager();
        engine = manager->zrengiObj();
        manager->setServer("meet.example.org:8443");
        manager->setPort("8443");
        manager->setAccount("wangfang");
        manager->setPwd("Fenwa#2024");
        manager->setAppServerType("KSV");
        manager->setChangeMinePwdVC(false);
    }
    void TearDown() override
    {
        // The engine's answers (avatar downloads among them) end before the sandbox and
        // the process go.
        engine->settle(30);
        QNLogWrapper::flush();
        SandboxFixture::TearDown();
        window->setRootViewController(nullptr);
        ui::Application::shared().reset();
        cloud->resetForTesting();
    }

    // Lets the engine deliver what is due while the main thread waits without running its
    // queue: whatever the delivery did happened off the main thread.
    void deliverWithoutMain()
    {
        bool settled = false;
        std::thread helper([&] { settled = engine->settle(); });
        helper.join();
        ASSERT_TRUE(settled);
    }
    // The engine reports a sign-in; its bookkeeping, then its main-queue step, run.
    void signIn(const std::shared_ptr<ZRUserInfo>& user)
    {
        engine->script().onLoginSucceed(user);
        deliverWithoutMain();
        foundation::RunLoop::main().runPending();
    }

    static void storeAccount(int64_t id)
    {
        auto stored = std::make_shared<LoginInfo>();
        stored->setAccountId(id);
        stored->setAccount("earlier");
        ASSERT_TRUE(DBManager::sharedInstance()->cleanTableData<LoginInfo>());
        ASSERT_TRUE(DBManager::sharedInstance()->saveData(*stored));
    }
    void fillCaches()
    {
        auto contact = std::make_shared<Contact>();
        contact->setContactId(5);
        auto user = std::make_shared<User>();
        user->setUserId(6);
        cloud->setCacheContacts(std::vector { contact });
        cloud->setCacheUsers(std::vector { user });
    }
    static std::vector<std::shared_ptr<LoginInfo>> storedAccounts()
    {
        return DBManager::sharedInstance()->loadTableData<LoginInfo>().value_or(
            std::vector<std::shared_ptr<LoginInfo>> {});
    }
    // Whether any file under the folder holds the text.
    static bool anyFileHolds(const fs::path& folder, const std::string& text)
    {
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file())
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream content;
            content << in.rdbuf();
            if (content.str().find(text) != std::string::npos)
                return true;
        }
        return false;
    }

    std::shared_ptr<CloudManager> cloud;
    std::shared_ptr<AppDelegate> app;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> login;
    std::shared_ptr<RootNavigationViewController> nav;
    std::shared_ptr<GlobalManager> manager;
    std::shared_ptr<ZREngineObj> engine;
};

TEST(GlobalManagerCreationTest, ThreadsAskingAtOnceGetOneManagerThatIsTheEngineDelegateOnce)
{
    constexpr int kThreads = 8;
    std::atomic<int> ready { 0 };
    std::atomic<bool> go { false };
    std::vector<std::shared_ptr<GlobalManager>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            ++ready;
            while (!go.load()) { } // all start together
            seen[i] = GlobalManager::shareManager();
        });
    }
    while (ready.load() < kThreads) { }
    go = true;
    for (auto& t : threads)
        t.join();

    for (const auto& m : seen)
        EXPECT_EQ(m, seen.front());
    auto ops = seen.front()->zrengiObj()->operations();
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].name, "setAVDelegate");
    EXPECT_EQ(ops[0].args["delegate"], true);
    EXPECT_TRUE(seen.front()->isLogOff());
}

TEST_F(GlobalManagerTest, SignInStoresTheAccountOffTheMainThreadThenOpensTheDashboard)
{
    auto root = nav;
    root->setIsClickLoginBtn(true);
    root->setLastModifiedTime(1'700'000'000'000);
    engine->script().onLoginSucceed(makeUser(1001));
    deliverWithoutMain();

    // The engine thread did the bookkeeping; no screen has changed yet.
    EXPECT_FALSE(manager->isLogOff());
    EXPECT_EQ(cloud->token(), "tok-1001");
    EXPECT_FALSE(root->isClickLoginBtn());
    auto accounts = storedAccounts();
    ASSERT_EQ(accounts.size(), 1u);
    EXPECT_EQ(accounts[0]->accountId(), 1001);
    EXPECT_EQ(window->rootViewController(), nav);
    EXPECT_FALSE(app->isLogined());
    EXPECT_EQ(root->lastModifiedTime(), 1'700'000'000'000);

    // The main queue finishes the sign-in.
    foundation::RunLoop::main().runPending();
    EXPECT_TRUE(app->isLogined());
    EXPECT_EQ(root->lastModifiedTime(), 0);
    ASSERT_NE(root->dashBoard(), nullptr);
    EXPECT_EQ(window->rootViewController(), root->dashBoard());
    EXPECT_EQ(DashBoardViewController::getInstance(), root->dashBoard());

    // The engine heard, in order: the delegate at creation, then the avatar download (whose
    // end, when it has come already, hands the engine the picture); the history tab's
    // reads of the call log and a server page's read of the token change nothing and are
    // left out.
    auto ops = engine->operations();
    std::erase_if(ops, [](const ZROperation& op) { return op.name == "getCallLog" || op.name == "getUserInfo"; });
    std::vector<std::string> names;
    for (const auto& op : ops)
        names.push_back(op.name);
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 2),
        (std::vector<std::string> { "setAVDelegate", "downloadUserImage" }));
    for (size_t i = 2; i < names.size(); ++i)
        EXPECT_EQ(names[i], "setUserImage");
    EXPECT_EQ(ops[1].args["path"], (foundation::Sandbox::documents() / "user_icon.jpg").string());
}

TEST_F(GlobalManagerTest, TheStoredAccountCarriesTheSignInInputsAndNoSecretInItsColumns)
{
    struct Case {
        std::string serverType;
        std::string pcSuffix;
        std::string mobileSuffix;
    };
    for (const Case& c : { Case { "KSV", "/webapp/#/", "/mobile/#/" }, Case { "DRB", "", "" } }) {
        SCOPED_TRACE(c.serverType);
        manager->setAppServerType(c.serverType);
        signIn(makeUser(1001));

        auto accounts = storedAccounts();
        ASSERT_EQ(accounts.size(), 1u);
        const LoginInfo& info = *accounts[0];
        EXPECT_EQ(info.accountId(), 1001);
        EXPECT_TRUE(info.isLogined());
        EXPECT_EQ(info.server(), "meet.example.org:8443");
        EXPECT_EQ(info.account(), "wangfang");
        EXPECT_EQ(info.appServerType(), c.serverType);
        EXPECT_EQ(info.urlSuffixForPC(), c.pcSuffix);
        EXPECT_EQ(info.urlSuffixForMobile(), c.mobileSuffix);
        EXPECT_EQ(info.displayName(), "Wang Fang");
        EXPECT_EQ(info.callNumber(), "8001");
        EXPECT_EQ(info.token(), "tok-1001");
        EXPECT_EQ(info.sipPassword(), "sip-secret-77");
        EXPECT_EQ(info.password(), "");

        // On disk: the secret columns are empty, and the typed password is in no file of
        // the documents folder; it is the account's one keychain item.
        RawDb raw(foundation::Sandbox::documents() / "dravik_system.db");
        EXPECT_EQ(raw.rows("SELECT password, token, tempToken, sipPassword FROM LoginInfo"),
            (std::vector<std::vector<std::string>> { { "", "", "", "" } }));
        EXPECT_FALSE(anyFileHolds(foundation::Sandbox::documents(), "Fenwa#2024"));
        EXPECT_EQ(AccountPassword::load(1001), "Fenwa#2024");
    }
}

TEST_F(GlobalManagerTest, ARequiredPasswordChangeOpensTheChangeWithTheTypedPasswordInsteadOfTheDashboard)
{
    signIn(makeUser(1001, true));

    ASSERT_EQ(nav->viewControllers().size(), 2u);
    auto change = std::dynamic_pointer_cast<ChangePwdVC>(nav->viewControllers().back());
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->oldPwd(), "Fenwa#2024");
    EXPECT_EQ(window->rootViewController(), nav);
    EXPECT_EQ(RootNavigationViewController::sharedInstance()->dashBoard(), nullptr);
    EXPECT_TRUE(app->isLogined());
    // The avatar was asked for (its end may have handed the engine the picture already).
    auto names = engine->operationNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "downloadUserImage"), names.end());
}

TEST_F(GlobalManagerTest, ASignInAfterAPasswordChangeOnlyClosesTheCurrentScreen)
{
    auto change = std::make_shared<ui::ViewController>();
    nav->pushViewController(change, false);
    RootNavigationViewController::sharedInstance()->setLastModifiedTime(42);
    manager->setChangeMinePwdVC(true);
    manager->setPwd("New#Pass9");

    signIn(makeUser(1001));

    EXPECT_EQ(nav->viewControllers(), (std::vector<std::shared_ptr<ui::ViewController>> { login }));
    EXPECT_EQ(window->rootViewController(), nav);
    EXPECT_FALSE(app->isLogined());
    EXPECT_EQ(RootNavigationViewController::sharedInstance()->lastModifiedTime(), 42);
    EXPECT_EQ(engine->operationNames(), (std::vector<std::string> { "setAVDelegate" })); // no avatar download
    // The account is stored all the same, with the new password in the keychain.
    ASSERT_EQ(storedAccounts().size(), 1u);
    EXPECT_EQ(AccountPassword::load(1001), "New#Pass9");
}

TEST_F(GlobalManagerTest, TheCachesSurviveOnlyASignInAsTheAccountStoredBefore)
{
    struct Case {
        const char* name;
        int64_t storedAccount; // 0: nothing stored
        bool cachesKept;
    };
    // The preloads refill the caches from the server; a server that answers late keeps them
    // from doing so before the caches are read.
    emulator::Emulator server;
    server.start();
    foundation::TrustStore::setCAFile(server.caFile());
    // The caches are read as the sign-in leaves them: the dashboard's meetings list, which
    // reads the contacts when it loads, stays a plain screen here.
    ui::InterfaceFactory::shared().registerInitialController(
        "Dravik", [] { return std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>()); });
    for (const char* path : { "/api/rest/v2.0/contacts", "/api/rest/v2.0/users" })
        server.script("GET", path, { 200, "[]", "application/json", std::chrono::milliseconds(3000) });
    cloud->setServerAddress(server.address());
    HttpUtil::setWait(0.5);

    for (const Case& c : { Case { "first sign-in", 0, false }, Case { "same account", 1001, true },
             Case { "another account", 1002, false } }) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(pumpUntil([] { return foundation::globalPendingCount() == 0; }, 10));
        ASSERT_TRUE(DBManager::sharedInstance()->cleanTableData<LoginInfo>());
        if (c.storedAccount)
            storeAccount(c.storedAccount);
        fillCaches();

        signIn(makeUser(1001));

        EXPECT_EQ(cloud->cacheContacts().has_value(), c.cachesKept);
        EXPECT_EQ(cloud->cacheUsers().has_value(), c.cachesKept);
        auto accounts = storedAccounts();
        ASSERT_EQ(accounts.size(), 1u);
        EXPECT_EQ(accounts[0]->accountId(), 1001);
    }
    EXPECT_TRUE(pumpUntil([] { return foundation::globalPendingCount() == 0; }, 10));
    HttpUtil::setWait(5);
}

TEST_F(GlobalManagerTest, AnotherAccountsPerAccountDatabaseIsLeftForTheNewOnesFile)
{
    storeAccount(1002);
    auto contact = std::make_shared<Contact>();
    contact->setContactId(9);
    contact->setName("of account 1002");
    ASSERT_TRUE(DBManager::sharedInstance()->saveData(*contact)); // opens 1002's file

    signIn(makeUser(1001));

    auto contacts = DBManager::sharedInstance()->loadTableData<Contact>();
    ASSERT_TRUE(contacts.has_value());
    EXPECT_TRUE(contacts->empty());
    EXPECT_TRUE(fs::exists(foundation::Sandbox::documents() / "dravik_user_8_1001.db"));
}

TEST_F(GlobalManagerTest, AnAccountHeldByTheServerClientGivesWayToTheStoredRow)
{
    auto held = std::make_shared<LoginInfo>();
    held->setAccountId(1002);
    held->setToken("tok-old");
    cloud->setCurrentLoginInfo(held);
    cloud->setServerAddress("meet.example.org:8443");

    signIn(makeUser(1001));

    auto current = cloud->currentLoginInfo();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->accountId(), 1001);
    EXPECT_EQ(current->token(), "tok-1001");
    EXPECT_EQ(cloud->token(), "tok-1001");
}

TEST_F(GlobalManagerTest, TheSignInLogLineShowsTheUserWithoutAnySecret)
{
    LogCapture log;
    auto user = makeUser(1001);
    user->setValue("tempToken", "temp-tok-5");
    user->setValue("clientSecret", "shh-3");
    user->setValue("terminalProfile", { { "sipPassword", "nested-pw-4" }, { "externalSipServer", "sip.example.org" } });
    signIn(user);
    QNLogWrapper::flush();

    std::string line;
    for (const auto& l : log.lines())
        if (l.find("userInfo:") != std::string::npos)
            line = l;
    ASSERT_FALSE(line.empty()) << log.all();
    EXPECT_NE(line.find("Wang Fang"), std::string::npos);
    EXPECT_NE(line.find("sip.example.org"), std::string::npos);
    for (const char* secret : { "tok-1001", "sip-secret-77", "temp-tok-5", "shh-3", "nested-pw-4", "Fenwa#2024" })
        EXPECT_FALSE(log.contains(secret)) << secret;
}

TEST(GlobalManagerWalkTest, PropertiesBecomeADictionaryByTheWalksRules)
{
    auto inner = std::make_shared<TestRecord>(std::vector<ZRProperty> { { "state", 1, nullptr } });
    TestRecord record({
        { "name", "Lena", nullptr },
        { "count", 3, nullptr },
        { "ratio", 0.5, nullptr },
        { "on", true, nullptr },
        { "none", nullptr, nullptr },
        { "list", json::array({ 1, nullptr, json::array({ "a" }), { { "k", nullptr }, { "v", 2 } } }), nullptr },
        { "map", { { "x", json::array() }, { "y", "z" } }, nullptr },
        { "record", nullptr, inner },
    });
    EXPECT_EQ(GlobalManager::dicFromObject(record),
        json({ { "name", "Lena" }, { "count", 3 }, { "ratio", 0.5 }, { "on", true },
            { "list", json::array({ 1, json::array({ "a" }), { { "v", 2 } } }) },
            { "map", { { "x", json::array() }, { "y", "z" } } }, { "record", { { "state", 1 } } } }));

    EXPECT_EQ(GlobalManager::dicFromObject(TestRecord()), json::object());
    for (const json& notAContainer : { json("text"), json(7), json(true), json(nullptr) })
        EXPECT_TRUE(GlobalManager::arrayOrDicWithObject(notAContainer).is_null()) << notAContainer;
    EXPECT_EQ(GlobalManager::arrayOrDicWithObject(json::array({ "a", 1 })), json::array({ "a", 1 }));

    // An engine record, as the sign-in walks it.
    auto walked = GlobalManager::dicFromObject(*makeUser(1001, true));
    EXPECT_EQ(walked["userId"], 1001);
    EXPECT_EQ(walked["token"], "tok-1001");
    EXPECT_EQ(walked["passwordChangeRequired"], true);
    EXPECT_EQ(walked["displayName"], "Wang Fang");
}

TEST_F(GlobalManagerTest, InputsAndCallStateWrittenOnOneThreadAreReadSafelyOnAnother)
{
    // Sign-ins on the engine thread read the inputs while the main thread writes them, and
    // a worker writes the current call while the main thread reads it.
    constexpr int kSignIns = 20;
    auto script = engine->script();
    for (int i = 0; i < kSignIns; ++i)
        script.onLoginSucceed(makeUser(1001));
    std::atomic<bool> done { false };
    std::thread helper([&] {
        engine->settle();
        for (int i = 0; i < 200; ++i) {
            manager->setConferenID("8123" + std::to_string(i));
            manager->setIsVideo(i % 2 == 0);
            manager->setMic_muted(i);
        }
        done = true;
    });
    for (int i = 0; !done.load(); ++i) {
        manager->setServer("meet" + std::to_string(i % 7) + ".example.org");
        manager->setPwd("Fenwa#2024");
        (void)manager->isLogOff();
        (void)manager->conferenID();
        (void)manager->isVideo();
        (void)manager->mic_muted();
    }
    helper.join();
    foundation::RunLoop::main().runPending();

    EXPECT_FALSE(manager->isLogOff());
    EXPECT_EQ(storedAccounts().size(), 1u);
    EXPECT_EQ(manager->conferenID(), "8123199");
    EXPECT_TRUE(app->isLogined());
}

// The whole road: the engine signs in at the server and the call manager turns the
// server's answer into the stored account and the dashboard.
TEST_F(GlobalManagerTest, AnEngineSignInAtTheServerEndsOnTheDashboardWithTheAccountStored)
{
    emulator::Emulator server;
    server.start();
    foundation::TrustStore::setCAFile(server.caFile());
    const json answer = {
        { "token", "tok-7f3a9c51e2" },
        { "profile", { { "id", 1001 }, { "name", "wangfang" }, { "displayName", "Wang Fang" } } },
    };
    server.script("PUT", "/api/rest/v2.0/login", { 200, answer.dump() });

    manager->setServer(server.address());
    manager->setAppServerType("DRB");
    engine->avlogin("127.0.0.1", server.port(), "wangfang", engine->encryptPassword("Fenwa#2024"));
    EXPECT_TRUE(pumpUntil([&] { return app->isLogined(); }));
    EXPECT_TRUE(engine->settle());

    auto accounts = storedAccounts();
    ASSERT_EQ(accounts.size(), 1u);
    EXPECT_EQ(accounts[0]->accountId(), 1001);
    EXPECT_EQ(accounts[0]->displayName(), "Wang Fang");
    EXPECT_EQ(accounts[0]->token(), "tok-7f3a9c51e2");
    EXPECT_EQ(cloud->token(), "tok-7f3a9c51e2");
    EXPECT_EQ(AccountPassword::load(1001), "Fenwa#2024");
    // The dashboard shows; its "me" tab has since become the shared root navigation.
    EXPECT_NE(std::dynamic_pointer_cast<DashBoardViewController>(window->rootViewController()), nullptr);
    auto names = engine->operationNames();
    // The avatar's download ends with the picture handed to the engine. (The scripted token
    // is no session of the server's, so the dashboard's own requests may be refused with
    // 1010 and sign in again after these.)
    const std::vector<std::string> signIn { "setAVDelegate", "encryptPassword", "avlogin", "downloadUserImage",
        "setUserImage" };
    ASSERT_GE(names.size(), signIn.size());
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + signIn.size()), signIn);

    foundation::TrustStore::setCAFile("");
    server.stop();
}

} // namespace
