/*
 * Tests a search bar made of a text field, a cancel button and an icon that stands either at the
 * left or beside a centred placeholder. Taps and typed text go through the real field, and a
 * recording delegate writes down each call as a string, so both the calls and their order can be
 * compared. Its boolean answers can be switched to refuse an edit. Further tests follow the icon
 * and the field's width as editing starts and ends.
 */
#include "controls/AppWindowFixture.h"

#include "controls/JKSearchBar.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"

#include <string>
#include <vector>

using ui::Rect;

namespace {

// Records every call; the answers can be set.
struct Recorder : JKSearchBarDelegate {
    std::vector<std::string> calls;
    // By default everything is allowed; a test turns one answer to false to see the matching
    // action refused.
    bool beginAnswer = true, endAnswer = true, changeAnswer = true;
    JKSearchBar* bar = nullptr;

    bool searchBarShouldBeginEditing(JKSearchBar&) override
    {
        calls.push_back("shouldBegin");
        return beginAnswer;
    }
    void searchBarTextDidBeginEditing(JKSearchBar&) override { calls.push_back("didBegin"); }
    bool searchBarShouldEndEditing(JKSearchBar&) override
    {
        calls.push_back("shouldEnd");
        return endAnswer;
    }
    void searchBarTextDidEndEditing(JKSearchBar&) override { calls.push_back("didEnd"); }
    void searchBarTextDidChange(JKSearchBar& b, const std::string& text) override
    {
        // What the field held when it was told, to see the clear button's order.
        calls.push_back("change(" + text + ")[" + b.textField()->text() + "]");
    }
    bool searchBarShouldChangeTextInRange(JKSearchBar&, ui::Range range, const std::string& text) override
    {
        // The text is written before the change happens, so the range refers to what the field
        // held until then: "(1,0,b)" means inserting "b" after one character, replacing none.
        calls.push_back(
            "shouldChange(" + std::to_string(range.location) + "," + std::to_string(range.length) + "," + text + ")");
        return changeAnswer;
    }
    void searchBarSearchButtonClicked(JKSearchBar&) override { calls.push_back("search"); }
    void searchBarCancelButtonClicked(JKSearchBar&) override { calls.push_back("cancel"); }
};

// Answers nothing of its own.
struct Silent : JKSearchBarDelegate { };

class JKSearchBarTest : public fenwa::test::AppWindowFixture {
protected:
    void SetUp() override
    {
        AppWindowFixture::SetUp();
        // The expected frames follow from 344 x 50: the field is inset by 22 and 3, leaving 300 x
        // 44, and the cancel button ends at the right edge, 284 + 60 = 344.
        bar = std::make_shared<JKSearchBar>(Rect(0, 64, 344, 50));
        window->addSubview(bar);
        bar->setDelegate(recorder);
    }
    void beginEditing()
    {
        // Checks that editing really began, then drops the calls this caused, so a test sees just
        // what follows.
        ASSERT_TRUE(uitest::tap(*bar->textField()));
        ASSERT_TRUE(bar->textField()->isEditing());
        recorder->calls.clear();
    }
    // Hands over the recorded calls and leaves an empty list. Called for its effect alone, it
    // discards the calls of the preparation steps.
    std::vector<std::string> calls() { return std::exchange(recorder->calls, {}); }

    std::shared_ptr<JKSearchBar> bar;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(JKSearchBarTest, TheBarIsAGreyStripWithARoundedFieldAndAHiddenCancelButton)
{
    EXPECT_EQ(bar->backgroundColor(), ui::Color::rgba(0.733, 0.732, 0.756, 1));
    auto field = bar->textField();
    EXPECT_EQ(field->frame(), Rect(22, 3, 300, 44));
    EXPECT_EQ(field->font(), ui::Font::systemFont(14));
    EXPECT_EQ(field->backgroundColor(), ui::Color::rgb255(244, 244, 244));
    EXPECT_EQ(field->layer().cornerRadius(), 3);
    EXPECT_EQ(field->layer().borderWidth(), 0.5);
    EXPECT_EQ(field->layer().borderColor(), ui::Color::white(0.783));
    EXPECT_EQ(field->returnKeyType(), ui::ReturnKeyType::Search);
    EXPECT_TRUE(field->enablesReturnKeyAutomatically());
    EXPECT_EQ(field->clearButtonMode(), ui::TextFieldViewMode::WhileEditing);
    auto cancel = bar->cancelButton();
    EXPECT_EQ(cancel->frame(), Rect(284, 10, 60, 30));
    EXPECT_TRUE(cancel->isHidden());
    EXPECT_EQ(cancel->currentTitle(), "Cancel");
    EXPECT_EQ(cancel->currentTitleColor(), ui::Color::black());
    EXPECT_EQ(cancel->autoresizingMask(), ui::Autoresizing::FlexibleLeftMargin);

    // No text at all reads back as an empty string.
    bar->setText(std::nullopt);
    EXPECT_EQ(bar->text(), "");
    bar->setText("abc");
    EXPECT_EQ(field->text(), "abc");
}

TEST_F(JKSearchBarTest, ADelegateThatAnswersNothingLetsEveryActionHappen)
{
    auto silent = std::make_shared<Silent>();
    bar->setDelegate(silent);
    ASSERT_TRUE(uitest::tap(*bar->textField()));
    EXPECT_TRUE(bar->textField()->isEditing());
    EXPECT_TRUE(uitest::type("abc"));
    EXPECT_EQ(bar->text(), "abc");
    // The newline stands for the search key on the keyboard and ends editing instead of entering
    // the text.
    EXPECT_TRUE(uitest::type("\n"));
    EXPECT_FALSE(bar->textField()->isEditing());

    // Without any delegate at all the same.
    bar->setDelegate(static_cast<JKSearchBarDelegate*>(nullptr));
    ASSERT_TRUE(uitest::tap(*bar->textField()));
    EXPECT_TRUE(uitest::type("d"));
    // The text from the first round is still there, because ending with the search key does not
    // clear it; "d" is added at the end.
    EXPECT_EQ(bar->text(), "abcd");
    EXPECT_TRUE(bar->resignFirstResponder());
    EXPECT_FALSE(bar->textField()->isEditing());
}

TEST_F(JKSearchBarTest, TheDelegateDecidesOnBeginningChangingAndEnding)
{
    recorder->beginAnswer = false;
    // A refused start stops after the question: no "didBegin" follows and the field does not edit.
    uitest::tap(*bar->textField());
    EXPECT_FALSE(bar->textField()->isEditing());
    EXPECT_EQ(calls(), (std::vector<std::string> { "shouldBegin" }));

    recorder->beginAnswer = true;
    uitest::tap(*bar->textField());
    EXPECT_EQ(calls(), (std::vector<std::string> { "shouldBegin", "didBegin" }));

    uitest::type("a");
    recorder->changeAnswer = false;
    // The refused "b" is asked about but never applied, so "change" is recorded for "a" alone.
    uitest::type("b");
    EXPECT_EQ(bar->text(), "a");
    EXPECT_EQ(calls(), (std::vector<std::string> { "shouldChange(0,0,a)", "change(a)[a]", "shouldChange(1,0,b)" }));

    recorder->endAnswer = false;
    // A refused end leaves the field editing and reports failure. The second attempt asks again,
    // which gives two "shouldEnd" before the one "didEnd".
    EXPECT_FALSE(bar->resignFirstResponder());
    EXPECT_TRUE(bar->textField()->isEditing());
    recorder->endAnswer = true;
    EXPECT_TRUE(bar->resignFirstResponder());
    EXPECT_EQ(calls(), (std::vector<std::string> { "shouldEnd", "shouldEnd", "didEnd" }));
}

TEST_F(JKSearchBarTest, TheSearchKeyEndsEditingBeforeTheDelegateHearsOfIt)
{
    beginEditing();
    uitest::type("x");
    calls();
    uitest::type("\n");
    // By the time "search" arrives the field has ended editing, so a delegate can present results
    // without the keyboard in its way.
    EXPECT_EQ(calls(), (std::vector<std::string> { "shouldEnd", "didEnd", "search" }));
}

TEST_F(JKSearchBarTest, CancelEmptiesTheFieldEndsEditingAndSendsNoTextChange)
{
    beginEditing();
    EXPECT_FALSE(bar->cancelButton()->isHidden());
    uitest::type("meet");
    calls();
    ASSERT_TRUE(uitest::tap(*bar->cancelButton()));
    // Emptying the field in code sends neither "shouldChange" nor "change", so a delegate has to
    // treat "cancel" itself as the sign that the text is gone.
    EXPECT_EQ(calls(), (std::vector<std::string> { "shouldEnd", "didEnd", "cancel" }));
    EXPECT_EQ(bar->text(), "");
    EXPECT_FALSE(bar->textField()->isEditing());
    EXPECT_TRUE(bar->cancelButton()->isHidden());
    // The field had been narrowed to make room for the cancel button and takes its full width
    // again.
    EXPECT_EQ(bar->textField()->frame().width(), 300);
}

TEST_F(JKSearchBarTest, TheClearButtonReportsAnEmptyTextBeforeTheFieldIsEmptied)
{
    beginEditing();
    uitest::type("ab");
    calls();
    auto* clear = bar->textField()->clearButton();
    ASSERT_NE(clear, nullptr);
    ASSERT_TRUE(uitest::tap(*clear));
    auto seen = calls();
    ASSERT_FALSE(seen.empty());
    // The new text, empty, comes as the argument while the field still holds "ab". A delegate that
    // reads the field instead of the argument would see the old text.
    EXPECT_EQ(seen.front(), "change()[ab]");
    EXPECT_EQ(bar->text(), "");
}

TEST_F(JKSearchBarTest, ACentredIconStandsBesideTheMeasuredPlaceholder)
{
    // Six characters of 8 points in system 16: 48 points; the field is 300 wide.
    bar->setTextFont(ui::Font::systemFont(16));
    // The font goes in first because the icon's place depends on the measured text. The
    // placeholder would start at (300 - 48) / 2 = 126, and the icon stands 25 points before it, at
    // 101.
    bar->setIconAlign(1);
    bar->setPlaceholder("Search");
    auto centre = bar->iconCenterView();
    ASSERT_TRUE(centre);
    EXPECT_FALSE(centre->isHidden());
    EXPECT_EQ(centre->superview(), bar->textField().get());
    ASSERT_TRUE(centre->image());
    EXPECT_EQ(centre->frame(), Rect(101, 0, centre->image()->size().width, centre->image()->size().height));
    EXPECT_EQ(bar->textField()->leftView(), nullptr);
    EXPECT_EQ(bar->textField()->textAlignment(), ui::TextAlignment::Center);
}

TEST_F(JKSearchBarTest, ATooLongPlaceholderHidesTheMiddleIconAndShowsALeftOneOnlyIfOneWasMade)
{
    bar->setIconAlign(1);
    // 420 points do not fit the field's 300, so the centred icon has no place. It still exists,
    // merely hidden, and no left icon takes over because none has been made yet.
    bar->setPlaceholder(std::string(60, 'w')); // 420 points in system 14
    ASSERT_TRUE(bar->iconCenterView());
    EXPECT_TRUE(bar->iconCenterView()->isHidden());
    EXPECT_EQ(bar->textField()->leftView(), nullptr);

    // Editing moves the icon to the left (a left icon is made); ending brings it back to
    // the centre, where there is no room, so the left icon stays.
    beginEditing();
    ASSERT_TRUE(bar->iconView());
    EXPECT_EQ(bar->textField()->leftView(), bar->iconView());
    EXPECT_TRUE(bar->iconCenterView()->isHidden());
    // While editing, the field ends where the cancel button begins: from 22 to 284, or 262 points.
    EXPECT_EQ(bar->textField()->frame().width(), 284 - 22);
    bar->resignFirstResponder();
    EXPECT_EQ(bar->iconAlign(), 1u);
    EXPECT_EQ(bar->textField()->leftView(), bar->iconView());
    EXPECT_TRUE(bar->iconCenterView()->isHidden());
    EXPECT_EQ(bar->textField()->frame().width(), 300);
}

TEST_F(JKSearchBarTest, ABarNeverCentredKeepsItsIconAtTheLeft)
{
    bar->setPlaceholder("Search");
    EXPECT_EQ(bar->iconAlign(), 0u);
    ASSERT_TRUE(bar->iconView());
    EXPECT_EQ(bar->textField()->leftView(), bar->iconView());
    EXPECT_EQ(bar->textField()->leftViewMode(), ui::TextFieldViewMode::Always);
    EXPECT_FALSE(bar->iconCenterView());
    // A round of editing must not turn a left aligned bar into a centred one; the return to the
    // centre is for bars that were centred before.
    beginEditing();
    bar->resignFirstResponder();
    EXPECT_EQ(bar->iconAlign(), 0u);
    EXPECT_FALSE(bar->iconCenterView());

    auto picture = ui::Image::withColor(ui::Color::red(), { 10, 10 });
    bar->setIconImage(picture);
    EXPECT_EQ(bar->iconView()->image(), picture);
}

TEST_F(JKSearchBarTest, APlaceholderColourAppliesToTheCurrentPlaceholderOnly)
{
    // The colour is kept as a property but there is no text to carry it, so the attributed
    // placeholder stays empty. Set again after the placeholder, it reaches the text.
    bar->setPlaceholderColor(ui::Color::red()); // no placeholder yet: only kept
    EXPECT_EQ(bar->placeholderColor(), ui::Color::red());
    EXPECT_EQ(bar->textField()->attributedPlaceholder().string(), "");
    bar->setPlaceholder("Find");
    bar->setPlaceholderColor(ui::Color::blue());
    const auto& placeholder = bar->textField()->attributedPlaceholder();
    EXPECT_EQ(placeholder.string(), "Find");
    // front() needs a run to look at, hence the assertion before it.
    ASSERT_FALSE(placeholder.runs().empty());
    EXPECT_EQ(placeholder.runs().front().attributes.foregroundColor, ui::Color::blue());
}

} // namespace
