/*
 * Drives the two password screens, the forced change and the voluntary one, through their fields
 * and buttons and looks at what reaches the engine. A test pushes a screen, fills both fields and
 * triggers the save; the screen then either refuses with a message or issues a "changePassword"
 * operation, which change() reads back from the engine's record. The engine, GlobalManager and the
 * database outlive a single table row, so the loops reset what they read before building the next
 * screen. The last test skips the engine and hands an answer straight to the voluntary screen.
 */
#include "app/SignInFixture.h"

#include "app/signin/ChangePwdVC.h"
#include "app/signin/UpdatePasswordViewController.h"
#include "controls/KWAlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextField.h"

namespace {

using fenwa::test::SignInFixture;

class PasswordChangeScreensTest : public SignInFixture {
protected:
    // The change the engine was asked for, as {old, new}; none when it was not asked.
    static std::optional<std::pair<std::string, std::string>> change()
    {
        // Operations pile up until clearOperations(), and the newest one counts. A loop that did
        // not clear them would take an earlier row's request for its own.
        auto all = sent("changePassword");
        if (all.empty())
            return std::nullopt;
        return std::make_pair(all.back()["oldPassword"].get<std::string>(), all.back()["newPassword"].get<std::string>());
    }
};

TEST_F(PasswordChangeScreensTest, ThePolicyTextHasTwoForms)
{
    // The arguments are the shortest length, the longest length, the number of kinds and a flag.
    // Here 8, 20 and 3 with the flag set give the long form; 4 and 16 without it give the length
    // alone.
    EXPECT_EQ(UpdatePasswordViewController::policyText(8, 20, 3, true),
        "8-20 characters,combining at least 3 kinds of letters, digits and symbols");
    EXPECT_EQ(UpdatePasswordViewController::policyText(4, 16, 0, false), "Password: 4-16 characters");
}

TEST_F(PasswordChangeScreensTest, TheForcedChangeKeepsNextInertUntilBothFieldsHoldText)
{
    auto screen = push(std::make_shared<ChangePwdVC>());
    // The engine's policy asks for no kinds: the length-only text.
    EXPECT_EQ(screen->detailLbl()->text(), "Password: 4-16 characters");
    EXPECT_TRUE(screen->navigationItem().hidesBackButton());
    EXPECT_EQ(screen->title(), "Change password");
    EXPECT_EQ(screen->nextBtn()->currentTitle(), "Next");
    EXPECT_EQ(screen->ignoreBtn()->currentTitle(), "Skip");
    EXPECT_FALSE(screen->nextBtn()->isUserInteractionEnabled());
    EXPECT_EQ(screen->nextBtn()->backgroundColor(), ChangePwdVC::kNextInert);
    EXPECT_FALSE(uitest::isShown(*screen->pwdDeleteBtn()));

    // Two spaces do not count as text: the field gets no clear button and Next stays inert,
    // although the other field is filled.
    uitest::type(*screen->pwdText(), "  ");
    uitest::type(*screen->surePwdText(), "abcd");
    EXPECT_FALSE(uitest::isShown(*screen->pwdDeleteBtn()));
    EXPECT_TRUE(uitest::isShown(*screen->sureDeleteBtn()));
    EXPECT_FALSE(screen->nextBtn()->isUserInteractionEnabled());
    // Typing appends, so the field now holds two spaces and an x. One visible character is enough
    // for Next; length and equality are checked only when it is pressed.
    uitest::type(*screen->pwdText(), "x");
    EXPECT_TRUE(screen->nextBtn()->isUserInteractionEnabled());
    EXPECT_EQ(screen->nextBtn()->backgroundColor(), ChangePwdVC::kNextActive);

    // A clear button empties its own field only.
    ASSERT_TRUE(uitest::tap(*screen->sureDeleteBtn()));
    EXPECT_EQ(screen->surePwdText()->text(), "");
    EXPECT_EQ(screen->pwdText()->text(), "  x");
    EXPECT_FALSE(screen->nextBtn()->isUserInteractionEnabled());
}

TEST_F(PasswordChangeScreensTest, TheForcedChangeChecksThenAsksTheEngineWithBothEncoded)
{
    struct Row {
        std::string password, repeat;
        std::string refusal; // empty: sent
    };
    // The first row fails on equality, the second is equal but has 3 characters where the policy
    // wants 4, and the third is equal only after trimming.
    const Row rows[] = {
        { "abcd", "abce", "The two passwords do not match." },
        { "abc", "abc", "The password does not meet the server's rules." },
        { " abcd ", "abcd", "" }, // both trimmed before they are compared
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.password + "/" + row.repeat);
        engine()->clearOperations();
        // An accepted row leaves "abcd" as the stored password, so each row starts again from the
        // old one. Otherwise the check that a refusal leaves it alone would depend on the order of
        // the rows.
        GlobalManager::shareManager()->setPwd("Welcome#1");
        auto screen = std::make_shared<ChangePwdVC>();
        screen->setOldPwd("Welcome#1");
        push(screen);
        screen->pwdText()->setText(row.password);
        screen->surePwdText()->setText(row.repeat);
        // The action is called directly, so this test covers its own checks and does not depend on
        // the button's enabled state.
        screen->nextBtnAction();
        if (row.refusal.empty()) {
            ASSERT_TRUE(change());
            // The engine gets SHA1 values of the old and the trimmed new password, while
            // GlobalManager keeps the new one as plain text.
            EXPECT_EQ(change()->first, PublicUtil::SHA1("Welcome#1"));
            EXPECT_EQ(change()->second, PublicUtil::SHA1("abcd"));
            EXPECT_EQ(GlobalManager::shareManager()->pwd(), "abcd");
        } else {
            EXPECT_FALSE(change());
            EXPECT_EQ(GlobalManager::shareManager()->pwd(), "Welcome#1");
            EXPECT_TRUE(screen->HUD()->isShowing());
            EXPECT_EQ(screen->HUD()->detailsLabelText(), row.refusal);
            // The refusal closes by itself; 3.5 seconds is enough for it to be gone.
            advance(3.5);
            EXPECT_FALSE(screen->HUD()->isShowing());
        }
    }
}

TEST_F(PasswordChangeScreensTest, SkippingTheForcedChangeOpensTheDashboard)
{
    auto screen = push(std::make_shared<ChangePwdVC>());
    ASSERT_TRUE(uitest::tap(*screen->ignoreBtn()));
    EXPECT_TRUE(dashboardShown());
    EXPECT_FALSE(change());
}

TEST_F(PasswordChangeScreensTest, TheVoluntaryChangeChecksByServerKindAndSendsTheTrimmedPassword)
{
    LoginInfo info;
    info.setAccountId(1002);
    info.setAccount("lena.berg");
    // The screen shows the account name from this stored record, so it has to be saved before the
    // first screen is built.
    ASSERT_TRUE(DBManager::sharedInstance()->saveData(info));
    struct Row {
        std::string kind, password, repeat;
        std::string alert; // empty: sent
    };
    // DRB refuses "abc d" for its inner space, though 5 characters fit the range. KSV refuses "ab"
    // for its length and shows the long policy text even with 0 kinds. The last row sits exactly
    // on the upper limit of 16.
    const Row rows[] = {
        { "DRB", "abc d", "abc d", "The password must have 4 to 16 characters and no spaces." },
        { "DRB", "abcd", "abce", "The two passwords do not match." },
        { "KSV", "ab", "ab", "4-16 characters,combining at least 0 kinds of letters, digits and symbols" },
        { "KSV", " abcd ", " abcd ", "" },
        { "DRB", "abcdefghijklmnop", "abcdefghijklmnop", "" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind + " \"" + row.password + "\"");
        engine()->clearOperations();
        auto manager = GlobalManager::shareManager();
        manager->setAppServerType(row.kind);
        // An accepted change sets this flag, so it is cleared for each row to show whether this
        // row set it.
        manager->setChangeMinePwdVC(false);
        auto screen = std::make_shared<UpdatePasswordViewController>();
        screen->setOldPassword("Fenwa#2024");
        push(screen);
        EXPECT_EQ(screen->userNameLabel()->text(), "lena.berg");
        EXPECT_FALSE(screen->navigationItem().rightBarButtonItem()->isEnabled());
        EXPECT_EQ(screen->btn_save()->currentTitleColor(), UpdatePasswordViewController::kSaveInert);
        uitest::type(*screen->passwordLabel(), row.password);
        uitest::type(*screen->rePasswordLabel(), row.repeat);
        EXPECT_TRUE(screen->navigationItem().rightBarButtonItem()->isEnabled());
        EXPECT_EQ(screen->btn_save()->currentTitleColor(), UpdatePasswordViewController::kSaveActive);
        // Return in the repeat field saves.
        screen->rePasswordLabel()->delegate()->shouldReturn(*screen->rePasswordLabel());
        uitest::pump();
        if (row.alert.empty()) {
            // Only the KSV row sent has outer spaces to lose; the DRB password goes out as typed.
            const std::string trimmed = row.kind == "KSV" ? "abcd" : row.password;
            ASSERT_TRUE(change());
            EXPECT_EQ(change()->first, PublicUtil::SHA1("Fenwa#2024"));
            EXPECT_EQ(change()->second, PublicUtil::SHA1(trimmed));
            EXPECT_EQ(manager->pwd(), trimmed);
            EXPECT_TRUE(manager->changeMinePwdVC());
            // The engine, signed in nowhere, refuses: the call manager's toast, for 3 s.
            engine()->settle(5);
            uitest::pump();
            advance(3.5);
        } else {
            EXPECT_FALSE(change());
            EXPECT_FALSE(manager->changeMinePwdVC());
            EXPECT_TRUE(shows(row.alert));
            // The alert is closed and given time to leave, so the next row cannot find it on
            // screen.
            screen->lastAlert()->dismiss();
            uitest::advance(1);
        }
    }
}

TEST_F(PasswordChangeScreensTest, TheVoluntaryScreenTakesTheRestAnswerByItsStatus)
{
    struct Row {
        std::optional<std::string> message;
        int32_t status;
        bool popped;
        std::string alert;
    };
    // Status 200 closes the screen. A 401 leaves it open without an alert even though a message
    // came, a 400 shows the server's own message, and a 500 without one falls back to the
    // connection text.
    const Row rows[] = {
        { std::nullopt, 200, true, "" },
        { std::string("1010"), 401, false, "" },
        { std::string("校验原密码失败。"), 400, false, "校验原密码失败。" },
        { std::nullopt, 500, false, "Cannot connect to the server." },
    };
    for (const Row& row : rows) {
        // A new screen for each row starts without a last alert, so the null check below speaks
        // for this answer alone.
        auto screen = push(std::make_shared<UpdatePasswordViewController>());
        screen->didUpdatePassword(row.message, row.status);
        uitest::advance(1);
        EXPECT_EQ(navigation->topViewController() != screen.get(), row.popped) << row.status;
        EXPECT_EQ(screen->lastAlert() != nullptr, !row.alert.empty()) << row.status;
        if (!row.alert.empty()) {
            EXPECT_TRUE(shows(row.alert));
            screen->lastAlert()->dismiss();
            uitest::advance(1);
        }
    }
}

} // namespace
