/*
 * Checks the plain decisions behind the two first sign-in screens through static functions, with
 * no screen or server. One group turns the answer to a password change into an outcome and a text;
 * the other computes the sizes and the drawing rectangle for a portrait.
 */
#include "app/signin/PersonalInfoController.h"
#include "app/signin/PersonalInfoNextController.h"

#include <gtest/gtest.h>

namespace {

TEST(FirstSignInTest, TheFirstPasswordAnswerIsJudgedByItsStatus)
{
    using Answer = PersonalInfoController::PasswordAnswer;
    struct Row {
        std::optional<std::string> message;
        int32_t status;
        Answer answer;
    };
    // The status decides and the message does not: 200 is a change with or without a text, 401 is
    // ignored even with one, and the other rows are refusals.
    const Row rows[] = {
        { "", 200, Answer::Changed },
        { std::nullopt, 200, Answer::Changed },
        { "1010", 401, Answer::Ignored },
        { "old password wrong", 400, Answer::Refused },
        { std::nullopt, 500, Answer::Refused }, // a failure without a body is no success
        { "", 403, Answer::Refused },
        { std::nullopt, 0, Answer::Refused }, // no usable answer at all
    };
    for (const Row& row : rows) {
        EXPECT_EQ(PersonalInfoController::passwordAnswer(row.message, row.status), row.answer)
            << row.message.value_or("(none)") << " " << row.status;
    }
    EXPECT_EQ(PersonalInfoController::refusalText(std::string("too short")), "too short");
    // Without a server text there must still be something to show in the alert.
    EXPECT_FALSE(PersonalInfoController::refusalText(std::nullopt).empty());
}

TEST(FirstSignInTest, APickedPortraitIsScaledToAShorterSideOf640)
{
    struct Row {
        ui::Size in, out;
    };
    // The width alone decides whether to scale, so 600 x 2000 stays. For 1280 x 960 the factor is
    // 640 / 960, giving a width of 853.33. 700 x 300 is wide enough to be scaled but low, so it
    // grows to 1493.33 x 640.
    for (const Row& row : {
             Row { { 600, 2000 }, { 600, 2000 } }, // under 640 wide: unchanged
             Row { { 1280, 960 }, { 2560.0 / 3, 640 } },
             Row { { 960, 1280 }, { 640, 2560.0 / 3 } },
             Row { { 640, 640 }, { 640, 640 } },
             Row { { 700, 300 }, { 4480.0 / 3, 640 } },
         }) {
        ui::Size out = PersonalInfoNextController::scaledSizeForMaxSize(row.in);
        EXPECT_NEAR(out.width, row.out.width, 1e-9) << row.in.width << "x" << row.in.height;
        EXPECT_NEAR(out.height, row.out.height, 1e-9) << row.in.width << "x" << row.in.height;
    }
}

TEST(FirstSignInTest, TheCropDrawingFillsTheTargetCentredOnTheOverflowingAxis)
{
    // The larger of the two ratios fills the target: 0.5 from the heights beats 0.25 from the
    // widths, giving 200 x 100. The 100 too many are split evenly, hence x is -50.
    ui::Rect wide = PersonalInfoNextController::fillingRect({ 400, 200 }, { 100, 100 });
    EXPECT_DOUBLE_EQ(wide.origin.x, -50);
    EXPECT_DOUBLE_EQ(wide.origin.y, 0);
    EXPECT_DOUBLE_EQ(wide.size.width, 200);
    EXPECT_DOUBLE_EQ(wide.size.height, 100);
    // Here the width sets the factor of 2, and the height of 200 overflows by 50 at the top and
    // bottom.
    ui::Rect tall = PersonalInfoNextController::fillingRect({ 50, 100 }, { 100, 100 });
    EXPECT_DOUBLE_EQ(tall.origin.x, 0);
    EXPECT_DOUBLE_EQ(tall.origin.y, -50);
    EXPECT_DOUBLE_EQ(tall.size.width, 100);
    EXPECT_DOUBLE_EQ(tall.size.height, 200);
}

} // namespace
