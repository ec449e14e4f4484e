/*
 * Drives the visitor join screen, from its prefilled fields to a connected call against a local
 * emulator. A join appears in the engine's log as an anonymous registrar setup followed by a dial
 * to the completed address, and most checks read those two operations. Device name and bundle
 * settings are put in place before the screen opens, since it takes its first texts and colours
 * from them. The last test goes on through the connecting and video windows, then hangs up before
 * the server stops.
 */
#include "app/ShellScreenFixture.h"

#include "app/signin/LoginSetServerVC.h"
#include "app/signin/LoginVisitorsVC.h"
#include "components/ColorHex.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "server/Emulator.h"

#include <regex>
#include <set>

namespace {

class VisitorJoinTest : public fenwa::test::ShellScreenFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up first; the overrides below then apply to the environment it
        // has prepared.
        ShellScreenFixture::SetUp();
        foundation::Bundle::main().setInfoOverrides({ { LoginSetServerVC::kDomainSuffixKey, "corp.example" } });
        foundation::Device::current().setName("Lena's phone");
    }
    std::shared_ptr<LoginVisitorsVC> open()
    {
        auto screen = std::make_shared<LoginVisitorsVC>();
        show(screen);
        return screen;
    }
    static void fill(LoginVisitorsVC& screen, const std::string& server, const std::string& number,
        const std::string& name, const std::string& password)
    {
        screen.serverTF()->setText(server);
        screen.confNumTF()->setText(number);
        screen.confNameTF()->setText(name);
        screen.confPwdTF()->setText(password);
        // As the fields' editing events would.
        screen.textContentChanged();
    }
    // Picks the two operations a join is made of and keeps their order. The log is cumulative, so
    // a test that joins repeatedly has to clear it or allow for earlier entries.
    static std::vector<ZROperation> sent()
    {
        std::vector<ZROperation> out;
        for (auto& op : engine()->operations())
            if (op.name == "registerSIPServer" || op.name == "dialOut")
                out.push_back(op);
        return out;
    }
};

TEST_F(VisitorJoinTest, OpensWithTheDeviceNameAndTheConfiguredServer)
{
    // The server text is written with an escaped slash, as in the configuration, and must show in
    // the field as a plain one.
    foundation::Bundle::main().setInfoOverrides(
        { { "Register_Server", "meet.example.org\\/visit" }, { "ButtonDefalutColor", "F04848" } });
    auto screen = open();
    EXPECT_EQ(screen->confNameTF()->text(), "Lena's phone");
    EXPECT_EQ(screen->serverTF()->text(), "meet.example.org/visit");
    EXPECT_EQ(screen->confNumTF()->keyboardType(), ui::KeyboardType::NumberPad);
    EXPECT_EQ(screen->serverTF()->keyboardType(), ui::KeyboardType::URL);
    EXPECT_EQ(screen->joinBtn()->backgroundColor(), ColorHex::colorWithHexString("F04848"));
    // No number yet.
    EXPECT_FALSE(screen->joinBtn()->isEnabled());
    EXPECT_DOUBLE_EQ(screen->joinBtn()->alpha(), 0.5);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    auto* swipe = navigation->interactivePopGestureRecognizer();
    ASSERT_TRUE(swipe);
    EXPECT_TRUE(swipe->isEnabled());
    // The screen takes over the swipe's delegate along with hiding the bar. The cast yields the
    // address of that base part of the object, which is what the recognizer holds.
    EXPECT_EQ(swipe->delegate(), static_cast<ui::GestureRecognizerDelegate*>(screen.get()));
}

TEST_F(VisitorJoinTest, TheJoinButtonFollowsServerNumberAndName)
{
    foundation::Device::current().setName("!");
    auto screen = open();
    // A lone punctuation mark is not a name to show others.
    EXPECT_EQ(screen->confNameTF()->text(), "Iphone");
    ASSERT_TRUE(uitest::type(*screen->serverTF(), "meet"));
    ASSERT_TRUE(uitest::type(*screen->confNumTF(), "8001"));
    EXPECT_TRUE(screen->joinBtn()->isEnabled());
    EXPECT_DOUBLE_EQ(screen->joinBtn()->alpha(), 1.0);
    ASSERT_TRUE(uitest::tap(*screen->confNameTF()));
    // "Iphone" has six letters, so this empties the name exactly, and the button must rest again
    // although server and number are still filled in.
    uitest::deleteBackward(6);
    EXPECT_FALSE(screen->joinBtn()->isEnabled());
    EXPECT_DOUBLE_EQ(screen->joinBtn()->alpha(), 0.5);
    ASSERT_TRUE(uitest::type("   "));
    EXPECT_FALSE(screen->joinBtn()->isEnabled());
    // The password plays no part.
    ASSERT_TRUE(uitest::type(*screen->confPwdTF(), "99"));
    EXPECT_FALSE(screen->joinBtn()->isEnabled());
}

TEST_F(VisitorJoinTest, AMissingFieldIsNamedForThreeSecondsAndNothingIsSent)
{
    // Each row fills one more field than the row before, so the message moves from server to
    // number to name. A tab counts as blank too.
    const struct {
        std::string server, number, name, message;
    } cases[] = {
        { " ", "", "", "Enter the server address." },
        { "meet", " \t", "", "Enter the meeting number." },
        { "meet", "8001", "  ", "Enter your name." },
    };
    for (const auto& c : cases) {
        auto screen = open();
        fill(*screen, c.server, c.number, c.name, "");
        // Called directly because the button is disabled while a field is missing.
        screen->joinMeeting();
        uitest::pump();
        EXPECT_TRUE(screen->HUD()->isShowing()) << c.message;
        EXPECT_EQ(screen->HUD()->detailsLabelText(), c.message);
        // At 2.9 s the message still stands; at 3.4 s in total it has gone.
        uitest::advance(2.9);
        EXPECT_TRUE(screen->HUD()->isShowing());
        uitest::advance(0.5);
        EXPECT_FALSE(screen->HUD()->isShowing()) << c.message;
        EXPECT_TRUE(sent().empty()) << c.message;
    }
}

TEST_F(VisitorJoinTest, TheJoinRegistersAnonymouslyAndCallsTheCompletedAddress)
{
    const struct {
        std::string server, password, address;
    } cases[] = {
        { " meet ", "", "8001@meet.corp.example" },
        { "meet", "  ", "8001@meet.corp.example" },
        { "10.0.0.5:5061", "4321", "8001*4321@10.0.0.5:5061" },
    };
    for (const auto& c : cases) {
        // sent() reads the whole log, so without this the second row would find four operations
        // instead of two.
        engine()->clearOperations();
        auto screen = open();
        fill(*screen, c.server, " 8001 ", " Guest ", c.password);
        screen->joinMeeting();
        const auto ops = sent();
        ASSERT_EQ(ops.size(), 2u) << c.address;
        EXPECT_EQ(ops[0].name, "registerSIPServer");
        // The registration names no server and no password, which makes it anonymous; the
        // meeting's server appears only in the dialled address.
        EXPECT_EQ(ops[0].args["server"], "");
        EXPECT_EQ(ops[0].args["displayName"], "Guest");
        EXPECT_EQ(ops[0].args["password"], "");
        EXPECT_EQ(ops[0].args["protocol"], "tls");
        EXPECT_EQ(ops[1].name, "dialOut");
        EXPECT_EQ(ops[1].args["number"], c.address);
        EXPECT_EQ(ops[1].args["video"], true);
    }
}

TEST_F(VisitorJoinTest, EveryJoinUsesAFreshVisitorName)
{
    auto screen = open();
    fill(*screen, "meet", "8001", "Guest", "");
    screen->joinMeeting();
    // The second join follows on the same screen with unchanged fields, so a differing user name
    // can only come from the join itself.
    screen->joinMeeting();
    std::set<std::string> names;
    const std::regex uuid("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");
    for (const auto& op : sent())
        if (op.name == "registerSIPServer") {
            const std::string name = op.args["username"];
            EXPECT_TRUE(std::regex_match(name, uuid)) << name;
            names.insert(name);
        }
    // The set drops duplicates: two entries mean two registrations with two different names.
    EXPECT_EQ(names.size(), 2u);
    // The screen stays as it was, ready for another tap.
    EXPECT_TRUE(screen->joinBtn()->isEnabled());
    EXPECT_TRUE(isOnTop(screen.get()));
}

TEST_F(VisitorJoinTest, AVisitorJoinReachesTheCallOfTheServerWithoutAskingIt)
{
    emulator::Emulator server;
    server.start();
    auto screen = open();
    fill(*screen, server.address(), "8001", "Guest", "99");
    ASSERT_TRUE(uitest::tap(*screen->joinBtn()));
    auto manager = GlobalManager::shareManager();
    EXPECT_TRUE(manager->isVistorMeeting());
    // The connecting window appears in the course of the call, so the test waits for it instead of
    // checking straight after the tap.
    ASSERT_TRUE(uitest::pumpUntil([&] { return !manager->connectWindow()->isHidden(); }));
    // Connected: the connecting window goes and the video call shows.
    uitest::advance(1.0);
    ASSERT_TRUE(uitest::pumpUntil([&] { return manager->connectWindow()->isHidden(); }));
    EXPECT_FALSE(manager->videoWindow()->isHidden());
    // The call connected without a single request to the server's REST side: a visitor needs no
    // sign-in or capability query.
    EXPECT_TRUE(server.requests().empty());
    manager->zrengiObj()->hangUp();
    // Waiting for the video window to hide lets the call finish before the server it runs on is
    // stopped.
    uitest::pumpUntil([&] { return manager->videoWindow()->isHidden(); });
    server.stop();
}

} // namespace
