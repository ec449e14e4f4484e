/*
 * Checks the number pad's layout and how taps on its keys become edits, dial notifications and the
 * end of editing. In most tests attach() makes the pad the field's input view and taps the field,
 * which ties the pad to it; press() then finds a key by its label and taps it. The results are
 * read from the field's text and selection, the count of EditingChanged events, the delegate's log
 * and the two dial counters. The layout and grid line tests use a pad without a field.
 */
#include "ControlsFixture.h"

#include "controls/NumberPad.h"
#include "controls/NumberPadGrid.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"

namespace {

using fenwa::test::ControlsFixture;

// Stands in for the screen that owns the field. It logs each change it is asked about and answers
// with allow, so a test can refuse edits by clearing one flag.
class FieldDelegate : public ui::TextFieldDelegate {
public:
    bool shouldChangeCharactersInRange(ui::TextField&, ui::Range range, const std::string& text) override
    {
        // Logged before the answer is given, so refused changes can be checked too.
        asked.push_back({ range, text });
        return allow;
    }
    void didEndEditing(ui::TextField&) override { ++ended; }
    bool allow = true;
    std::vector<std::pair<ui::Range, std::string>> asked;
    int ended = 0;
};

class NumberPadTest : public ControlsFixture {
protected:
    void SetUp() override
    {
        ControlsFixture::SetUp();
        field = std::make_shared<ui::TextField>(ui::Rect(20, 100, 300, 40));
        field->addAction(ui::ControlEvent::EditingChanged, [this](ui::Control&, const ui::Event*) { ++changes; });
        field->setDelegate(&delegate);
        window->addSubview(field);
        auto& centre = foundation::NotificationCenter::defaultCenter();
        centre.addObserver(NumberPad::numVideoMeetingNotification, nullptr, [this](auto&) { ++videoDials; });
        centre.addObserver(NumberPad::numAudioMeetingNotification, nullptr, [this](auto&) { ++audioDials; });
    }
    void TearDown() override
    {
        // The keyboard is reset before the base fixture takes down its own part, the reverse of
        // the order in SetUp.
        ui::Keyboard::shared().reset();
        ControlsFixture::TearDown();
    }
    // The pad as the field's input view, the field editing.
    std::shared_ptr<NumberPad> attach(bool simple = false)
    {
        auto pad = NumberPad::instance(simple);
        field->setInputView(pad);
        EXPECT_TRUE(uitest::tap(*field));
        // Pending work runs first; only then is the pad expected to know which field is being
        // edited.
        uitest::pump();
        EXPECT_EQ(pad->textField(), field);
        // Tests count events from their own first key, so whatever the tap caused is dropped. The
        // delegate's log and count are left as they are.
        changes = 0;
        return pad;
    }
    // Finds a key by its exact label. The key that hides the pad has an empty label on the full
    // pad, so tests reach it through returnGrid().
    std::shared_ptr<NumberPadGrid> key(const NumberPad& pad, const std::string& label)
    {
        for (auto& k : pad.keys())
            if (k->numberLabel()->text() == label)
                return k;
        ADD_FAILURE() << "no key " << label;
        return nullptr;
    }
    void press(const NumberPad& pad, const std::string& label) { EXPECT_TRUE(uitest::tap(*key(pad, label))); }
    // Sets up an edit without a key. The text goes first because the range refers to the new text.
    // Setting it this way sends no EditingChanged event, so the counts in the tests come from keys
    // alone.
    void setText(const std::string& text, size_t location, size_t length)
    {
        field->setText(text);
        field->setSelectedTextRange(ui::TextRange::fromRange({ location, length }));
    }
    ui::Range selection() const { return field->selectedTextRange()->range(); }

    std::shared_ptr<ui::TextField> field;
    FieldDelegate delegate;
    int changes = 0;
    int videoDials = 0;
    int audioDials = 0;
};

TEST_F(NumberPadTest, FullPadLayout)
{
    auto pad = NumberPad::instance(false);
    // The pad takes 667 / 2.22, about 300.45 points, which gives five rows of about 60.09.
    const double height = 667 / 2.22;
    EXPECT_EQ(pad->frame(), ui::Rect(0, 0, 375, height));
    EXPECT_EQ(pad->keySize(), (ui::Size { 125, height / 5 }));
    EXPECT_EQ(pad->backgroundColor(), ui::Color::whiteColor());
    EXPECT_EQ(pad->layer().borderWidth(), 1);
    EXPECT_EQ(pad->layer().borderColor(), ui::Color::rgb255(225, 225, 225, 0.4));
    const std::vector<std::string> labels
        = { "1", "2", "3", "4", "5", "6", "7", "8", "9", "*", "0", "←", "Video", "", "Audio" };
    auto keys = pad->keys();
    ASSERT_EQ(keys.size(), labels.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i]->numberLabel()->text(), labels[i]) << i;
        const ui::Rect frame = keys[i]->frame();
        // Keys run row by row in threes: key 5 is in column 5 % 3 = 2, at x = 250, and in row 5 /
        // 3 = 1.
        EXPECT_DOUBLE_EQ(frame.x(), 125.0 * double(i % 3)) << i;
        EXPECT_NEAR(frame.y(), height / 5 * double(i / 3), 1e-9) << i;
        EXPECT_NEAR(frame.height(), height / 5, 1e-9) << i;
        EXPECT_EQ(keys[i]->centerAlignment(), i >= 9) << i;
        EXPECT_FALSE(keys[i]->active()) << i;
    }
    // Key 13 is the middle of the bottom row, 4 * 3 + 1.
    EXPECT_EQ(pad->returnGrid(), keys[13]);
    EXPECT_TRUE(keys[13]->isReturn());
    EXPECT_TRUE(keys[11]->isBackspace());
    ASSERT_TRUE(keys[11]->imageView() && keys[11]->imageView()->image());
    EXPECT_TRUE(keys[12]->dialVideo() && keys[12]->reverseState());
    EXPECT_TRUE(keys[14]->dialCall() && keys[14]->reverseState());
    EXPECT_EQ(keys[12]->numberLabel()->textColor(), ui::Color::rgb255(43, 187, 106));
    EXPECT_EQ(keys[14]->numberLabel()->textColor(), ui::Color::rgb255(31, 158, 230));
    const double keyHeight = height / 5;
    // With a key about 60.09 high, the label starts near 36.05 and is 18.03 tall, while the
    // picture starts near 7.81 and is 30.05 tall.
    EXPECT_NEAR(keys[14]->numberLabel()->frame().y(), keyHeight * 0.6, 1e-9);
    EXPECT_NEAR(keys[14]->numberLabel()->frame().height(), keyHeight * 0.3, 1e-9);
    EXPECT_EQ(keys[14]->numberLabel()->font(), ui::Font::systemFont(12));
    EXPECT_NEAR(keys[14]->imageView()->frame().y(), keyHeight * 0.13, 1e-9);
    EXPECT_NEAR(keys[14]->imageView()->frame().height(), keyHeight * 0.5, 1e-9);
    EXPECT_EQ(keys[0]->numberLabel()->font(), ui::Font::systemFont(24));
    EXPECT_EQ(keys[0]->numberLabel()->textColor(), ui::Color::rgb255(35, 35, 35, 0.8));
    EXPECT_EQ(keys[0]->backgroundColor(), ui::Color::rgb255(249, 249, 249, 0.8));

    EXPECT_EQ(NumberPad::sharedInstance(), pad);
    auto simple = NumberPad::instance(true);
    EXPECT_EQ(NumberPad::sharedInstance(), pad); // simple pads are never recorded
    // The shared record does not own the pad. Once this last owner lets go it reads as empty, even
    // though the test still holds the keys.
    pad.reset();
    EXPECT_FALSE(NumberPad::sharedInstance());
}

TEST_F(NumberPadTest, SimplePadAndTheTallPhone)
{
    auto simple = NumberPad::instance(true);
    // About 239.93 points, shared by four rows instead of five because the row with the dial keys
    // is left out.
    const double height = 667 / 2.78;
    EXPECT_EQ(simple->frame().height(), height);
    auto keys = simple->keys();
    ASSERT_EQ(keys.size(), 12u);
    EXPECT_TRUE(keys[9]->isReturn());
    EXPECT_EQ(keys[10]->numberLabel()->text(), "0");
    EXPECT_TRUE(keys[11]->isBackspace());
    EXPECT_EQ(keys[11]->frame().x(), 250);
    EXPECT_NEAR(keys[11]->frame().y(), height / 4 * 3, 1e-9);

    // The pad takes its size from the screen when it is created, so the screen is changed before
    // the next pads are made.
    ui::Screen::main().configure(ui::Screen::phoneXSize, 3);
    auto tall = NumberPad::instance(false);
    // On this screen each row gives up 5 points: 812 / 2.22 / 5 is about 73.15, which leaves
    // 68.15.
    EXPECT_DOUBLE_EQ(tall->keySize().height, (812 / 2.22) / 5 - 5);
    auto tallSimple = NumberPad::instance(true);
    EXPECT_DOUBLE_EQ(tallSimple->keySize().height, (812 / 2.78) / 4 - 5);
}

TEST_F(NumberPadTest, DigitsAndStarTypeAtTheCaret)
{
    auto pad = attach();
    for (const char* k : { "1", "2", "*", "3" })
        press(*pad, k);
    EXPECT_EQ(field->text(), "12*3");
    EXPECT_EQ(selection(), ui::Range({ 4, 0 }));
    EXPECT_EQ(changes, 4);
    ASSERT_EQ(delegate.asked.size(), 4u);
    // The third key asks about an empty range at 2, the caret's place before the star goes in.
    EXPECT_EQ(delegate.asked[2], (std::pair<ui::Range, std::string>({ 2, 0 }, "*")));

    // Typing over a selection replaces it.
    setText("1299", 2, 2);
    // The two selected nines give way to the zero, which leaves "120" and puts the caret behind
    // it, at 2 + 1 = 3.
    press(*pad, "0");
    EXPECT_EQ(field->text(), "120");
    EXPECT_EQ(selection(), ui::Range({ 3, 0 }));
}

TEST_F(NumberPadTest, Backspace)
{
    auto pad = attach();
    // The name is printed when a case fails. The fields before "after" are the starting state; the
    // rest is what one press should leave, with the number of events it sends.
    struct Case {
        const char* name;
        std::string text;
        size_t location, length;
        std::string after;
        ui::Range caret;
        int events;
    };
    // A caret takes the character before it: at 2 in "125" that is the "2", which leaves "15" with
    // the caret at 1. A selection takes just its own characters. When the location is 0 the text
    // and selection stay as they are and no event is sent.
    const Case cases[] = {
        { "caret inside", "125", 2, 0, "15", { 1, 0 }, 1 },
        { "selection", "34", 1, 1, "3", { 1, 0 }, 1 },
        { "selection from the start", "34", 0, 2, "34", { 0, 2 }, 0 },
        { "caret at the start", "34", 0, 0, "34", { 0, 0 }, 0 },
        { "one character", "5", 1, 0, "", { 0, 0 }, 1 },
    };
    for (const auto& c : cases) {
        setText(c.text, c.location, c.length);
        // Cleared for each case, since the counter would otherwise carry over the event of the
        // case before.
        changes = 0;
        press(*pad, "←");
        EXPECT_EQ(field->text(), c.after) << c.name;
        EXPECT_EQ(selection(), c.caret) << c.name;
        EXPECT_EQ(changes, c.events) << c.name;
    }
    // Emptied from one character: the audio key was lit while the text still had it.
    EXPECT_EQ(key(*pad, "Audio")->backgroundColor(), ui::Color::whiteColor());
    EXPECT_TRUE(key(*pad, "Audio")->active());

    changes = 0;
    press(*pad, "←"); // empty: nothing
    EXPECT_EQ(changes, 0);
    // The press on an empty field edits nothing but still brings the dial keys up to date, so the
    // audio key goes dark now.
    EXPECT_FALSE(key(*pad, "Audio")->active());
}

TEST_F(NumberPadTest, RefusedChangesLeaveTheTextButStillSendTheEvent)
{
    auto pad = attach();
    setText("125", 3, 0);
    // From here each question is answered with no. The events are still counted, because the pad
    // sends them whatever the answer was.
    delegate.allow = false;
    press(*pad, "7");
    EXPECT_EQ(field->text(), "125");
    EXPECT_EQ(changes, 1);
    press(*pad, "←");
    EXPECT_EQ(field->text(), "125");
    EXPECT_EQ(changes, 2);
    ASSERT_FALSE(delegate.asked.empty());
    // With the caret at 3, backspace asks to replace the one character at 2 with nothing.
    EXPECT_EQ(delegate.asked.back(), (std::pair<ui::Range, std::string>({ 2, 1 }, "")));
    EXPECT_EQ(selection(), ui::Range({ 2, 0 })); // the caret goes to the range's start anyway
}

TEST_F(NumberPadTest, DialKeysPostOnlyWithANumber)
{
    auto pad = attach();
    // The field is still empty, so a dial key neither posts a notification nor ends editing.
    press(*pad, "Audio");
    press(*pad, "Video");
    EXPECT_EQ(audioDials + videoDials, 0);
    EXPECT_EQ(delegate.ended, 0);

    // The number has nine characters, so the caret stands at its end.
    setText("8001*1234", 9, 0);
    press(*pad, "Audio");
    EXPECT_EQ(audioDials, 1);
    EXPECT_EQ(videoDials, 0);
    EXPECT_EQ(delegate.ended, 1);
    EXPECT_EQ(field->text(), "8001*1234"); // the pad never touches the number
    // The first dial ended editing only by telling the delegate. The pad is still tied to the
    // field, so a second key can dial the same number.
    press(*pad, "Video");
    EXPECT_EQ(videoDials, 1);
    EXPECT_EQ(delegate.ended, 2);
}

TEST_F(NumberPadTest, HideKeyEndsEditingThroughTheDelegateOnly)
{
    auto pad = attach();
    // The pad reports the end of editing to the delegate and does not take the focus away itself.
    EXPECT_TRUE(uitest::tap(*pad->returnGrid()));
    EXPECT_EQ(delegate.ended, 1);
    EXPECT_TRUE(field->isFirstResponder()); // resigning is the screen's part
    pad->setReturnKey("Done");
    EXPECT_EQ(pad->returnGrid()->numberLabel()->text(), "Done");
}

TEST_F(NumberPadTest, HighlightFollowsTheFingerAndOnlyTheLastKeyTypes)
{
    auto pad = attach();
    auto one = key(*pad, "1"), two = key(*pad, "2");
    ui::Point from, to;
    ASSERT_TRUE(uitest::centreOnScreen(*one, from));
    ASSERT_TRUE(uitest::centreOnScreen(*two, to));
    // The finger goes down as soon as it is created, which lights the key before anything is
    // typed.
    uitest::Finger finger(from);
    EXPECT_TRUE(one->active());
    EXPECT_EQ(one->backgroundColor(), ui::Color::rgb255(238, 238, 238, 0.8));
    EXPECT_EQ(one->numberLabel()->textColor(), ui::Color::rgb255(240, 72, 72, 0.8));
    finger.moveTo(to);
    EXPECT_FALSE(one->active());
    EXPECT_TRUE(two->active());
    // Typing happens on lifting, for the key under the finger at that moment, so sliding from "1"
    // to "2" gives "2" alone.
    finger.lift();
    EXPECT_EQ(field->text(), "2");
    EXPECT_FALSE(two->active());
    EXPECT_EQ(two->numberLabel()->textColor(), ui::Color::rgb255(35, 35, 35, 0.8));

    uitest::Finger cancelled(from);
    // A cancelled touch clears the highlight but types nothing.
    cancelled.cancel();
    EXPECT_FALSE(one->active());
    EXPECT_EQ(field->text(), "2");
}

TEST_F(NumberPadTest, PadTypesIntoTheFieldThatLastBeganEditing)
{
    auto pad = attach();
    auto second = std::make_shared<ui::TextField>(ui::Rect(20, 200, 300, 40));
    // Both fields use the same pad, so the keys have to follow whichever began editing last.
    second->setInputView(pad);
    window->addSubview(second);
    EXPECT_TRUE(uitest::tap(*second));
    uitest::pump();
    EXPECT_EQ(pad->textField(), second);
    press(*pad, "9");
    EXPECT_EQ(second->text(), "9");
    EXPECT_EQ(field->text(), "");
    // The field's dial keys stay dark while there is nothing to dial.
    pad->setCallUI(true);
    // The "9" just typed is something to dial, so the audio key lights up. The video key is not
    // switched on by this call.
    EXPECT_TRUE(key(*pad, "Audio")->active());
    EXPECT_FALSE(key(*pad, "Video")->active());
    EXPECT_EQ(key(*pad, "Audio")->backgroundColor(), ui::Color::whiteColor());
    second->setText("");
    pad->setCallUI(true);
    // Asking for the lit state is not enough: with the text empty the key keeps its ordinary
    // background.
    EXPECT_EQ(key(*pad, "Audio")->backgroundColor(), ui::Color::rgb255(249, 249, 249, 0.8));
}

TEST_F(NumberPadTest, GridLinesBetweenTheKeys)
{
    auto pad = NumberPad::instance(false);
    // At a scale of 2 the pixel positions below are twice the points.
    ui::GraphicsContext context(pad->bounds().size, 2);
    pad->drawRect(context, pad->bounds());
    auto image = context.makeImage();
    ASSERT_TRUE(image);
    const ui::Color line = ui::Color::rgb255(160, 160, 120);
    // Allows about 5 steps in 255 per channel, for rounding and smoothing, and wants the pixel
    // nearly opaque so that an undrawn one cannot match.
    auto near = [](ui::Color a, ui::Color b) {
        return std::abs(a.r - b.r) < 0.02 && std::abs(a.g - b.g) < 0.02 && std::abs(a.b - b.b) < 0.02 && a.a > 0.9;
    };
    // A line lands on one of the two pixels beside its position.
    auto lineAt = [&](int x, int y, bool vertical) {
        // For a line at pixel 250 this looks at 249 and 250, since a stroke centred on the
        // boundary may fall to either side.
        for (int d = -1; d <= 0; ++d)
            if (near(image->pixelAt(vertical ? x + d : x, vertical ? y : y + d), line))
                return true;
        return false;
    };
    // About 60.09 * 2 = 120.18, rounded to 120. Four rows give 480 against an exact 480.72, which
    // is still inside the pixels lineAt looks at.
    const int keyHeight = int(pad->keySize().height * 2 + 0.5);
    EXPECT_TRUE(lineAt(250, 40, true)); // x = 125 points, between the first columns
    EXPECT_TRUE(lineAt(500, 40, true));
    EXPECT_TRUE(lineAt(40, keyHeight, false)); // under the first row
    EXPECT_TRUE(lineAt(40, keyHeight * 4, false));
    // Pixel 100 is 50 points in, well inside the first key's 125. This shows that the matches
    // above come from lines and not from the background.
    EXPECT_FALSE(lineAt(100, 40, true)); // inside a key
}

} // namespace
