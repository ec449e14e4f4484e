#include "support/UiFixture.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/testing/UiDriver.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextInputMode.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fenwa::test::UiFixture;

class TextInputTest : public UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
        field = std::make_shared<ui::TextField>(ui::Rect(20, 100, 280, 40));
        field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
        window->addSubview(field);
        field->addAction(ui::ControlEvent::EditingChanged, [this](ui::Control&, const ui::Event*) { ++editingChanged; });
        foundation::NotificationCenter::defaultCenter().addObserver(ui::TextField::textDidChangeNotification,
            static_cast<ui::View*>(field.get()), [this](const foundation::Notification&) {
                changes.push_back({field->text(), field->hasMarkedText()});
            });
        uitest::pump();
    }

    struct Change {
        std::string text;
        bool marked;
        bool operator==(const Change&) const = default;
    };
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::TextField> field;
    int editingChanged = 0;
    std::vector<Change> changes;
};

// Refuses any change that would put an "x" in, and notes what it was asked.
class NoX : public ui::TextFieldDelegate {
public:
    struct Ask {
        ui::Range range;
        std::string replacement;
        bool operator==(const Ask&) const = default;
    };
    std::vector<Ask> asked;
    bool shouldChangeCharactersInRange(ui::TextField&, ui::Range range, const std::string& replacement) override
    {
        asked.push_back({range, replacement});
        return replacement.find('x') == std::string::npos;
    }
};

TEST_F(TextInputTest, DelegateRefusingAChangeLeavesTheTextAsItWas)
{
    NoX delegate;
    field->setDelegate(&delegate);
    ASSERT_TRUE(uitest::type(*field, "a\U0001F600xb"));
    ASSERT_TRUE(field->isEditing());

    EXPECT_EQ(field->text(), "a\U0001F600b");
    // Ranges count UTF-16 units: the emoji takes two.
    std::vector<NoX::Ask> expected = {{{0, 0}, "a"}, {{1, 0}, "\U0001F600"}, {{3, 0}, "x"}, {{3, 0}, "b"}};
    EXPECT_EQ(delegate.asked, expected);
    // The refused key changed nothing and told nobody.
    EXPECT_EQ(editingChanged, 3);
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes.back(), (Change{"a\U0001F600b", false}));
    EXPECT_EQ(field->selectedTextRange(), ui::TextRange::fromRange({4, 0}));

    // A delete is asked about as the range it removes with an empty replacement.
    ASSERT_TRUE(uitest::deleteBackward(2));
    EXPECT_EQ(delegate.asked[4], (NoX::Ask{{3, 1}, ""}));
    EXPECT_EQ(delegate.asked[5], (NoX::Ask{{1, 2}, ""}));
    EXPECT_EQ(field->text(), "a");

    // A paste of a text with an "x" is refused whole.
    field->paste("box");
    EXPECT_EQ(field->text(), "a");
    EXPECT_EQ(editingChanged, 5);
}

TEST_F(TextInputTest, CompositionShowsAsMarkedTextUntilCommitted)
{
    ui::TextInputMode::setCurrentPrimaryLanguage("zh-Hans");
    NoX delegate;
    field->setDelegate(&delegate);
    ASSERT_TRUE(uitest::tap(*field));
    ASSERT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(ui::Keyboard::shared().isVisible());

    // Pinyin being typed is marked, with the caret inside the composition.
    field->setMarkedText("n", {1, 0});
    field->setMarkedText("ni", {2, 0});
    EXPECT_EQ(field->text(), "ni");
    ASSERT_TRUE(field->markedTextRange());
    EXPECT_EQ(*field->markedTextRange(), ui::TextRange::fromRange({0, 2}));
    EXPECT_EQ(field->textInRange(*field->markedTextRange()), "ni");
    EXPECT_EQ(field->selectedTextRange(), ui::TextRange::fromRange({2, 0}));
    EXPECT_EQ(field->textInputMode().primaryLanguage(), "zh-Hans");
    EXPECT_TRUE(delegate.asked.empty());

    // Choosing the character replaces the composition with final text.
    field->insertText("\u4F60");
    EXPECT_EQ(field->text(), "\u4F60");
    EXPECT_FALSE(field->hasMarkedText());
    ASSERT_EQ(delegate.asked.size(), 1u);
    EXPECT_EQ(delegate.asked[0], (NoX::Ask{{0, 2}, "\u4F60"}));

    // A second word committed as it stands keeps its text and ends the marking.
    field->setMarkedText("hao", {3, 0});
    EXPECT_EQ(*field->markedTextRange(), ui::TextRange::fromRange({1, 3}));
    field->unmarkText();
    EXPECT_EQ(field->text(), "\u4F60hao");

    std::vector<Change> expected = {{"n", true}, {"ni", true}, {"\u4F60", false}, {"\u4F60hao", true}, {"\u4F60hao", false}};
    EXPECT_EQ(changes, expected);
    EXPECT_EQ(editingChanged, 5);
}

} // namespace
