#include "support/LogCapture.h"
#include "support/SandboxFixture.h"

#include "platform/foundation/PropertyList.h"

#include <plist/plist.h>

using namespace foundation;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

class PropertyListTest : public fenwa::test::SandboxFixture { };

const json kSample = {
    { "name", "Fenwa <会议> & \"co\"" },
    { "count", -42 },
    { "big", 9'000'000'000LL },
    { "ratio", 0.25 },
    { "on", true },
    { "when", { { "$date", 1'615'298'700'000LL } } },
    { "bytes", { { "$data", "AAEC/w==" } } },
    { "list", { 1, "two", json::array(), json::object() } },
    { "nested", { { "inner", { { "deep", false } } } } },
};

TEST_F(PropertyListTest, DictionariesAndArraysRoundTripThroughXml)
{
    const fs::path file = Sandbox::documents() / "userPlist.plist";
    ASSERT_TRUE(PropertyList::writeFile(file, kSample));
    EXPECT_NE(FileManager::read(file)->find("<date>2021-03-09T14:05:00Z</date>"), std::string::npos);
    EXPECT_EQ(PropertyList::readFile(file), kSample);

    ASSERT_TRUE(PropertyList::writeFile(file, json::array({ "a", 1 })));
    EXPECT_EQ(PropertyList::readFile(file), json::array({ "a", 1 }));
}

TEST_F(PropertyListTest, BinaryPropertyListsAreRead)
{
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "SETTINGS_ITEM_CALL_RATE", plist_new_string("384"));
    plist_dict_set_item(root, "level", plist_new_uint(3));
    char* bin = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bin, &length);
    std::string bytes(bin, length);
    plist_to_bin_free(bin);
    plist_free(root);
    EXPECT_EQ(PropertyList::parse(bytes), (json { { "SETTINGS_ITEM_CALL_RATE", "384" }, { "level", 3 } }));
}

TEST_F(PropertyListTest, NullsAreLeftOutAndOnlyContainersCanBeWritten)
{
    EXPECT_EQ(PropertyList::parse(*PropertyList::toXml({ { "a", nullptr }, { "b", { 1, nullptr, 2 } } })),
        (json { { "b", { 1, 2 } } }));
    EXPECT_FALSE(PropertyList::toXml("text"));
    EXPECT_FALSE(PropertyList::writeFile(Sandbox::documents() / "x.plist", 5));
    EXPECT_FALSE(FileManager::exists(Sandbox::documents() / "x.plist"));
}

TEST_F(PropertyListTest, AMissingFileIsEmptyWithoutAnyFuss)
{
    fenwa::test::LogCapture log;
    EXPECT_TRUE(PropertyList::readFile(Sandbox::documents() / "none.plist").is_null());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(PropertyListTest, ADamagedFileIsReportedKeptAsideAndReadAsEmpty)
{
    const std::string damaged[] = {
        "not a property list",
        "",
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key><string>b",
        std::string("bplist00\x01\x02\x03garbage", 18),
    };
    int n = 0;
    for (const auto& content : damaged) {
        const fs::path file = Sandbox::documents() / ("bad" + std::to_string(n++) + ".plist");
        ASSERT_TRUE(FileManager::writeAtomically(file, content));
        fenwa::test::LogCapture log;
        EXPECT_TRUE(PropertyList::readFile(file).is_null()) << content;
        EXPECT_TRUE(log.contains("is damaged")) << content;
        std::vector<fs::path> aside;
        for (const auto& entry : fs::directory_iterator(Sandbox::documents()))
            if (entry.path().filename().string().starts_with(file.filename().string() + ".corrupt-"))
                aside.push_back(entry.path());
        ASSERT_EQ(aside.size(), 1u) << content;
        EXPECT_EQ(FileManager::read(aside[0]), content);
        EXPECT_EQ(FileManager::read(file), content); // the original is left for the caller to replace
    }
}

} // namespace
