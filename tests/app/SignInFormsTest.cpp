/*
 * Checks the helpers behind the visitor, server, about and speed screens with plain values, then
 * drives the about screen's version check in a shown view. The helper tests call functions
 * directly, so what they compare are returned strings, rows and numbers. Configuration enters
 * through Bundle overrides, which have to be in place before the code that reads them runs. The
 * version tests hand a ready reply to handleVersionReply, pump the shell and only then search the
 * view tree for text.
 */
#include "support/SandboxFixture.h"

#include "app/settings/AboutFenwaVC.h"
#include "app/signin/LoginSetServerVC.h"
#include "app/signin/LoginVisitorsVC.h"

namespace {

using SignInFormsTest = fenwa::test::SandboxFixture;

TEST_F(SignInFormsTest, VisitorAddressCompletesABareServerWord)
{
    // The server is trimmed first and completed second, and the password is trimmed before the
    // address is built. "meet" gains the suffix and becomes meet.corp.example, while an IP address
    // or a dotted name stays as it is. A password of spaces trims to nothing, so the address has
    // no "*" part.
    foundation::Bundle::main().setInfoOverrides({ { LoginSetServerVC::kDomainSuffixKey, "corp.example" } });
    const struct {
        std::string server, number, password, expected;
    } cases[] = {
        { "meet", "8001", "", "8001@meet.corp.example" },
        { "meet", "8001", "1234", "8001*1234@meet.corp.example" },
        { "192.168.1.20", "8001", "1234", "8001*1234@192.168.1.20" },
        { "  video.example.org ", "8001", "   ", "8001@video.example.org" },
    };
    for (const auto& c : cases) {
        const std::string server = LoginSetServerVC::completedServer(LoginSetServerVC::trimmed(c.server));
        EXPECT_EQ(LoginVisitorsVC::conferenceAddress(c.number, LoginSetServerVC::trimmed(c.password), server), c.expected);
    }
}

TEST_F(SignInFormsTest, VisitorChecksNameTheFirstMissingField)
{
    // The checks run in the order server, number, name, so with all three empty only the server is
    // reported.
    EXPECT_EQ(LoginVisitorsVC::missingFieldMessage("", "", ""), "login.note.writeServerAddress");
    EXPECT_EQ(LoginVisitorsVC::missingFieldMessage("s", "", ""), "login.note.writeConfNum");
    EXPECT_EQ(LoginVisitorsVC::missingFieldMessage("s", "1", ""), "login.note.writeName");
    EXPECT_EQ(LoginVisitorsVC::missingFieldMessage("s", "1", "n"), std::nullopt);
    EXPECT_TRUE(LoginVisitorsVC::canJoin("s", "1", "n"));
    // White space counts as missing here, just like an empty string.
    EXPECT_FALSE(LoginVisitorsVC::canJoin("s", "1", "   "));
    EXPECT_FALSE(LoginVisitorsVC::canJoin(" ", "1", "n"));
}

TEST_F(SignInFormsTest, VisitorDefaultServerReadsEscapedSlashes)
{
    EXPECT_EQ(LoginVisitorsVC::defaultServer(), "");
    // The C++ literal holds one backslash before the slash, and defaultServer gives back the bare
    // slash.
    foundation::Bundle::main().setInfoOverrides({ { "Register_Server", "meet.example.org\\/join" } });
    EXPECT_EQ(LoginVisitorsVC::defaultServer(), "meet.example.org/join");
}

TEST(VersionComparison, ServerVersionAgainstLocalBuild)
{
    // Components compare as numbers, so 2.1.10 beats 2.1.9 because 10 > 9, where a text comparison
    // would say the opposite. A longer version wins even if the extra component is zero: 2.1
    // against 2.1.0 gives -1. Letters carry no weight, as 1.2b equals 1.2a and 1.x equals 1.0, and
    // a missing version sorts below a present one.
    const struct {
        std::optional<std::string> a, b;
        int expected;
    } cases[] = {
        { "2.1.10", "2.1.9", 1 },
        { "2.1", "2.1.0", -1 },
        { "2.1.0", "2.1", 1 },
        { "3", "2.9.9", 1 },
        { "1.2.3", "1.2.3", 0 },
        { "1.2b", "1.2a", 0 },
        { "1.x", "1.0", 0 },
        { "1.10", "1.9", 1 },
        { std::nullopt, std::nullopt, 0 },
        { std::nullopt, "1", -1 },
        { "1", std::nullopt, 1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(AboutFenwaVC::compareVersion(c.a, c.b), c.expected) << c.a.value_or("nil") << " vs " << c.b.value_or("nil");
}

TEST(AboutRows, AgreementOnlyForNoAndVersionCheckOnlyWithAServer)
{
    using Row = AboutFenwaVC::Row;
    // The agreement row needs the exact value "NO"; an empty setting leaves it out just as "YES"
    // does.
    EXPECT_EQ(AboutFenwaVC::rows("", "meet.example.org"), std::vector<Row> { Row::VersionCheck });
    EXPECT_EQ(AboutFenwaVC::rows("YES", "meet.example.org"), std::vector<Row> { Row::VersionCheck });
    EXPECT_EQ(AboutFenwaVC::rows("NO", ""), std::vector<Row> { Row::Agreement });
    // The outer parentheses keep the preprocessor from splitting the macro argument at the comma
    // inside the braces.
    EXPECT_EQ(AboutFenwaVC::rows("NO", "m"), (std::vector<Row> { Row::Agreement, Row::VersionCheck }));
    EXPECT_TRUE(AboutFenwaVC::rows("YES", "").empty());
}

} // namespace

#include "app/settings/SpeedSettingVC.h"
#include "components/PublicUtil.h"
#include "platform/foundation/UserDefaults.h"

namespace {

TEST_F(SignInFormsTest, RateOverviewShowsEachStoredRateOrTheDefault)
{
    // With nothing stored both rows fall back to 2048. Storing only the cellular rate must then
    // change index 1 and leave index 0 at the default.
    EXPECT_EQ(SpeedSettingVC::storedRates(), (std::vector<std::string> { "2048", "2048" }));
    foundation::UserDefaults::standard().setString(SpeedSettingVC::kCellularKey, "512");
    const auto rates = SpeedSettingVC::storedRates();
    EXPECT_EQ(SpeedSettingVC::rowName(0) + " " + SpeedSettingVC::detailText(rates[0]), "WiFi 2048 Kbps");
    EXPECT_EQ(SpeedSettingVC::rowName(1) + " " + SpeedSettingVC::detailText(rates[1]), "3G/4G 512 Kbps");
}

} // namespace

#include "app/ShellScreenFixture.h"
#include "platform/ui/AlertView.h"

namespace {

class VersionCheckTest : public fenwa::test::ShellScreenFixture {
protected:
    static std::vector<std::shared_ptr<ui::AlertView>> alerts()
    {
        return uitest::findAllByClass<ui::AlertView>();
    }
};

TEST_F(VersionCheckTest, ANewerServerVersionIsOfferedAndAnOlderOneGivesTheNotice)
{
    // 2.1.9 against 2.1.10 also proves that the screen compares numerically, since as text the
    // server's version would look older.
    foundation::Bundle::main().setInfoOverrides({ { "CFBundleVersion", "2.1.9" } });
    auto about = std::make_shared<AboutFenwaVC>();
    show(about);
    about->handleVersionReply({ { "version", "2.1.10" }, { "description", "Faster joins" },
                                  { "downloadUrl", "https://example.org/fenwa.ipa" }, { "publishTime", 0 } },
        200);
    uitest::pump();
    EXPECT_TRUE(uitest::find([](const ui::View& v) {
        return v.visibleText().find("【新版本号】 2.1.10") != std::string::npos;
    }));
    EXPECT_FALSE(uitest::findByText(AboutFenwaVC::kLatestTitle));

    // The server's 2.1 ranks below the local 2.1.0 because it has fewer components, so the notice
    // appears instead of an offer.
    foundation::Bundle::main().setInfoOverrides({ { "CFBundleVersion", "2.1.0" } });
    auto again = std::make_shared<AboutFenwaVC>();
    show(again);
    again->handleVersionReply({ { "version", "2.1" } }, 200);
    uitest::pump();
    EXPECT_TRUE(uitest::findByText(AboutFenwaVC::kLatestTitle));
    // The notice leaves by itself; 2.5 s is enough for it to be gone without a tap.
    advance(2.5);
    uitest::pump();
    EXPECT_FALSE(uitest::findByText(AboutFenwaVC::kLatestTitle));
}

TEST_F(VersionCheckTest, AFailedOrNullAnswerShowsNothing)
{
    auto about = std::make_shared<AboutFenwaVC>();
    show(about);
    // Status 500 rules out the first reply although its body names a version, and the second has
    // status 200 but a null version. Neither may be taken for "already the latest".
    about->handleVersionReply({ { "version", "9.9" } }, 500);
    about->handleVersionReply({ { "version", nullptr } }, 200);
    uitest::pump();
    EXPECT_FALSE(uitest::findByText(AboutFenwaVC::kLatestTitle));
}

} // namespace
