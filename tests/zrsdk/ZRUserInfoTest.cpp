/*
 * Checks how a sign-in answer is turned into a user, with no engine or server involved. Each test
 * parses a literal answer, passes it to fromLoginAnswer with the account name typed at sign-in,
 * and reads the resulting user, or expects null when the answer cannot identify one.
 */
#include "zrsdk/ZRUserInfo.h"

#include <gtest/gtest.h>

using json = nlohmann::ordered_json;

namespace {

TEST(ZRUserInfoTest, ASignInAnswerBecomesAUserWithItsPropertiesInOrder)
{
    json answer = json::parse(R"({
        "token": "tok-1",
        "profile": {"id": "42", "name": "alice", "displayName": "Alice", "company": 3, "systemmanager": "true",
                    "imageURL": "/img/42.png", "token": "not this one"},
        "terminalProfile": {"appServerType": "KSV", "urlSuffixForMobile": "/m/"}
    })");
    auto user = ZRUserInfo::fromLoginAnswer(answer, "alice@corp");
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->userId(), 42);
    // The username is the name typed at sign-in, not the profile's "name", which is kept as a
    // property of its own.
    EXPECT_EQ(user->username(), "alice@corp");
    EXPECT_EQ(user->token(), "tok-1");
    EXPECT_FALSE(user->passwordChangeRequired());
    EXPECT_EQ(user->displayName(), "Alice");
    EXPECT_EQ(user->company(), 3);
    EXPECT_TRUE(user->systemmanager());
    EXPECT_EQ(user->appServerType(), "KSV");

    std::vector<std::string> names;
    for (auto& p : user->properties())
        names.push_back(p.name);
    // The list is exact, so a new or moved property fails here. The profile's id appears only as
    // userId, and its own "token" adds no second entry and does not replace the outer one.
    EXPECT_EQ(names,
        (std::vector<std::string> { "userId", "username", "token", "passwordChangeRequired", "name", "displayName",
            "company", "systemmanager", "imageURL", "appServerType", "urlSuffixForMobile" }));
    // The id came as the text "42" but is stored as a number.
    EXPECT_EQ(user->properties()[0].value, 42);
}

TEST(ZRUserInfoTest, ThePasswordChangeFlagComesFromTheAnswerOrItsProfile)
{
    // The flag may be a boolean or the text "true". When both places have it the outer one wins,
    // so false outside beats true in the profile; with neither it is false.
    std::vector<std::pair<const char*, bool>> cases {
        { R"({"token": "t", "profile": {"id": 1}})", false },
        { R"({"token": "t", "profile": {"id": 1}, "passwordChangeRequired": true})", true },
        { R"({"token": "t", "profile": {"id": 1, "passwordChangeRequired": "true"}})", true },
        { R"({"token": "t", "profile": {"id": 1, "passwordChangeRequired": true}, "passwordChangeRequired": false})",
            false },
    };
    for (auto& [text, required] : cases) {
        auto user = ZRUserInfo::fromLoginAnswer(json::parse(text), "a");
        ASSERT_NE(user, nullptr) << text;
        EXPECT_EQ(user->passwordChangeRequired(), required) << text;
    }
}

TEST(ZRUserInfoTest, AnAnswerThatNamesNoAccountOrHasNoTokenGivesNoUser)
{
    // An id of 0 or one that is not a number counts as no account, and a token must be text that
    // is not empty, so the number 5 is refused.
    for (const char* text : { R"([])", R"({"token": "t"})", R"({"token": "t", "profile": {}})",
             R"({"token": "t", "profile": {"id": 0}})", R"({"token": "t", "profile": {"id": "x"}})",
             R"({"profile": {"id": 5}})", R"({"token": "", "profile": {"id": 5}})",
             R"({"token": 5, "profile": {"id": 5}})", R"({"token": "t", "profile": [1]})" })
        EXPECT_EQ(ZRUserInfo::fromLoginAnswer(json::parse(text), "a"), nullptr) << text;
}

} // namespace
