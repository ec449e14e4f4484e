/*
 * Checks what happens to typed, pasted and composed text when it passes the field's limit. SetUp
 * loads the field from a registered interface file and taps it, so that uitest::type, which names
 * no field, reaches it. Each test then changes the text and reads three results: the text left,
 * the vibrations logged by SystemSound, and the shake animation on the field's layer.
 */
#include "controls/AppWindowFixture.h"

#include "controls/LimitTextField.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/KeyframeAnimation.h"

#include <string>

using services::SystemSound;
using ui::Rect;

namespace {

class LimitTextFieldTest : public fenwa::test::AppWindowFixture {
protected:
    void SetUp() override
    {
        AppWindowFixture::SetUp();
        // As the screens have it: placed in an interface file, which sets it up.
        ui::InterfaceFactory::shared().registerNib("LimitForm", [](ui::Responder*) {
            std::vector<std::shared_ptr<ui::View>> views;
            views.push_back(std::make_shared<LimitTextField>(Rect(20, 100, 300, 40)));
            return views;
        });
        field = ui::InterfaceFactory::shared().loadNibView<LimitTextField>("LimitForm");
        ASSERT_TRUE(field);
        window->addSubview(field);
        // Editing must have begun before a test types, and a failed ASSERT here keeps the test
        // body from running against a field that has no focus.
        ASSERT_TRUE(uitest::tap(*field));
        ASSERT_TRUE(field->isEditing());
    }
    bool shook() const { return field->layer().animationForKey(LimitTextField::kShakeAnimationKey) != nullptr; }
    // Counts over the whole log of played sounds, so an expected number is a running total and not
    // the count since the last edit.
    size_t vibrations() const
    {
        size_t n = 0;
        for (uint32_t id : SystemSound::played())
            n += id == SystemSound::kVibrate;
        return n;
    }

    std::shared_ptr<LimitTextField> field;
};

TEST_F(LimitTextFieldTest, APasteBeyondTheLimitVibratesShakesAndKeepsTheFirst20)
{
    EXPECT_EQ(field->maxTextLength(), 20);
    // Five characters are lost in one edit, yet the field vibrates once: the reaction is per edit,
    // not per character.
    field->paste("abcdefghijklmnopqrstuvwxy"); // 25
    EXPECT_EQ(field->text(), "abcdefghijklmnopqrst");
    EXPECT_EQ(vibrations(), 1u);
    ASSERT_TRUE(shook());
    auto shake = std::dynamic_pointer_cast<ui::KeyframeAnimation>(
        field->layer().animationForKey(LimitTextField::kShakeAnimationKey));
    ASSERT_TRUE(shake);
    EXPECT_EQ(shake->keyPath, "transform.translation.x");
    EXPECT_EQ(shake->duration, 0.5);
    EXPECT_EQ(shake->timingFunction, ui::TimingFunction::EaseInEaseOut);
    EXPECT_EQ(shake->values, (std::vector<ui::AnimationValue> { 0.0, 10.0, -8.0, 8.0, -5.0, 5.0, 0.0 }));
    // Seven times pair with the seven values, as fractions of the duration: -8 is reached at 0.425
    // * 0.5 = 0.2125 seconds. The gaps shrink from 0.225 to 0.125 as the swings get smaller.
    EXPECT_EQ(shake->keyTimes, (std::vector<double> { 0, 0.225, 0.425, 0.6, 0.75, 0.875, 1 }));
}

TEST_F(LimitTextFieldTest, TheTwentiethCharacterIsKeptAndTheTwentyFirstIsCut)
{
    uitest::type(std::string(19, 'a'));
    // 19 + 1 = 20 fills the limit exactly, which is still allowed and gives no reaction.
    uitest::type("b");
    EXPECT_EQ(field->text(), std::string(19, 'a') + "b");
    EXPECT_FALSE(shook());
    EXPECT_EQ(vibrations(), 0u);

    uitest::type("c");
    EXPECT_EQ(field->text(), std::string(19, 'a') + "b");
    EXPECT_TRUE(shook());
    EXPECT_EQ(vibrations(), 1u);
}

TEST_F(LimitTextFieldTest, PinyinBeingComposedIsNotCutUntilItIsCommitted)
{
    ui::TextInputMode::setCurrentPrimaryLanguage("zh-Hans");
    uitest::type(std::string(18, 'a'));
    // The text may stand above the limit while it is marked, because the letters are only a step
    // towards the characters they will become.
    field->setMarkedText("nihao", { 5, 0 }); // 23 units while composing
    EXPECT_EQ(field->text(), std::string(18, 'a') + "nihao");
    EXPECT_EQ(vibrations(), 0u);
    EXPECT_FALSE(shook());

    // The input method commits the characters: 18 + 2 = 20 fit.
    field->insertText("你好");
    // The limit counts UTF-16 units, one for each of these two characters. In UTF-8 they take six
    // bytes, so counting bytes would give 24 and cut them.
    EXPECT_EQ(field->text(), std::string(18, 'a') + "你好");
    EXPECT_EQ(vibrations(), 0u);

    field->setMarkedText("ma", { 2, 0 });
    EXPECT_EQ(foundation::utf16Length(field->text()), 22u);
    // Ending the composition without a replacement makes "ma" ordinary text, so the cut takes 22
    // units back to 20.
    field->unmarkText(); // committed as typed
    EXPECT_EQ(field->text(), std::string(18, 'a') + "你好");
    EXPECT_EQ(vibrations(), 1u);
    EXPECT_TRUE(shook());
}

TEST_F(LimitTextFieldTest, OtherInputLanguagesAreCutAtOnceEvenWhileComposing)
{
    ui::TextInputMode::setCurrentPrimaryLanguage("ja-JP");
    uitest::type(std::string(19, 'a'));
    // 19 + 2 = 21, so only the "k" stays although the text is still marked.
    field->setMarkedText("ka", { 2, 0 });
    EXPECT_EQ(field->text(), std::string(19, 'a') + "k");
    EXPECT_EQ(vibrations(), 1u);
}

TEST_F(LimitTextFieldTest, WithoutALimitNothingIsCut)
{
    field->setMaxTextLength(0);
    field->paste(std::string(40, 'z'));
    EXPECT_EQ(field->text(), std::string(40, 'z'));
    // A negative limit means the same as zero: the 41st character is kept.
    field->setMaxTextLength(-3);
    uitest::type("z");
    EXPECT_EQ(field->text().size(), 41u);
    EXPECT_EQ(vibrations(), 0u);
}

TEST_F(LimitTextFieldTest, ACharacterOfTwoUnitsAcrossTheLimitGoesWhole)
{
    // 19 units, then an emoji of two: it does not fit, and is not split.
    uitest::type(std::string(19, 'a'));
    // Cutting at exactly 20 units would leave half of a surrogate pair, so the text goes back to
    // 19.
    field->paste("\xF0\x9F\x98\x80");
    EXPECT_EQ(field->text(), std::string(19, 'a'));
    EXPECT_EQ(vibrations(), 1u);
}

TEST_F(LimitTextFieldTest, AFieldBuiltInCodeHasNoLimitAndOnlyReactsToItsOwnChanges)
{
    auto plain = std::make_shared<LimitTextField>(Rect(20, 200, 300, 40));
    window->addSubview(plain);
    EXPECT_EQ(plain->maxTextLength(), 0);
    // Another field's change notification does nothing to this one.
    field->paste("12345");
    // The tap moves editing to the plain field, so the 30 letters go there and not to the field
    // that has the limit.
    uitest::tap(*plain);
    uitest::type(std::string(30, 'q'));
    EXPECT_EQ(plain->text().size(), 30u);
    EXPECT_EQ(field->text(), "12345");
    EXPECT_EQ(vibrations(), 0u);
}

} // namespace
