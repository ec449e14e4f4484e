#include "support/UiFixture.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/testing/Snapshot.h"
#include "platform/testing/UiDriver.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextInputMode.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TextViewDelegate.h"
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
        window->setBackgroundColor(ui::Color::rgb255(239, 239, 244));
        window->makeKeyAndVisible();
        field = std::make_shared<ui::TextField>(ui::Rect(20, 100, 280, 40));
        field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
        window->addSubview(field);
        field->addAction(
            ui::ControlEvent::EditingChanged, [this](ui::Control&, const ui::Event*) { ++editingChanged; });
        foundation::NotificationCenter::defaultCenter().addObserver(ui::TextField::textDidChangeNotification,
            static_cast<ui::View*>(field.get()), [this](const foundation::Notification&) {
                changes.push_back({ field->text(), field->hasMarkedText() });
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
        asked.push_back({ range, replacement });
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
    std::vector<NoX::Ask> expected
        = { { { 0, 0 }, "a" }, { { 1, 0 }, "\U0001F600" }, { { 3, 0 }, "x" }, { { 3, 0 }, "b" } };
    EXPECT_EQ(delegate.asked, expected);
    // The refused key changed nothing and told nobody.
    EXPECT_EQ(editingChanged, 3);
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes.back(), (Change { "a\U0001F600b", false }));
    EXPECT_EQ(field->selectedTextRange(), ui::TextRange::fromRange({ 4, 0 }));

    // A delete is asked about as the range it removes with an empty replacement.
    ASSERT_TRUE(uitest::deleteBackward(2));
    EXPECT_EQ(delegate.asked[4], (NoX::Ask { { 3, 1 }, "" }));
    EXPECT_EQ(delegate.asked[5], (NoX::Ask { { 1, 2 }, "" }));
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
    field->setMarkedText("n", { 1, 0 });
    field->setMarkedText("ni", { 2, 0 });
    EXPECT_EQ(field->text(), "ni");
    ASSERT_TRUE(field->markedTextRange());
    EXPECT_EQ(*field->markedTextRange(), ui::TextRange::fromRange({ 0, 2 }));
    EXPECT_EQ(field->textInRange(*field->markedTextRange()), "ni");
    EXPECT_EQ(field->selectedTextRange(), ui::TextRange::fromRange({ 2, 0 }));
    EXPECT_EQ(field->textInputMode().primaryLanguage(), "zh-Hans");
    EXPECT_TRUE(delegate.asked.empty());

    // Choosing the character replaces the composition with final text.
    field->insertText("\u4F60");
    EXPECT_EQ(field->text(), "\u4F60");
    EXPECT_FALSE(field->hasMarkedText());
    ASSERT_EQ(delegate.asked.size(), 1u);
    EXPECT_EQ(delegate.asked[0], (NoX::Ask { { 0, 2 }, "\u4F60" }));

    // A second word committed as it stands keeps its text and ends the marking.
    field->setMarkedText("hao", { 3, 0 });
    EXPECT_EQ(*field->markedTextRange(), ui::TextRange::fromRange({ 1, 3 }));
    field->unmarkText();
    EXPECT_EQ(field->text(), "\u4F60hao");

    std::vector<Change> expected
        = { { "n", true }, { "ni", true }, { "\u4F60", false }, { "\u4F60hao", true }, { "\u4F60hao", false } };
    EXPECT_EQ(changes, expected);
    EXPECT_EQ(editingChanged, 5);
}

TEST_F(TextInputTest, TheKeyboardTellsItsFramesAsItComesUpMovesAndGoesDown)
{
    struct Heard {
        std::string name;
        ui::Rect begin, end;
        bool operator==(const Heard&) const = default;
    };
    std::vector<Heard> heard;
    auto& centre = foundation::NotificationCenter::defaultCenter();
    for (const char* name : { ui::Keyboard::willShowNotification, ui::Keyboard::didShowNotification,
             ui::Keyboard::willHideNotification, ui::Keyboard::didHideNotification,
             ui::TextField::textDidBeginEditingNotification, ui::TextField::textDidEndEditingNotification })
        centre.addObserver(name, nullptr, [&heard](const foundation::Notification& n) {
            heard.push_back({ n.name, ui::Keyboard::frameFromUserInfo(n.userInfo, ui::Keyboard::frameBeginKey),
                ui::Keyboard::frameFromUserInfo(n.userInfo, ui::Keyboard::frameEndKey) });
        });
    // A second field with a bar of its own above the keyboard.
    auto second = std::make_shared<ui::TextField>(ui::Rect(20, 160, 280, 40));
    auto bar = std::make_shared<ui::View>(ui::Rect(0, 0, 375, 44));
    second->setInputAccessoryView(bar);
    window->addSubview(second);
    uitest::pump();

    const ui::Rect up(0, 451, 375, 216), below(0, 667, 375, 216), upWithBar(0, 407, 375, 260);
    ASSERT_TRUE(uitest::tap(*field));
    EXPECT_EQ(heard,
        (std::vector<Heard> { { ui::TextField::textDidBeginEditingNotification, {}, {} },
            { ui::Keyboard::willShowNotification, below, up } }));
    EXPECT_EQ(ui::Keyboard::shared().frame(), up);
    uitest::advance(ui::Keyboard::animationDuration);
    EXPECT_EQ(heard.back(), (Heard { ui::Keyboard::didShowNotification, below, up }));

    // Moving to the other field keeps the keyboard up: it only grows by the bar.
    heard.clear();
    ASSERT_TRUE(uitest::tap(*second));
    uitest::advance(ui::Keyboard::animationDuration);
    EXPECT_EQ(heard,
        (std::vector<Heard> { { ui::TextField::textDidEndEditingNotification, {}, {} },
            { ui::TextField::textDidBeginEditingNotification, {}, {} },
            { ui::Keyboard::willShowNotification, up, upWithBar },
            { ui::Keyboard::didShowNotification, up, upWithBar } }));
    ASSERT_TRUE(ui::Keyboard::shared().window());
    EXPECT_EQ(bar->window(), ui::Keyboard::shared().window());
    EXPECT_EQ(ui::Keyboard::shared().inputOwner(), second.get());

    // Ending editing takes it down.
    heard.clear();
    EXPECT_TRUE(window->endEditing(true));
    EXPECT_FALSE(second->isFirstResponder());
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
    uitest::advance(ui::Keyboard::animationDuration);
    const ui::Rect gone(0, 667, 375, 260);
    EXPECT_EQ(heard,
        (std::vector<Heard> { { ui::TextField::textDidEndEditingNotification, {}, {} },
            { ui::Keyboard::willHideNotification, upWithBar, gone },
            { ui::Keyboard::didHideNotification, upWithBar, gone } }));
    EXPECT_FALSE(bar->window());

    // An input view of its own stands in for the keyboard, at its own height.
    auto wheel = std::make_shared<ui::View>(ui::Rect(0, 0, 375, 180));
    field->setInputView(wheel);
    ASSERT_TRUE(uitest::tap(*field));
    EXPECT_EQ(ui::Keyboard::shared().frame(), ui::Rect(0, 487, 375, 180));
    EXPECT_EQ(wheel->window(), ui::Keyboard::shared().window());
}

// Answers as told, and notes what it was asked.
class Gatekeeper : public ui::TextFieldDelegate {
public:
    bool clears = true;
    bool returns = true;
    std::vector<std::string> asked;
    bool shouldClear(ui::TextField&) override
    {
        asked.push_back("clear");
        return clears;
    }
    bool shouldReturn(ui::TextField&) override
    {
        asked.push_back("return");
        return returns;
    }
};

TEST_F(TextInputTest, SecureEntryTheClearButtonAndTheReturnKey)
{
    Gatekeeper gate;
    field->setDelegate(&gate);
    field->setSecureTextEntry(true);
    field->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    field->setReturnKeyType(ui::ReturnKeyType::Join);
    int endedOnExit = 0;
    field->addAction(ui::ControlEvent::EditingDidEndOnExit, [&](ui::Control&, const ui::Event*) { ++endedOnExit; });

    // The clear button needs text and editing.
    ASSERT_TRUE(uitest::tap(*field));
    EXPECT_FALSE(field->clearButton());
    ASSERT_TRUE(uitest::type("p\u00E4ss"));
    EXPECT_EQ(field->text(), "p\u00E4ss");
    EXPECT_EQ(field->displayedText(), "\u2022\u2022\u2022\u2022");
    EXPECT_EQ(field->visibleText(), "\u2022\u2022\u2022\u2022");
    EXPECT_EQ(ui::returnKeyTitle(field->returnKeyType()), std::string("Join"));
    uitest::pump();
    ASSERT_TRUE(field->clearButton());
    ASSERT_TRUE(uitest::isShown(*field->clearButton()));
    // The text leaves room for the button.
    EXPECT_LE(field->textRectForBounds(field->bounds()).maxX(), field->clearButton()->frame().minX());
    uitest::snapshot("widgets-secure-field");

    // Refused, the clear leaves the text; allowed, it empties the field as a change.
    gate.clears = false;
    ASSERT_TRUE(uitest::tap(*field->clearButton()));
    EXPECT_EQ(field->text(), "p\u00E4ss");
    gate.clears = true;
    int before = editingChanged;
    ASSERT_TRUE(uitest::tap(*field->clearButton()));
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(editingChanged, before + 1);
    EXPECT_EQ(changes.back(), (Change { "", false }));
    uitest::pump();
    EXPECT_FALSE(field->clearButton() && uitest::isShown(*field->clearButton()));

    // The return key types nothing: refused it does nothing more; allowed it ends
    // editing through the end-on-exit action.
    ASSERT_TRUE(uitest::type("abc"));
    gate.returns = false;
    ASSERT_TRUE(uitest::type("\n"));
    EXPECT_TRUE(field->isEditing());
    EXPECT_EQ(endedOnExit, 0);
    gate.returns = true;
    ASSERT_TRUE(uitest::type("\n"));
    EXPECT_EQ(field->text(), "abc");
    EXPECT_EQ(endedOnExit, 1);
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(gate.asked, (std::vector<std::string> { "clear", "clear", "return", "return" }));
    // Not being edited, the clear button is gone.
    uitest::pump();
    EXPECT_FALSE(field->clearButton() && uitest::isShown(*field->clearButton()));
}

class NoteTaker : public ui::TextViewDelegate {
public:
    std::vector<std::string> seen;
    bool shouldChangeTextInRange(ui::TextView&, ui::Range, const std::string& replacement) override
    {
        return replacement != "#";
    }
    void didChange(ui::TextView& view) override { seen.push_back(view.text()); }
};

TEST_F(TextInputTest, ATextViewKeepsLineBreaksAndGrowsItsContent)
{
    auto view = std::make_shared<ui::TextView>(ui::Rect(20, 200, 280, 80));
    NoteTaker notes;
    view->setDelegate(&notes);
    window->addSubview(view);
    uitest::pump();
    double emptyHeight = view->contentSize().height;

    ASSERT_TRUE(uitest::type(*view, "one\n#two"));
    EXPECT_EQ(view->text(), "one\ntwo");
    EXPECT_EQ(notes.seen.size(), 7u);
    EXPECT_EQ(notes.seen.back(), "one\ntwo");
    EXPECT_EQ(view->selectedRange(), (ui::Range { 7, 0 }));
    EXPECT_GT(view->contentSize().height, emptyHeight);
    EXPECT_EQ(view->contentSize().width, 280);

    // Many lines run past the view: it scrolls, and the caret's line is kept in view.
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(uitest::type("\nmore"));
    EXPECT_GT(view->contentSize().height, view->bounds().height());
    EXPECT_GT(view->contentOffset().y, 0);
    uitest::snapshot("widgets-text-view");

    // A text set by the program tells the delegate nothing.
    notes.seen.clear();
    view->setText("reset");
    EXPECT_TRUE(notes.seen.empty());
    EXPECT_TRUE(view->endEditing(true));
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
}

} // namespace
