/*
 * Takes property lists through PropertyList in both directions: JSON values out to XML and back,
 * and XML or binary bytes in to JSON. Some binary input comes from the plist library itself; the
 * rest is put together by binaryList and its helpers, to reach layouts that parse has to turn
 * down. Reading from disk separates two failures: a missing file gives null in silence, while a
 * damaged one gives null, a log message and a copy beside the original.
 */
#include "support/LogCapture.h"
#include "support/SandboxFixture.h"

#include "platform/foundation/PropertyList.h"

#include <plist/plist.h>

using namespace foundation;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

class PropertyListTest : public fenwa::test::SandboxFixture { };

// Holds what a round trip could lose: markup characters, text outside ASCII, a number beyond 32
// bits and empty containers. JSON has no type for dates or bytes, so they travel as objects with
// the single key $date, in milliseconds, or $data. The date falls on a whole second, as the XML
// text shows no fraction.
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
    // Reading back alone would not show that a real date element was written; 1615298700000
    // milliseconds is 14:05:00 UTC on that day.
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
    // The length is passed because binary lists hold NUL bytes, and the copy has to be made before
    // the library's buffer is freed.
    std::string bytes(bin, length);
    plist_to_bin_free(bin);
    // The dictionary owns the nodes set into it, so this frees them too.
    plist_free(root);
    EXPECT_EQ(PropertyList::parse(bytes), (json { { "SETTINGS_ITEM_CALL_RATE", "384" }, { "level", 3 } }));
}

TEST_F(PropertyListTest, NullsAreLeftOutAndOnlyContainersCanBeWritten)
{
    // Dropping a null from an array moves up what follows: [1, null, 2] comes back as [1, 2].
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
        // A fresh capture for each content, so that an earlier report cannot satisfy this round's
        // check.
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

// A binary list of the given objects (object 0 the root), offsets and references `width`
// bytes wide.
std::string binaryList(const std::vector<std::string>& objects, int width = 4)
{
    // Only the low bytes that fit the size are kept, so with a width of 1 each offset must stay
    // below 256.
    auto bigEndian = [](uint64_t v, int size) {
        std::string out;
        for (int i = size - 1; i >= 0; --i)
            out += char((v >> (8 * i)) & 0xff);
        return out;
    };
    std::string out = "bplist00";
    std::vector<uint64_t> offsets;
    for (const auto& object : objects) {
        offsets.push_back(out.size());
        out += object;
    }
    const uint64_t table = out.size();
    for (uint64_t offset : offsets)
        out += bigEndian(offset, width);
    // The trailer takes 32 bytes: six zeros, the two widths, then the object count, the root's
    // index and the table's offset in 8 bytes each.
    out += std::string(6, '\0') + char(width) + char(width) + bigEndian(objects.size(), 8) + bigEndian(0, 8) + bigEndian(table, 8);
    return out;
}

// The width must equal the one given to binaryList, which records it in the trailer. With the
// default, index 258 gives the bytes 00 01 02 after a leading 00.
std::string ref(uint32_t index, int width = 4)
{
    std::string out;
    for (int i = width - 1; i >= 0; --i)
        out += char((index >> (8 * i)) & 0xff);
    return out;
}

// Arrays nested `depth` deep, in either form.
std::string nestedXml(int depth)
{
    std::string out = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    for (int i = 0; i < depth; ++i)
        out += "<array>";
    for (int i = 0; i < depth; ++i)
        out += "</array>";
    return out + "</plist>";
}
// Each array refers to the next object and the last one is empty: a depth of 3 gives a1 pointing
// to object 1, a1 pointing to object 2, then a0.
std::string nestedBinary(int depth)
{
    std::vector<std::string> objects;
    for (int i = 0; i + 1 < depth; ++i)
        objects.push_back("\xa1" + ref(uint32_t(i + 1)));
    objects.push_back("\xa0");
    return binaryList(objects);
}

TEST_F(PropertyListTest, WhatTheLibraryCannotTakeIsRefusedBeforeItSeesIt)
{
    const std::string one = std::string("\x10\x01", 2);
    // {"é\0": 1}, the key in UTF-16: 53 bytes, on which the library asserts.
    const std::string utf16Key
        = binaryList({ "\xd1" + ref(1, 1) + ref(2, 1), std::string("\x62\x00\xe9\x00\x00", 5), one }, 1);
    struct Row {
        const char* label;
        std::string bytes;
        bool refused;
    };
    // The accepted rows matter as much as the refused ones: a NUL in a value and 500 levels of
    // nesting must still get through.
    const std::vector<Row> rows = {
        { "a UTF-16 key that holds a NUL", utf16Key, true },
        { "an ASCII key that holds a NUL", binaryList({ "\xd1" + ref(1) + ref(2), std::string("\x52\x61\x00", 3), one }),
            true },
        { "a text value with a NUL is only a value", binaryList({ "\xa1" + ref(1), std::string("\x52\x61\x00", 3) }),
            false },
        { "XML arrays 200,000 deep", nestedXml(200'000), true },
        { "binary arrays 100,000 deep", nestedBinary(100'000), true },
        { "an array that holds itself", binaryList({ "\xa1" + ref(0) }), true },
        { "a reference past the objects", binaryList({ "\xa1" + ref(7) }), true },
        { "XML arrays 500 deep", nestedXml(500), false },
        { "binary arrays 500 deep", nestedBinary(500), false },
    };
    // The sum is 8 for the header, 3 + 5 + 2 for the objects, 3 for the offsets and 32 for the
    // trailer.
    EXPECT_EQ(rows[0].bytes.size(), 53u);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(PropertyList::parse(row.bytes).has_value(), !row.refused);
    }
    // One empty array and 499 wrappers make 500 levels, the same as nestedXml(500).
    json deep = json::array();
    for (int i = 0; i < 499; ++i)
        deep = json::array({ std::move(deep) });
    EXPECT_EQ(PropertyList::parse(nestedXml(500)), deep);

    // Read at start from a file, the list is reported and kept aside instead of ending the process.
    const fs::path file = Sandbox::documents() / "settings.plist";
    ASSERT_TRUE(FileManager::writeAtomically(file, utf16Key));
    fenwa::test::LogCapture log;
    EXPECT_TRUE(PropertyList::readFile(file).is_null());
    EXPECT_TRUE(log.contains("is damaged"));
}

} // namespace
