/*
 * Tests how the application bundle finds its texts, Info.plist values and resource files, and how
 * it picks a language. Some tests read the project's own resources; others write a small folder
 * into the sandbox and point the bundle at it. The string-table parser is also fed directly, with
 * good, UTF-16 and broken input. All of them work on the one process-wide bundle, so the resource
 * path is cleared after each test.
 */
#include "support/LogCapture.h"
#include "support/SandboxFixture.h"

#include "platform/foundation/StringsTable.h"

#include <cstdlib>

using namespace foundation;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

class BundleTest : public fenwa::test::SandboxFixture {
protected:
    Bundle& bundle = Bundle::main();

    void TearDown() override
    {
        // An empty path means the default folder again, so later tests do not look into this
        // test's sandbox.
        bundle.setResourcePath({});
        SandboxFixture::TearDown();
    }

    // A resources folder of the test's own.
    fs::path makeResources(const std::map<std::string, std::string>& files)
    {
        // Keys are paths relative to the folder and may name subfolders, which are created first.
        // The bundle is switched over once all files are written, so it cannot meet a half-filled
        // folder.
        const fs::path root = sandboxRoot / "resources";
        for (const auto& [name, content] : files) {
            FileManager::makeFolder((root / name).parent_path());
            EXPECT_TRUE(FileManager::writeAtomically(root / name, content));
        }
        bundle.setResourcePath(root);
        return root;
    }
};

TEST_F(BundleTest, AStringTableAnswersItsTextAndTheKeyWhenItHasNoEntry)
{
    bundle.setPreferredLanguages({ "en" });
    EXPECT_EQ(bundle.localizedString("alert.button.ok"), "OK");
    EXPECT_EQ(bundle.localizedString("no.such.key"), "no.such.key");
    bundle.setPreferredLanguages({ "zh-Hans" });
    EXPECT_EQ(bundle.localizedString("alert.button.ok"), "确定");
    EXPECT_EQ(bundle.localizedString("no.such.key"), "no.such.key");
    // A table that does not exist is treated like a missing entry: the key comes back.
    EXPECT_EQ(bundle.localizedString("alert.button.ok", "NoSuchTable"), "alert.button.ok");
}

TEST_F(BundleTest, TheFirstPreferredLanguageWithATableServesElseTheDevelopmentRegion)
{
    struct Case {
        std::vector<std::string> languages;
        const char* text;
    };
    // A regional tag is served by its shorter table, zh-Hans-CN by zh-Hans and en-GB by en. French
    // has no table and is passed over; alone it falls back to the development region's English.
    // The tag with a path in it is passed over too, so en answers.
    const Case cases[] = {
        { { "fr", "zh-Hans-CN", "en" }, "确定" },
        { { "zh-Hans-CN" }, "确定" },
        { { "en-GB", "zh-Hans" }, "OK" },
        { { "fr" }, "OK" },
        { { "../zh-Hans", "en" }, "OK" },
    };
    for (const auto& c : cases) {
        bundle.setPreferredLanguages(c.languages);
        EXPECT_EQ(bundle.localizedString("alert.button.ok"), c.text) << c.languages[0];
    }
}

TEST_F(BundleTest, StringTablesReadThePlatformSyntax)
{
    const std::string text = "/* block\n comment */\n"
                             "// line comment\n"
                             "\"plain\" = \"Plain\";\n"
                             "\"escapes\" = \"a\\\"b\\\\c\\nd\\te\";\n"
                             "\"unicode\" = \"\\U4F1A\\u8BAE \\uD83D\\uDE00\";\n"
                             "  \"spaced\"   =\n  \"中文 text\"  ;\n"
                             "bare_key = bare.value;\n"
                             "\"alone\";\n"
                             "\"plain\" = \"Later wins\";\n";
    StringsTable table = StringsTable::parse(text);
    EXPECT_EQ(table.error, "");
    EXPECT_EQ(table.entries,
        (std::unordered_map<std::string, std::string> { { "plain", "Later wins" }, { "escapes", "a\"b\\c\nd\te" },
            { "unicode", "会议 😀" }, { "spaced", "中文 text" }, { "bare_key", "bare.value" }, { "alone", "alone" } }));
}

TEST_F(BundleTest, StringTablesInUtf16WithAByteOrderMarkAreRead)
{
    // Writes the byte order mark and then each 16-bit unit in the same order: 确 is U+786E, so 78
    // 6E in big-endian and 6E 78 in little-endian.
    auto utf16 = [](const std::u16string& s, bool big) {
        std::string out = big ? "\xFE\xFF" : "\xFF\xFE";
        for (char16_t c : s) {
            char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
            out += big ? hi : lo;
            out += big ? lo : hi;
        }
        return out;
    };
    const std::u16string text = u"\"alert.button.ok\" = \"确定\"; \"emoji\" = \"😀\";";
    for (bool big : { false, true }) {
        StringsTable table = StringsTable::parse(utf16(text, big));
        EXPECT_EQ(table.error, "");
        EXPECT_EQ(table.entries["alert.button.ok"], "确定");
        EXPECT_EQ(table.entries["emoji"], "😀");
    }
    // An unpaired surrogate reads as U+FFFD; an odd last byte is dropped.
    const std::u16string lone = std::u16string(u"\"lone\" = \"a") + char16_t(0xD800) + u"b\";";
    for (bool big : { false, true }) {
        // The added x is one byte where a unit needs two, so the length becomes odd.
        StringsTable table = StringsTable::parse(utf16(lone, big) + "x");
        EXPECT_EQ(table.error, "");
        EXPECT_EQ(table.entries["lone"], "a\uFFFDb");
    }
    // The UTF-8 mark must not become part of the first key, or looking up k would find nothing.
    StringsTable withUtf8Mark = StringsTable::parse("\xEF\xBB\xBF\"k\" = \"v\";");
    EXPECT_EQ(withUtf8Mark.entries["k"], "v");
}

TEST_F(BundleTest, ABrokenStringTableKeepsItsEarlierEntriesAndSaysWhereItBroke)
{
    struct Case {
        const char* text;
        const char* error;
    };
    // In each case a is complete before the error and b never is, even where only the last
    // semicolon is absent. The line is the one where reading stopped, so a blank line in between
    // moves it to 3.
    const Case cases[] = {
        { "\"a\" = \"A\";\n\"b\" \"B\";", "line 2: expected '=' after the key" },
        { "\"a\" = \"A\";\n\n\"b\" = \"B\"", "line 3: expected ';' after the value" },
        { "\"a\" = \"A\";\n\"b\" = \"unterminated", "line 2: unterminated quoted text" },
        { "\"a\" = \"A\"; /* open", "line 1: unterminated comment" },
        { "\"a\" = \"A\"; \"b\" = \"\\u12\";", "line 1: bad \\u escape" },
        { "\"a\" = \"A\"; = \"B\";", "line 1: expected a quoted text" },
    };
    for (const auto& c : cases) {
        StringsTable table = StringsTable::parse(c.text);
        EXPECT_EQ(table.error, c.error) << c.text;
        EXPECT_EQ(table.entries["a"], "A") << c.text;
        // Counted instead of read with [], which would add the key to the map.
        EXPECT_EQ(table.entries.count("b"), 0u) << c.text;
    }

    // The same broken table once more, this time through the bundle: a is served, b falls back to
    // its key and the parser's message reaches the log.
    makeResources({ { "Info.plist", "<plist><dict/></plist>" }, { "en.lproj/Localizable.strings", cases[0].text } });
    bundle.setPreferredLanguages({ "en" });
    // Capturing starts before the first lookup, because that is when the table is read and the
    // error logged.
    fenwa::test::LogCapture log;
    EXPECT_EQ(bundle.localizedString("a"), "A");
    EXPECT_EQ(bundle.localizedString("b"), "b");
    EXPECT_TRUE(log.contains("line 2: expected '='"));
}

TEST_F(BundleTest, InfoValuesComeFromTheInfoPlistWithOverridesWinning)
{
    EXPECT_EQ(bundle.infoString("CFBundleDisplayName"), "Fenwa");
    EXPECT_FALSE(bundle.infoString("CFBundleVersion").empty());
    EXPECT_TRUE(bundle.infoValue("NoSuchKey").is_null());
    EXPECT_EQ(bundle.infoString("NoSuchKey"), "");

    // An override wins over the file and may add keys the file lacks. Values keep their JSON type,
    // so Port is the number 443 while infoString gives it as text.
    bundle.setInfoOverrides({ { "CFBundleDisplayName", "Other" }, { "Port", 443 } });
    EXPECT_EQ(bundle.infoString("CFBundleDisplayName"), "Other");
    EXPECT_EQ(bundle.infoValue("Port"), 443);
    EXPECT_EQ(bundle.infoString("Port"), "443");
}

TEST_F(BundleTest, ADamagedInfoPlistIsReportedAndAnswersNothing)
{
    makeResources({ { "Info.plist", "not a plist" } });
    fenwa::test::LogCapture log;
    // A file that cannot be read as a dictionary gives null, the same as a missing key; only the
    // log tells the two apart.
    EXPECT_TRUE(bundle.infoValue("CFBundleDisplayName").is_null());
    EXPECT_TRUE(log.contains("is not a property-list dictionary"));
}

TEST_F(BundleTest, ResourcesAreFoundByNameAndTypeInsideTheFolderOnly)
{
    // licenseServer.html exists in two language folders, so the answer depends on the preferred
    // language set next.
    const fs::path root = makeResources(
        { { "Info.plist", "<plist><dict/></plist>" }, { "rootca.pem", "pem" }, { "images/wrong_tip.png", "png" },
            { "zh-Hans.lproj/licenseServer.html", "zh" }, { "en.lproj/licenseServer.html", "en" } });
    bundle.setPreferredLanguages({ "zh-Hans" });
    EXPECT_EQ(bundle.pathForResource("rootca", "pem"), root / "rootca.pem");
    EXPECT_EQ(bundle.pathForResource("rootca.pem", ""), root / "rootca.pem");
    // The caller does not name the images subfolder; a bare name is enough to find the file there.
    EXPECT_EQ(bundle.pathForResource("wrong_tip", "png"), root / "images" / "wrong_tip.png");
    EXPECT_EQ(bundle.pathForResource("licenseServer", "html"), root / "zh-Hans.lproj" / "licenseServer.html");
    EXPECT_EQ(bundle.pathForResource("ringtone", "wav"), std::nullopt);
    EXPECT_EQ(bundle.pathForResource("../Keychain/keychain", "db"), std::nullopt);
    // root/rootca.pem does exist, so the empty answer shows that an absolute path is refused and
    // not just that nothing was found.
    EXPECT_EQ(bundle.pathForResource(root / "rootca", "pem"), std::nullopt);
    EXPECT_EQ(bundle.pathForResource("", ""), std::nullopt);
}

TEST_F(BundleTest, TheResourcesFolderComesFromTheEnvironment)
{
    ::setenv("FENWA_RESOURCES", sandboxRoot.c_str(), 1);
    // The path is cleared again after each change of the variable, so the next answer is worked
    // out from the environment as it then stands.
    bundle.setResourcePath({});
    EXPECT_EQ(bundle.resourcePath(), sandboxRoot);
    ::unsetenv("FENWA_RESOURCES");
    bundle.setResourcePath({});
    EXPECT_EQ(bundle.resourcePath(), fs::path(FENWA_SOURCE_DIR) / "resources");
}

TEST_F(BundleTest, PreferredLanguagesDefaultToTheLocaleOfTheEnvironment)
{
    struct Case {
        const char* language; // LANGUAGE
        const char* lang; // LANG
        std::vector<std::string> expected;
    };
    // Encoding and modifier are cut off, and for Chinese the region picks the script: CN gives
    // zh-Hans, TW gives zh-Hant. LANGUAGE is a colon-separated list placed ahead of LANG, so
    // fr:zh_CN with de_DE gives fr, zh-Hans, de. The C locale, or none, gives en.
    const Case cases[] = {
        { nullptr, "zh_CN.UTF-8", { "zh-Hans" } }, { nullptr, "zh_TW.UTF-8", { "zh-Hant" } },
        { nullptr, "en_US.UTF-8", { "en" } }, { nullptr, "fr_FR@euro", { "fr" } }, { nullptr, "C.UTF-8", { "en" } },
        { nullptr, nullptr, { "en" } }, { "fr:zh_CN", "de_DE.UTF-8", { "fr", "zh-Hans", "de" } },
        { "fr", "C", { "en" } }, // LANGUAGE counts only with a chosen locale
    };
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    // LC_ALL and LC_MESSAGES take precedence over LANG and were removed above, so the machine's
    // own settings cannot decide the result.
    for (const auto& c : cases) {
        c.language ? ::setenv("LANGUAGE", c.language, 1) : ::unsetenv("LANGUAGE");
        c.lang ? ::setenv("LANG", c.lang, 1) : ::unsetenv("LANG");
        // Drops a list set earlier, so that the languages are taken from the variables just
        // changed.
        bundle.resetPreferredLanguages();
        EXPECT_EQ(bundle.preferredLanguages(), c.expected) << (c.lang ? c.lang : "(none)");
    }
    // A list set by hand replaces the one from the environment and keeps its order.
    bundle.setPreferredLanguages({ "zh-Hans", "en" });
    EXPECT_EQ(bundle.preferredLanguages(), (std::vector<std::string> { "zh-Hans", "en" }));
}

} // namespace
