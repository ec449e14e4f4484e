// The length limit of typed text: weighted while Chinese is composed, plain otherwise.
#include "support/UiFixture.h"

#include "components/Helper.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextInputMode.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

// Puts text into a field, calls the edit handler as typing would, and compares what the field
// still holds. The current input language selects the counting rule, and marked text suspends the
// cut. That language is shared state, so TearDown resets it; the field sits in a key window so
// that it can become first responder.
class HelperTextFieldTest : public fenwa::test::UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        window = std::make_shared<Window>();
        window->setRootViewController(std::make_shared<ViewController>());
        window->makeKeyAndVisible();
        field = std::make_shared<TextField>(Rect(0, 100, 300, 40));
        window->rootViewController()->view()->addSubview(field);
    }
    void TearDown() override
    {
        TextInputMode::reset();
        field->resignFirstResponder();
        window->setHidden(true);
        UiFixture::TearDown();
    }

    std::string limited(const std::string& text, int32_t maximum)
    {
        field->setText(text);
        Helper::textFiledEditChanged(*field, maximum);
        return field->text();
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<TextField> field;
};

} // namespace

TEST_F(HelperTextFieldTest, ChineseInputCutsByWeight)
{
    TextInputMode::setCurrentPrimaryLanguage("zh-Hans");
    // An ideograph weighs two and a Latin letter one: 2 + 2 + 1 + 1 = 6 ends the text at b.
    EXPECT_EQ(limited("中文abc", 6), "中文ab"); // the sum meets the limit at b
    // The letters weigh 5 and the ideograph would make 7, so it is dropped whole and the result
    // stays one below the limit.
    EXPECT_EQ(limited("abcde中", 6), "abcde"); // the ideograph would pass it
    EXPECT_EQ(limited("中文ab", 6), "中文ab"); // at the limit: nothing to cut
    EXPECT_EQ(limited("中文中文中文中文中文中文中文中文中文中文中文", 40), "中文中文中文中文中文中文中文中文中文中文");
}

TEST_F(HelperTextFieldTest, ComposingTextIsLeftAlone)
{
    TextInputMode::setCurrentPrimaryLanguage("zh-Hans");
    ASSERT_TRUE(field->becomeFirstResponder());
    // This weighs 8, already over the limit of 6, so only the marked text can explain why nothing
    // is cut.
    field->setText("中文abcd");
    field->setMarkedText("zh", { 2, 0 });
    ASSERT_TRUE(field->markedTextRange().has_value());
    const std::string before = field->text();
    Helper::textFiledEditChanged(*field, 6);
    EXPECT_EQ(field->text(), before);

    field->unmarkText();
    Helper::textFiledEditChanged(*field, 6);
    // convertToInt gives the weight, so 6 shows that the delayed cut happened once the marking
    // ended.
    EXPECT_EQ(Helper::convertToInt(field->text()), 6);
}

TEST_F(HelperTextFieldTest, OtherInputCutsByUnits)
{
    TextInputMode::setCurrentPrimaryLanguage("en-US");
    EXPECT_EQ(limited("1234567", 6), "123456");
    // Seven units are cut to six; by weight only three ideographs would fit.
    EXPECT_EQ(limited("中文中文中文中", 6), "中文中文中文"); // ideographs count one each here
    EXPECT_EQ(limited("12345", 6), "12345");
}
