/*
 * Exercises the model classes on their own, without opening a database. Server dictionaries go in
 * through createModelFromDic, and the getters, the generated SQL and the reverse dictionary show
 * what was kept. The column list of a class drives all of these, so the tests also fix which name
 * a key goes by, how values are converted and where secrets are blanked. The last test covers the
 * UTF-8 check in PublicUtil.
 */
#include "components/AcsInfo.h"
#include "components/ConfCalendar.h"
#include "components/ConfUser.h"
#include "components/Conference.h"
#include "components/Endpoint.h"
#include "components/Group.h"
#include "components/Informations.h"
#include "components/LoginInfo.h"
#include "components/ParticipantModel.h"
#include "components/PublicUtil.h"
#include "components/User.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

using nlohmann::json;

TEST(ModelTest, CreateModelFromDicTakesKeyFromIdAndIgnoresUnknownKeys)
{
    auto user = User::createModelFromDic({ { "id", 7 }, { "name", "Ann" }, { "nickname", "x" }, { "userId", 99 } });
    ASSERT_TRUE(user);
    EXPECT_EQ(user->userId(), 7); // "id", not "userId", fills the key
    EXPECT_EQ(user->name(), "Ann");
    EXPECT_EQ(user->displayName(), "");
    EXPECT_EQ(user->company(), 0);
    EXPECT_FALSE(user->systemManager());

    // A list or a bare text gives a null pointer, not an empty model, so callers can tell a wrong
    // shape from a dictionary without known keys.
    EXPECT_EQ(User::createModelFromDic(json::array({ 1, 2 })), nullptr);
    EXPECT_EQ(User::createModelFromDic("text"), nullptr);

    // Keyless: every field under its own name.
    auto invitee = ConfUser::createModelFromDic({ { "id", 3 }, { "userId", 9 } });
    EXPECT_EQ(invitee->userId(), 9);

    // Both names are present with different values: "id" gives 11 and the 12 under the key's own
    // name is ignored.
    auto meeting = Conference::createModelFromDic({ { "id", 11 }, { "confId", 12 }, { "name", "Weekly" } });
    EXPECT_EQ(meeting->confId(), 11);
    EXPECT_EQ(meeting->confPassword(), "");
    EXPECT_EQ(Endpoint::createModelFromDic({ { "id", 5 } })->endpointId(), 5);

    auto participant = ParticipantModel::createModelFromDic({ { "id", 5 }, { "name", "P" }, { "videoMode", true } });
    EXPECT_EQ(participant->name(), "P");
    EXPECT_TRUE(participant->videoMode());
}

TEST(ModelTest, CreateModelFromDicConvertsServerValues)
{
    auto login = LoginInfo::createModelFromDic({
        { "id", "42" },                 // digits for an integer field
        { "company", 3.9 },             // a float for an integer field
        { "isLogined", 1 },             // a number for a boolean
        { "systemmanager", true },
        { "name", nullptr },            // JSON null leaves the field
        { "callNumber", 8001 },         // a number for a text field
        { "terminalProfile", { { "id", 4 }, { "externalSipServer", "sip.example" } } },
        { "displayName", json::object() }, // an object names no text
    });
    ASSERT_TRUE(login);
    EXPECT_EQ(login->accountId(), 42);
    // 3.9 becomes 3: the fraction is cut off, not rounded.
    EXPECT_EQ(login->company(), 3);
    EXPECT_TRUE(login->isLogined());
    EXPECT_TRUE(login->systemmanager());
    EXPECT_EQ(login->name(), "");
    EXPECT_EQ(login->callNumber(), "8001");
    EXPECT_EQ(login->displayName(), "");
    ASSERT_TRUE(login->terminalProfile());
    // The nested dictionary is built by the same rules as the outer one, so its "id" fills
    // terminalProfileId.
    EXPECT_EQ(login->terminalProfile()->terminalProfileId(), 4);
    EXPECT_EQ(login->terminalProfile()->externalSipServer(), "sip.example");

    // Lists stay the server's values.
    auto meeting = Conference::createModelFromDic(
        { { "contacts", json::array({ { { "id", 1 }, { "userId", 2 } } }) }, { "endpointIds", json::array({ "7" }) } });
    ASSERT_EQ(meeting->contacts().size(), 1u);
    EXPECT_EQ(meeting->contacts().dictionaries()[0]["userId"], 2);
    // The element stays the text "7". Conversion to the column's type applies to single fields,
    // not to what is inside a list.
    EXPECT_EQ(meeting->endpointIds(), json::array({ "7" }));

    auto group = Group::createModelFromDic({ { "id", 1 }, { "name", "Team" } });
    // A list can also be made from models instead of server dictionaries, and models<User>() then
    // gives them back with their fields.
    group->setContacts(ModelList::of(std::vector { User::createModelFromDic({ { "id", 2 } }) }));
    EXPECT_EQ(group->contacts().models<User>().at(0)->userId(), 2);
}

TEST(ModelTest, ServerListsNestedTooDeepAreLeftOut)
{
    // Starts with one empty array and wraps it depth - 1 times, so nested(3) is [[[]]].
    auto nested = [](int depth) {
        json value = json::array();
        for (int i = 1; i < depth; ++i)
            value = json::array({ std::move(value) });
        return value;
    };
    fenwa::test::LogCapture log;
    // Only the field that nests too deep is dropped. The record itself is still made and keeps its
    // name.
    auto group = Group::createModelFromDic({ { "id", 1 }, { "name", "Team" }, { "contacts", nested(30'000) } });
    ASSERT_TRUE(group);
    EXPECT_EQ(group->name(), "Team");
    EXPECT_TRUE(group->contacts().empty());
    auto meeting = Conference::createModelFromDic({ { "id", 2 }, { "endpoints", nested(30'000) } });
    // An omitted value leaves the field at its default, which is JSON null for endpoints and an
    // empty list for the contacts above.
    EXPECT_TRUE(meeting->endpoints().is_null());
    EXPECT_TRUE(log.contains("endpoints nests too deep"));

    // As deep as real answers never come, the values are kept.
    meeting = Conference::createModelFromDic({ { "id", 2 }, { "endpoints", nested(200) } });
    EXPECT_EQ(meeting->endpoints(), nested(200));
}

TEST(ModelTest, StatementsFollowTheColumnList)
{
    // The whole statement is compared, so the order of the columns counts as well as their types.
    EXPECT_EQ(ConfCalendar::getCreateTableSQL(),
        "CREATE TABLE IF NOT EXISTS ConfCalendar(confCalendarId integer PRIMARY KEY,confId integer,calendarId text)");
    // Booleans are integer columns; a keyless class declares no key.
    EXPECT_NE(LoginInfo::getCreateTableSQL().find("isLogined integer,"), std::string::npos);
    EXPECT_EQ(ConfUser::getCreateTableSQL().find("PRIMARY KEY"), std::string::npos);

    Informations item;
    item.setItemName("CALL_SPEED_4G");
    item.setItemValue("2048");
    // Text values are quoted even when they look like numbers, as '2048' does.
    EXPECT_EQ(Informations::getInsertDataSQL(item),
        "replace into Informations(itemName,itemValue) values ('CALL_SPEED_4G','2048')");

    User user;
    user.setName("O'Brien");
    user.setPassword("pw");
    user.setSystemManager(true);
    const std::string sql = User::getInsertDataSQL(user);
    // The unset userId is 0 and counts as empty. If it were written, a replace on key 0 would make
    // one new user overwrite another.
    EXPECT_EQ(sql.find("userId"), std::string::npos) << "an empty key is left out";
    // A quote inside a text is doubled, which is how SQL keeps it from ending the literal.
    EXPECT_NE(sql.find("'O''Brien'"), std::string::npos);
    EXPECT_EQ(sql.find("pw"), std::string::npos) << "a secret is never in the statement";
    EXPECT_EQ(User::modelValueWithProperty("systemManager", user), "1");
    EXPECT_EQ(User::modelValueWithProperty("password", user), "");
    user.setUserId(5);
    // Once the key has a value it is written, in its place in the column list: here after
    // imageURL, not first.
    EXPECT_NE(User::getInsertDataSQL(user).find("replace into User(imageURL,userId,"), std::string::npos);
}

TEST(ModelTest, DictionaryIsTheReverseOfTheConstructor)
{
    User user;
    user.setUserId(12);
    user.setName("Ann");
    user.setThisUserInContacts(true);
    user.setSipPassword("secret");
    const json dictionary = User::getDictionaryForModel(user);
    // The key goes out under "id" as the text "12". Reading it back works because digits in a text
    // are accepted for an integer field.
    EXPECT_EQ(dictionary["id"], "12");
    EXPECT_EQ(dictionary.count("userId"), 0u);
    // The secret's name is still in the dictionary but its value is blank, so a round trip through
    // this form loses the secret.
    EXPECT_EQ(dictionary["sipPassword"], "");
    auto back = User::createModelFromDic(dictionary);
    EXPECT_EQ(back->userId(), 12);
    EXPECT_EQ(back->name(), "Ann");
    EXPECT_TRUE(back->thisUserInContacts());

    EXPECT_EQ(User::getDictionaryForModel(User()).count("id"), 0u);
}

TEST(ModelTest, FieldsBySetValue)
{
    User user;
    EXPECT_TRUE(user.setValue("userId", "31"));
    EXPECT_TRUE(user.setValue("systemManager", int64_t(2)));
    // An empty SqlValue is accepted and reported as success. False is returned for a name that is
    // no column, as nickname shows.
    EXPECT_TRUE(user.setValue("name", SqlValue()));
    EXPECT_FALSE(user.setValue("nickname", "x"));
    EXPECT_EQ(user.userId(), 31);
    EXPECT_TRUE(user.systemManager());
    EXPECT_EQ(user.storedText("userId"), "31");
    EXPECT_EQ(user.storedText("nickname"), "");
}

TEST(ModelTest, EndpointHasE164)
{
    // Null, a missing entry and an empty text all count as having no number; only the text with
    // content does.
    const std::pair<json, bool> cases[] = {
        { { { "e164", nullptr } }, false },
        { json::object(), false },
        { { { "e164", "" } }, false },
        { { { "e164", "8613800" } }, true },
    };
    for (const auto& [dictionary, expected] : cases)
        EXPECT_EQ(Endpoint::createModelFromDic(dictionary)->hasE164(), expected) << dictionary.dump();
}

TEST(ModelTest, DefaultClassDescription)
{
    EXPECT_EQ(AcsInfo::getTableName(), "AcsInfo");
    // A class that names no key falls back to rowid, the row number SQLite keeps by itself.
    EXPECT_EQ(AcsInfo::getPrimaryKey(), "rowid");
    EXPECT_FALSE(AcsInfo::isInSystemDB());
    EXPECT_TRUE(LoginInfo::isInSystemDB());
    EXPECT_TRUE(User::isOrderDesc());
}

TEST(PublicUtilTest, NSStringFromCString)
{
    EXPECT_EQ(PublicUtil::NSStringFromCString(nullptr), "");
    EXPECT_EQ(PublicUtil::NSStringFromCString("张伟 ok"), "张伟 ok");
    // None of these is valid UTF-8 as a whole. The last begins with a valid letter, yet the result
    // is still nullopt and not the readable part.
    const char* invalid[] = { "\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "a\xFF" };
    for (const char* text : invalid)
        EXPECT_EQ(PublicUtil::NSStringFromCString(text), std::nullopt);
    // With an explicit length the zero byte is ordinary content, so all three bytes come back
    // instead of stopping after "a".
    EXPECT_EQ(PublicUtil::NSStringFromCString("a\0b", 3), std::string("a\0b", 3));
}
