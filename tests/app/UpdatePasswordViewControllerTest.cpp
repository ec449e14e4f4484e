/*
 * Runs new passwords through passwordRefusal, which returns a refusal with a message key or
 * nothing when the password is accepted. The server kind picks the rule: KSV asks the validation
 * callback, which stands for the engine here, while DRB uses a fixed format rule. The callback
 * records what it is given, showing when it was consulted and with which text.
 */
#include "app/signin/UpdatePasswordViewController.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(UpdatePasswordViewControllerTest, TheChecksFollowTheServerKind)
{
    struct Row {
        const char* kind;
        const char* password;
        const char* repeat;
        int32_t validation; // what the engine answers
        const char* refusal; // nullptr: accepted; "": the policy text
    };
    // The DRB rule accepts 4 to 16 characters without spaces: "abc" (3) and the 17-letter row
    // fail, "abcd" and the 16-letter row pass. For KSV a callback result of 0 accepts, and other
    // values refuse with an empty key.
    for (const Row& row : {
             Row { "DRB", "", "", 0, "set.pass.note.writeNew" },
             Row { "DRB", "abc", "abc", 0, "set.pass.note.format" },
             Row { "DRB", "abcd", "abcd", 1, nullptr }, // the fixed rule, not the engine
             Row { "DRB", "abcdefghijklmnop", "abcdefghijklmnop", 0, nullptr },
             Row { "DRB", "abcdefghijklmnopq", "abcdefghijklmnopq", 0, "set.pass.note.format" },
             Row { "DRB", "abc d", "abc d", 0, "set.pass.note.format" },
             Row { "DRB", "abc", "other", 0, "set.pass.note.format" }, // format before repeat
             Row { "DRB", "abcd", "abce", 0, "set.pass.note.notMatch" },
             Row { "KSV", "", "x", 0, "set.pass.note.writeNew" },
             Row { "KSV", "abc", "abd", 1, "set.pass.note.notMatch" }, // repeat before policy
             Row { "KSV", "abc d", "abc d", 0, nullptr }, // the engine's policy decides
             Row { "KSV", "ab", "ab", 3, "" },
         }) {
        std::vector<std::string> validated;
        auto refusal = UpdatePasswordViewController::passwordRefusal(
            row.kind, row.password, row.repeat, [&](const std::string& text) {
                validated.push_back(text);
                return row.validation;
            });
        SCOPED_TRACE(std::string(row.kind) + " \"" + row.password + "\"");
        if (!row.refusal) {
            EXPECT_FALSE(refusal.has_value());
        } else {
            ASSERT_TRUE(refusal.has_value());
            EXPECT_EQ(refusal->key, row.refusal);
        }
        // For DRB the callback must not even be asked, whatever its answer would be.
        if (std::string(row.kind) != "KSV") {
            EXPECT_TRUE(validated.empty());
        }
    }
}

TEST(UpdatePasswordViewControllerTest, TheEngineValidatesTheTrimmedPassword)
{
    std::string seen;
    auto refusal = UpdatePasswordViewController::passwordRefusal("KSV", "  pass word \n", "  pass word \n",
        [&](const std::string& text) {
            seen = text;
            return 0;
        });
    EXPECT_FALSE(refusal.has_value());
    // Only the ends are trimmed, line break included; the inner space reaches the engine, whose
    // policy decides about it.
    EXPECT_EQ(seen, "pass word");
}

} // namespace
