// The settings stores, the language choice, configuration and property-list readers,
// the device UUID in the keychain and the single-file operations.
#include "UtilsFixture.h"

#include "components/ActiveGroupDAO.h"
#include "components/DeviceTools.h"
#include "components/FileTools.h"
#include "components/GetConfig.h"
#include "components/GetPlistFiles.h"
#include "components/LanguageTool.h"
#include "components/OngoingConference.h"
#include "components/PlistUtils.h"
#include "components/SettingsData.h"
#include "components/ZRUtils.h"
#include "platform/foundation/PropertyList.h"

#include <gtest/gtest.h>

#include <fstream>

using fenwa::test::UtilsFixture;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

class UtilsStoresTest : public UtilsFixture { };

// Replaces the file's content. Binary mode writes the bytes unchanged, so the size on disk equals
// the length of the text, which the file size checks rely on.
void writeFile(const fs::path& path, const std::string& content)
{
    // An output stream creates no folders and would fail silently without this.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

} // namespace

TEST_F(UtilsStoresTest, FreshSettingsAreWrittenWithTheirDefaults)
{
    auto& settings = SettingsData::sharedInstance();
    EXPECT_EQ(&settings, &SettingsData::sharedInstance());
    EXPECT_EQ(SettingsData::getFilePath(), (foundation::Sandbox::library() / "settings.xml").string());

    // The file is read without a call to save(), which shows that creating the settings already
    // writes the defaults.
    const json stored = foundation::PropertyList::readFile(SettingsData::getFilePath());
    ASSERT_TRUE(stored.is_object());
    // The number of defaults. A new default changes this count, the 16 in the test of stored items
    // and the 15 in the test of the damaged file.
    EXPECT_EQ(stored.size(), 15u);
    EXPECT_EQ(stored["SETTINGS_ITEM_CALL_RATE"], "384");
    EXPECT_EQ(stored["SETTINGS_ITEM_STUN_SERVER"], "stun.fenwa.org"); // from the configuration
    // Items are stored as text, here "384", and converted when they are read. Switches are stored
    // as "YES" and "NO".
    EXPECT_EQ(settings.getIntegerForItem("SETTINGS_ITEM_CALL_RATE"), 384);
    EXPECT_FALSE(settings.getBoolForItem("SETTINGS_ITEM_AUTO_ANSWER"));
    EXPECT_TRUE(settings.getBoolForItem("SETTINGS_ITEM_ENABLE_DBA"));
    // An unknown item reads as false or 0, so these getters cannot tell it from a stored "NO" or
    // "0"; hasItem can be asked for presence.
    EXPECT_FALSE(settings.getBoolForItem("missing"));
    EXPECT_EQ(settings.getIntegerForItem("missing"), 0);

    // Setters change memory; save writes.
    EXPECT_FALSE(settings.setBool(true, ""));
    EXPECT_TRUE(settings.setBool(true, "SETTINGS_ITEM_AUTO_ANSWER"));
    // 2^32 + 7 loses its upper half and is saved as "7" below.
    EXPECT_TRUE(settings.setInteger((int64_t(1) << 32) + 7, "SETTINGS_ITEM_LOGLEVEL")); // the low 32 bits
    EXPECT_TRUE(settings.setString("", "SETTINGS_ITEM_STUN_SERVER"));
    // Setting an empty text succeeds, yet hasItem then reports the item as not there.
    EXPECT_FALSE(settings.hasItem("SETTINGS_ITEM_STUN_SERVER"));
    // A missing text takes the item away: its value reads as null, and its key is absent from the
    // file once saved.
    EXPECT_TRUE(settings.setString(std::nullopt, "SETTINGS_ITEM_ICE_RC"));
    EXPECT_TRUE(settings.getValueForItem("SETTINGS_ITEM_ICE_RC").is_null());
    // The file still has the default although memory has held true for some lines; changes not
    // followed by save() would be lost at exit.
    EXPECT_EQ(foundation::PropertyList::readFile(SettingsData::getFilePath())["SETTINGS_ITEM_AUTO_ANSWER"], "NO");
    settings.save();
    const json saved = foundation::PropertyList::readFile(SettingsData::getFilePath());
    EXPECT_EQ(saved["SETTINGS_ITEM_AUTO_ANSWER"], "YES");
    EXPECT_EQ(saved["SETTINGS_ITEM_LOGLEVEL"], "7");
    EXPECT_FALSE(saved.contains("SETTINGS_ITEM_ICE_RC"));
    EXPECT_TRUE(settings.getBoolForItem("SETTINGS_ITEM_AUTO_ANSWER"));
}

TEST_F(UtilsStoresTest, SettingsKeepStoredItemsOverTheDefaults)
{
    // The file has to exist before the first sharedInstance() call of the test, since that call
    // reads it and merges it with the defaults.
    foundation::PropertyList::writeFile(
        SettingsData::getFilePath(), { { "SETTINGS_ITEM_CALL_RATE", "1024" }, { "MY_OWN_ITEM", "kept" } });
    auto& settings = SettingsData::sharedInstance();
    EXPECT_EQ(settings.getIntegerForItem("SETTINGS_ITEM_CALL_RATE"), 1024);
    EXPECT_EQ(settings.getStringForItem("MY_OWN_ITEM"), "kept");
    const json stored = foundation::PropertyList::readFile(SettingsData::getFilePath());
    // 15 defaults and one item of its own. The stored call rate takes the place of its default and
    // so adds nothing to the count, and the merged set is written back at once.
    EXPECT_EQ(stored.size(), 16u);
    EXPECT_EQ(stored["MY_OWN_ITEM"], "kept");
}

TEST_F(UtilsStoresTest, DamagedSettingsFileLeavesTheDefaults)
{
    // A property list cut off in the middle of a key, which cannot be parsed.
    writeFile(SettingsData::getFilePath(), "<plist><dict><key>x");
    auto& settings = SettingsData::sharedInstance();
    EXPECT_EQ(settings.getIntegerForItem("SETTINGS_ITEM_CALL_RATE"), 384);
    // The unreadable file is also replaced by a complete one, not just ignored in memory.
    EXPECT_EQ(foundation::PropertyList::readFile(SettingsData::getFilePath()).size(), 15u);
}

TEST_F(UtilsStoresTest, LanguageChoice)
{
    foundation::Bundle::main().setPreferredLanguages({ "fr-FR", "zh-Hans" });
    // Asking for the language makes no choice; it stays empty until initUserLanguage() runs.
    EXPECT_FALSE(LanguageTool::userLanguage().has_value());
    LanguageTool::initUserLanguage();
    // Only the first preferred language counts. A search down the list would have found "zh-Hans"
    // in second place, but French in front leads to English.
    EXPECT_EQ(LanguageTool::userLanguage(), "en");
    ASSERT_TRUE(LanguageTool::bundle().has_value());
    EXPECT_EQ(LanguageTool::bundle()->filename(), "en.lproj");

    // A stored choice wins over the system's languages.
    foundation::Bundle::main().setPreferredLanguages({ "zh-Hant-TW" });
    LanguageTool::initUserLanguage();
    EXPECT_EQ(LanguageTool::userLanguage(), "en");

    LanguageTool::setUserlanguage("zh-Hans");
    EXPECT_EQ(LanguageTool::bundle()->filename(), "zh-Hans.lproj");
    LanguageTool::setUserlanguage("xx");
    // The code is stored without a check against the languages present. Its bundle is then empty,
    // so callers must test bundle() before they use it.
    EXPECT_EQ(LanguageTool::userLanguage(), "xx");
    EXPECT_FALSE(LanguageTool::bundle().has_value());
}

TEST_F(UtilsStoresTest, ChineseSystemLanguageChoosesSimplifiedChinese)
{
    foundation::Bundle::main().setPreferredLanguages({ "zh-Hant-TW" });
    LanguageTool::initUserLanguage();
    // The system asks for Traditional Chinese, and the choice is still the Simplified one.
    EXPECT_EQ(LanguageTool::userLanguage(), "zh-Hans");
    // Reloading before the read shows that the choice was stored and is not merely held in memory.
    // The key ties a stored choice to later starts, so renaming it would drop earlier choices.
    foundation::UserDefaults::standard().reload();
    EXPECT_EQ(foundation::UserDefaults::standard().string("langeuageset"), "zh-Hans");
}

TEST_F(UtilsStoresTest, ConfigurationAndPropertyLists)
{
    foundation::Bundle::main().setInfoOverrides({ { "Number", 5 }, { "BtnHexColor", "#112233" } });
    EXPECT_EQ(GetConfig::getInfoPlistString("NoSuchKey"), "");
    // The value comes back with its own type, a number here, in spite of the method's name. A
    // missing key gives an empty text instead of null.
    EXPECT_EQ(GetConfig::getInfoPlistString("Number"), 5);
    EXPECT_EQ(GetConfig::getInfoPlistString("CFBundleIdentifier"), "org.fenwa.client");
    EXPECT_EQ(ZRUtils::getBundleID(), "org.fenwa.client");
    EXPECT_EQ(ZRUtils::getLocalAppVersion(), foundation::Bundle::main().infoString("CFBundleVersion"));

    EXPECT_FALSE(PlistUtils::loadPlistFilewithFileName("userPlist").has_value());
    // The two readers treat a missing file differently: PlistUtils returns no value, while
    // GetPlistFiles returns an empty dictionary that can be used without a check.
    EXPECT_EQ(GetPlistFiles::getUserPlist(), json::object());
    // The JSON library takes a list of pairs that start with a string for an object, and { 1, 2 }
    // for an array. The same rule builds the nested records of the last test.
    PlistUtils::savePlistFile({ { "a", "1" }, { "b", { 1, 2 } } }, "userPlist");
    EXPECT_TRUE(fs::exists(foundation::Sandbox::documents() / "userPlist.plist"));
    EXPECT_EQ(GetPlistFiles::getUserPlist(), (json { { "a", "1" }, { "b", { 1, 2 } } }));
    // Saving an array is accepted; it is the loader that insists on a dictionary.
    PlistUtils::savePlistFile(json::array({ "x" }), "list");
    EXPECT_FALSE(PlistUtils::loadPlistFilewithFileName("list").has_value()); // not a dictionary
}

TEST_F(UtilsStoresTest, DeviceUUIDIsMadeOnceAndKept)
{
    const std::string first = DeviceTools::getDeviceUUID();
    // The text of a UUID without its four hyphens: 36 - 4.
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(DeviceTools::getDeviceUUID(), first);
    DeviceTools::saveUUIDToKeyChainWithUUIDString("SOMETHINGELSE");
    // Saving does not overwrite. The first UUID stored stays the device's identity, whatever is
    // passed later.
    EXPECT_EQ(DeviceTools::getDeviceUUID(), first);
    foundation::Keychain::shared().reset(); // as after a restart
    // An emptied keychain would have led to a new UUID, so an equal one shows that the entry was
    // read back from storage.
    EXPECT_EQ(DeviceTools::getDeviceUUID(), first);
}

TEST_F(UtilsStoresTest, SingleFileOperations)
{
    EXPECT_FALSE(FileTools::isExistWithFile(""));
    // Deleting an empty path counts as done, whereas a real path with no file behind it reports
    // failure just below.
    EXPECT_TRUE(FileTools::deleteTheFileWithFilePath(""));
    const fs::path file = foundation::Sandbox::documents() / "x.txt";
    EXPECT_FALSE(FileTools::deleteTheFileWithFilePath(file.string())); // nothing there
    writeFile(file, "12345");
    EXPECT_TRUE(FileTools::isExistWithFile(file.string()));
    EXPECT_EQ(FileTools::getFileSize(file.string()), 5u);
    EXPECT_EQ(ZRUtils::getFileSize(file.string()), 5);
    EXPECT_TRUE(FileTools::deleteTheFileWithFilePath(file.string()));
    EXPECT_FALSE(FileTools::isExistWithFile(file.string()));
    // A missing file has size 0, the same as an empty one; isExistWithFile tells them apart.
    EXPECT_EQ(FileTools::getFileSize(file.string()), 0u);

    EXPECT_EQ(FileTools::getDocumentsFailePath(), foundation::Sandbox::documents().string());
    EXPECT_EQ(FileTools::getCacheFilePath(), foundation::Sandbox::caches().string());
    EXPECT_EQ(FileTools::getTmpFilePath(), foundation::Sandbox::temporary().string());

    // Only the last extension is the type.
    const fs::path resources = sandboxRoot / "resources";
    writeFile(resources / "Info.plist", "<plist><dict/></plist>");
    writeFile(resources / "archive.tar.gz", "x");
    foundation::Bundle::main().setResourcePath(resources);
    // The name is split at the last dot into "archive.tar" and "gz". A split at the first dot
    // would look for type "tar.gz".
    EXPECT_EQ(FileTools::bundleFile("archive.tar.gz"), (resources / "archive.tar.gz").string());
    EXPECT_EQ(ZRUtils::bundleFile("archive.tar.gz"), (resources / "archive.tar.gz").string());
    EXPECT_FALSE(FileTools::bundleFile("missing.pem").has_value());
    // The bundle is shared by the process, so the path is cleared before the sandbox folder it
    // points into is gone.
    foundation::Bundle::main().setResourcePath({});
}

TEST_F(UtilsStoresTest, DormantRecordsFromServerDictionaries)
{
    // The start time is in milliseconds and needs 64 bits. Nested dictionaries become records of
    // their own, and the applicant's "id" is read as the user id.
    auto meeting = OngoingConference::createModelFromDic({ { "scheduledId", 12 }, { "confName", "Weekly" },
        { "startTime", 1'700'000'000'000 }, { "applicant", { { "id", 7 }, { "name", "Ann" } } },
        { "voiceActivation", true }, { "participants", { { { "name", "Bo" } } } },
        { "lecturerParticipant", { { "name", "Cy" }, { "videoMode", true } } } });
    ASSERT_TRUE(meeting);
    EXPECT_EQ(meeting->scheduledId(), 12);
    EXPECT_EQ(meeting->confName(), "Weekly");
    EXPECT_EQ(meeting->startTime(), 1'700'000'000'000);
    ASSERT_TRUE(meeting->applicant());
    EXPECT_EQ(meeting->applicant()->userId(), 7);
    EXPECT_TRUE(meeting->voiceActivation());
    EXPECT_EQ(meeting->participants().size(), 1u);
    ASSERT_TRUE(meeting->lecturerParticipant());
    EXPECT_TRUE(meeting->lecturerParticipant()->videoMode());
    EXPECT_EQ(OngoingConference::getTableName(), "OngoingConference");

    EXPECT_EQ(ActiveGroupDAO::getTableName(), "ActiveGroupDAO");
    EXPECT_EQ(ActiveGroupDAO::getPrimaryKey(), "groupId");
    // The server calls the key "id", while the table's primary key is "groupId"; the conversion
    // has to map one to the other.
    auto group = ActiveGroupDAO::createModelFromDic({ { "id", 3 }, { "name", "Ops" }, { "ownerId", 9 } });
    EXPECT_EQ(group->groupId(), 3);
    EXPECT_EQ(group->ownerId(), 9);
}
