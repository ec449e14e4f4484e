/*
 * Tests the key-value store against the JSON file behind it. Values go in through the one shared
 * store object, and the checks then parse the file afresh or ask the store again after reset() or
 * reload() has made it read from disk, as a new launch would. Other tests interrupt writes, plant
 * damaged files and write from several threads, to show which values survive.
 */
#include "support/LogCapture.h"
#include "support/SandboxFixture.h"

#include <atomic>
#include <thread>

using namespace foundation;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

class UserDefaultsTest : public fenwa::test::SandboxFixture {
protected:
    UserDefaults& defaults = UserDefaults::standard();

    // A missing file is parsed as the text "null", and text that does not parse gives a discarded
    // value instead of an exception, so the comparison fails without aborting the test.
    json onDisk() { return json::parse(FileManager::read(defaults.filePath()).value_or("null"), nullptr, false); }
    std::vector<fs::path> keptAside()
    {
        std::vector<fs::path> out;
        for (const auto& entry : fs::directory_iterator(Sandbox::preferences()))
            if (entry.path().filename().string().find(".corrupt-") != std::string::npos)
                out.push_back(entry.path());
        return out;
    }
};

TEST_F(UserDefaultsTest, TypedValuesAreWrittenToTheFileOnEveryChange)
{
    defaults.setString("device_token", "ab12");
    defaults.setInteger("call_rate", 2048);
    defaults.setBool("encryption", true);
    defaults.setDouble("volume", 0.5);
    defaults.set("pens", json::array({ "red", "blue" }));
    defaults.set("server", json { { "host", "h" }, { "port", 443 } });

    EXPECT_EQ(defaults.filePath(), Sandbox::preferences() / "UserDefaults.json");
    EXPECT_EQ(onDisk(),
        (json { { "device_token", "ab12" }, { "call_rate", 2048 }, { "encryption", true }, { "volume", 0.5 },
            { "pens", { "red", "blue" } }, { "server", { { "host", "h" }, { "port", 443 } } } }));

    defaults.remove("device_token");
    // Storing null has to act as a removal: a key kept with a null value would still be found by
    // contains().
    defaults.set("call_rate", nullptr);
    EXPECT_FALSE(onDisk().contains("device_token"));
    EXPECT_FALSE(onDisk().contains("call_rate"));

    defaults.reset(); // as a new launch: read back from the file
    EXPECT_TRUE(defaults.boolean("encryption"));
    EXPECT_EQ(defaults.real("volume"), 0.5);
    EXPECT_EQ(defaults.array("pens"), json::array({ "red", "blue" }));
    EXPECT_EQ(defaults.dictionary("server")["port"], 443);
    EXPECT_FALSE(defaults.contains("device_token"));
}

TEST_F(UserDefaultsTest, ReadersConvertBetweenTextsNumbersAndBooleans)
{
    struct Case {
        json stored;
        std::optional<std::string> text;
        int64_t integer;
        bool boolean;
    };
    // Integers are read from the leading digits, so "  42abc" gives 42 and "YES" gives 0, yet both
    // are true as booleans. 2.75 is cut to 2, and true reads as the text "1". An array converts to
    // nothing. All cases share one key, so each must fully replace the one before.
    const Case cases[] = {
        { "YES", "YES", 0, true },
        { "NO", "NO", 0, false },
        { "true", "true", 0, true },
        { "  42abc", "  42abc", 42, true },
        { "0", "0", 0, false },
        { "", "", 0, false },
        { 7, "7", 7, true },
        { 0, "0", 0, false },
        { 2.75, "2.75", 2, true },
        { true, "1", 1, true },
        { json::array({ 1 }), std::nullopt, 0, false },
        { nullptr, std::nullopt, 0, false },
    };
    for (const auto& c : cases) {
        defaults.set("k", c.stored);
        EXPECT_EQ(defaults.string("k"), c.text) << c.stored;
        EXPECT_EQ(defaults.integer("k"), c.integer) << c.stored;
        EXPECT_EQ(defaults.boolean("k"), c.boolean) << c.stored;
    }
    defaults.setString("k", "x");
    EXPECT_TRUE(defaults.array("k").is_null());
    EXPECT_TRUE(defaults.dictionary("k").is_null());
}

TEST_F(UserDefaultsTest, ACrashBetweenWriteAndRenameKeepsWhatWasStored)
{
    defaults.setString("device_token", "first");
    defaults.setBool("encryption", true);

    fenwa::test::LogCapture log;
    // The switch is static and affects later writes too, so it has to be off again before "third"
    // is stored below.
    FileManager::setStopBeforeRenameForTesting(true); // the process "dies" before each rename
    defaults.setString("device_token", "second");
    defaults.remove("encryption");
    FileManager::setStopBeforeRenameForTesting(false);
    EXPECT_EQ(defaults.string("device_token"), "second"); // only in memory

    // Reading the file again drops both changes held in memory. The old file is whole, so nothing
    // may be set aside as corrupt.
    defaults.reload(); // the next launch
    EXPECT_EQ(defaults.string("device_token"), "first");
    EXPECT_TRUE(defaults.boolean("encryption"));
    EXPECT_TRUE(keptAside().empty());
    EXPECT_TRUE(log.contains("was not written"));

    defaults.setString("device_token", "third"); // the leftover temporary file is no obstacle
    defaults.reload();
    EXPECT_EQ(defaults.string("device_token"), "third");
}

TEST_F(UserDefaultsTest, ADamagedFileIsReportedKeptAsideAndReadAsEmpty)
{
    // Objects nested 30,000 deep around a 1: the syntax is valid, but the store must treat it as
    // damaged too.
    std::string deep;
    for (int i = 0; i < 30'000; ++i)
        deep += "{\"a\":";
    deep += "1" + std::string(30'000, '}');
    // "[1, 2]" parses but is not an object. The length of 3 keeps the final zero byte, where a
    // plain C string would end.
    const std::string damaged[]
        = { "garbage", "{\"device_token\": \"ab", "[1, 2]", "", std::string("\xff\xfe\x00", 3), deep };
    for (const auto& content : damaged) {
        const fs::path file = Sandbox::preferences() / "UserDefaults.json";
        // Copies from the previous round must go, or the count of exactly one below would fail.
        for (const auto& old : keptAside())
            fs::remove(old);
        ASSERT_TRUE(FileManager::writeAtomically(file, content));
        defaults.reset();

        // The capture begins after reset(), so the report is expected from the first read that
        // follows.
        fenwa::test::LogCapture log;
        EXPECT_FALSE(defaults.contains("device_token"));
        EXPECT_EQ(defaults.dictionaryRepresentation(), json::object());
        EXPECT_TRUE(log.contains("is damaged")) << content.substr(0, 40);

        auto aside = keptAside();
        ASSERT_EQ(aside.size(), 1u) << content.substr(0, 40);
        EXPECT_EQ(FileManager::read(aside[0]), content);

        defaults.setString("device_token", "fresh"); // the store works on
        EXPECT_EQ(onDisk(), (json { { "device_token", "fresh" } }));
        EXPECT_EQ(FileManager::read(aside[0]), content);
    }
}

TEST_F(UserDefaultsTest, RegisteredDefaultsAndThePreferredLanguagesAnswerUntilAValueIsSet)
{
    defaults.registerDefaults({ { "call_rate", 1024 }, { "hd", true } });
    EXPECT_EQ(defaults.integer("call_rate"), 1024);
    defaults.setInteger("call_rate", 512);
    EXPECT_EQ(defaults.integer("call_rate"), 512);
    EXPECT_FALSE(onDisk().contains("hd")); // defaults stay in memory

    Bundle::main().setPreferredLanguages({ "zh-Hans", "en" });
    EXPECT_EQ(defaults.array("AppleLanguages"), json::array({ "zh-Hans", "en" }));
    defaults.set("AppleLanguages", json::array({ "en" }));
    EXPECT_EQ(defaults.array("AppleLanguages"), json::array({ "en" }));
}

TEST_F(UserDefaultsTest, ConcurrentWritersLoseNothing)
{
    std::vector<std::thread> threads;
    // Each thread writes 25 keys of its own, 4 x 25 = 100 in all. If one writer saved a state
    // without another's key, the file could end up with fewer. The lambda copies t because the
    // loop goes on changing it while the threads run.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i)
                defaults.setInteger("k" + std::to_string(t) + "_" + std::to_string(i), i);
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(onDisk().size(), 100u);
}

} // namespace
