/*
 * Checks the pop-ups of customHintView in a window of 375 by 667 points: how detail text is cut
 * into lines, where the box and its contents land, and how a pop-up leaves its host. Apart from
 * the wrapping test, the tests show a pop-up through a static function, reach into its box by
 * subview order, font or button tag, and compare frames with worked-out numbers. Taps, typing and
 * time are driven through uitest, and whether a pop-up is still shown is read from its superview.
 */
#include "ControlsFixture.h"

#include "controls/customHintView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

#include <optional>

namespace {

using fenwa::test::ControlsFixture;

// Keeps the calls in order, so a test can check how many there were as well as what each one
// carried.
class Recorder : public customHintViewDelegate {
public:
    void hintView(customHintView&, int64_t index, const std::optional<std::string>& message) override
    {
        calls.push_back({ index, message });
    }
    std::vector<std::pair<int64_t, std::optional<std::string>>> calls;
};

class customHintViewTest : public ControlsFixture {
protected:
    // The box is the pop-up's only subview.
    static ui::View& box(const customHintView& hint) { return *hint.subviews().at(0); }
    // Tells detail lines from a title by font alone: lines use the system font at 15, while titles
    // are set at 18. The result follows subview order, which is also the order from top to bottom.
    static std::vector<std::string> lineTexts(const ui::View& box)
    {
        std::vector<std::string> out;
        for (auto& v : box.subviews())
            if (auto* label = dynamic_cast<ui::Label*>(v.get()); label && label->font() == ui::Font::systemFont(15))
                out.push_back(label->text());
        return out;
    }
    // Looks at the box's direct subviews and gives null when no button has the tag. The tag
    // matches the index the delegate receives: 0 for the left or sole button, 1 for the right.
    static std::shared_ptr<ui::Button> buttonTagged(const ui::View& box, int tag)
    {
        for (auto& v : box.subviews())
            if (auto button = std::dynamic_pointer_cast<ui::Button>(v); button && button->tag() == tag)
                return button;
        return nullptr;
    }
};

TEST_F(customHintViewTest, DetailIsCutSoThatNoLastLineHoldsOneCharacter)
{
    struct Case {
        size_t length;
        size_t lineLength;
        std::vector<size_t> lines;
    };
    // A line is filled to the limit unless that would leave a single character for the next one;
    // then it gives up one of its own. For 29 at 14, the first line takes 14 and leaves 15; a full
    // second line would leave 1, so it takes 13 and the last gets 2. A lone character is still a
    // line, and empty text gives none.
    const Case cases[] = {
        { 15, 14, { 13, 2 } },
        { 14, 14, { 14 } },
        { 29, 14, { 14, 13, 2 } },
        { 1, 14, { 1 } },
        { 0, 14, {} },
        { 17, 16, { 15, 2 } },
        { 20, 16, { 16, 4 } },
        { 33, 16, { 16, 15, 2 } },
    };
    for (const auto& c : cases) {
        std::string detail(c.length, 'a');
        auto lines = customHintView::wrapDetail(detail, c.lineLength);
        std::vector<size_t> lengths;
        for (auto& l : lines)
            lengths.push_back(l.size());
        EXPECT_EQ(lengths, c.lines) << c.length << " characters, " << c.lineLength << " a line";
    }
    // Lengths are counted in UTF-16 units: CJK characters are one each.
    auto cjk = customHintView::wrapDetail("请重新登录请重新登录请重新登录", 14);
    // Fifteen characters split into 13 and 2, just as fifteen letters do, although they take 45
    // bytes in UTF-8.
    ASSERT_EQ(cjk.size(), 2u);
    EXPECT_EQ(cjk[0], "请重新登录请重新登录请重新");
    EXPECT_EQ(cjk[1], "登录");
    // A character outside the basic plane stays whole.
    auto emoji = customHintView::wrapDetail(std::string(13, 'a') + "\U0001F600" + "bcd", 14);
    // The limit of 14 units falls inside the emoji, which takes two units after the thirteen
    // letters. The line runs to 15 units rather than split the pair.
    ASSERT_EQ(emoji.size(), 2u);
    EXPECT_EQ(emoji[0], std::string(13, 'a') + "\U0001F600");
    EXPECT_EQ(emoji[1], "bcd");
}

TEST_F(customHintViewTest, TipOnTheApplicationWindowGoesAfterTwoSeconds)
{
    auto tip = customHintView::showHintTipAddTo(nullptr, std::string(15, 'x'));
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->superview(), window.get());
    EXPECT_EQ(tip->frame(), window->bounds());
    EXPECT_EQ(tip->backgroundColor(), ui::Color::clear());
    auto& b = box(*tip);
    // The box leaves 44 on either side. Its height is 28 plus 22 for each of the two lines, 72 in
    // all, which puts its top at 297.5.
    const double width = 375 - 88, height = 28 + 22 * 2;
    EXPECT_EQ(b.frame(), ui::Rect((375 - width) / 2, (667 - height) / 2, width, height));
    EXPECT_EQ(b.backgroundColor(), ui::Color::white(0, 0.7));
    EXPECT_EQ(b.layer().cornerRadius(), 5);
    EXPECT_EQ(lineTexts(b), (std::vector<std::string> { std::string(13, 'x'), "xx" }));
    EXPECT_EQ(b.subviews().at(0)->frame(), ui::Rect(15, 18, width - 30, 14));
    EXPECT_EQ(b.subviews().at(1)->frame(), ui::Rect(15, 40, width - 30, 14));

    uitest::advance(1.9);
    EXPECT_EQ(tip->superview(), window.get());
    uitest::advance(0.2);
    EXPECT_EQ(tip->superview(), nullptr);
}

TEST_F(customHintViewTest, EmptyTipIsAnInkBoxEighteenHigh)
{
    // Watches the tip's lifetime without extending it. Once the inner block has ended and the tip
    // has left the window, the pending hide is what still holds it.
    std::weak_ptr<customHintView> weak;
    {
        auto tip = customHintView::showHintTipAddTo(window.get(), "");
        weak = tip;
        // A tip without lines does not follow the height sum of the two-line tip, which would give
        // 28.
        EXPECT_EQ(box(*tip).frame().height(), 18);
        EXPECT_EQ(box(*tip).frame().y(), (667 - 18) / 2.0);
        EXPECT_TRUE(box(*tip).subviews().empty());
        // Dismissed early: the pending hide later does nothing, then lets the tip go.
        customHintView::dismissHintInView(window.get());
        EXPECT_EQ(tip->superview(), nullptr);
    }
    EXPECT_FALSE(weak.expired());
    uitest::advance(2.1);
    EXPECT_TRUE(weak.expired());
}

TEST_F(customHintViewTest, ConfirmBoxLayoutAndItsOkButton)
{
    auto hint = customHintView::showHintConfirmAddTo(nullptr, "", std::string(16, 'd'));
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->backgroundColor(), ui::Color::white(0, 0.4));
    auto& b = box(*hint);
    const double width = 375 - 50;
    // The top of the button is 22 above the text, one line of 22 and 14 below it, 58 in all; the
    // button's 44 makes 102. Sixteen characters stay on one line here, while the tip already
    // breaks fifteen.
    EXPECT_EQ(b.frame(), ui::Rect(25, (667 - 102) / 2.0, width, 102));
    EXPECT_EQ(lineTexts(b), (std::vector<std::string> { std::string(16, 'd') }));
    EXPECT_EQ(b.subviews().at(0)->frame().y(), 22);
    auto ok = buttonTagged(b, 0);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->frame(), ui::Rect(0, 58, width, 44));
    EXPECT_EQ(ok->currentTitle(), "OK");
    EXPECT_EQ(ok->currentTitleColor(), ui::Color::white(0, 0.7));
    EXPECT_EQ(ok->titleLabel().font(), ui::Font::systemFont(18));
    // The rule over the button.
    auto rule = b.subviews().back();
    EXPECT_EQ(rule->frame(), ui::Rect(0, 58, width, 0.5));
    EXPECT_EQ(rule->backgroundColor(), ui::Color::rgba(180 / 255.0, 180 / 255.0, 180 / 255.0, 1));

    EXPECT_TRUE(uitest::tap(*ok));
    EXPECT_EQ(hint->superview(), nullptr);
}

TEST_F(customHintViewTest, ConfirmBoxWithTitleStartsItsLinesLower)
{
    auto hint = customHintView::showHintConfirmAddTo(window.get(), "Title", std::string(20, 'd'));
    auto& b = box(*hint);
    auto* title = dynamic_cast<ui::Label*>(b.subviews().at(0).get());
    ASSERT_TRUE(title);
    EXPECT_EQ(title->frame(), ui::Rect(15, 22, 375 - 50 - 30, 18));
    EXPECT_EQ(title->font(), ui::Font::boldSystemFont(18));
    // Under a title the lines start at 50 instead of 22, still 22 apart. Twenty characters need
    // two of them.
    EXPECT_EQ(b.subviews().at(1)->frame().y(), 50);
    EXPECT_EQ(b.subviews().at(2)->frame().y(), 72);
    // 50 + 2 lines of 22 + 14 = 108: the button, then the box.
    EXPECT_EQ(buttonTagged(b, 0)->frame().y(), 108);
    EXPECT_EQ(b.frame().height(), 152);
}

TEST_F(customHintViewTest, OptionBoxTellsItsDelegateWhichButton)
{
    Recorder recorder;
    auto hint = customHintView::showHintOptionAddTo(nullptr, "Title", "Detail", &recorder, "No", "Yes");
    auto& b = box(*hint);
    EXPECT_EQ(dynamic_cast<ui::Label&>(*b.subviews().at(0)).font(), ui::Font::named("STHeitiSC-Medium", 18));
    const double width = 375 - 50;
    auto first = buttonTagged(b, 0), second = buttonTagged(b, 1);
    ASSERT_TRUE(first && second);
    // One detail line puts the buttons at 50 + 22 + 14 = 86, and their 44 makes the box 130 high.
    // They share the width equally.
    EXPECT_EQ(first->frame(), ui::Rect(0, 86, width / 2, 44));
    EXPECT_EQ(second->frame(), ui::Rect(width / 2, 86, width / 2, 44));
    EXPECT_EQ(second->titleLabel().font(), ui::Font::boldSystemFont(18));
    EXPECT_EQ(b.frame().height(), 130);

    EXPECT_TRUE(uitest::tap(*second));
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].first, 1);
    EXPECT_EQ(recorder.calls[0].second, std::nullopt);
    EXPECT_EQ(hint->superview(), nullptr);

    auto again = customHintView::showHintOptionAddTo(nullptr, "", "", &recorder, "No", "Yes");
    EXPECT_TRUE(uitest::tap(*buttonTagged(box(*again), 0)));
    ASSERT_EQ(recorder.calls.size(), 2u);
    EXPECT_EQ(recorder.calls[1].first, 0);
}

TEST_F(customHintViewTest, InputBoxSitsAboveTheKeyboardAndHandsOverTheText)
{
    Recorder recorder;
    auto hint = customHintView::showHintInputOptionAddTo(nullptr, "Name", "", &recorder, "Cancel", "Save");
    auto& b = box(*hint);
    const double width = 375 - 50;
    auto field = hint->inputTextField();
    ASSERT_TRUE(field);
    EXPECT_EQ(field->superview(), &b);
    EXPECT_EQ(field->frame(), ui::Rect(15, 50, width - 30, 30));
    EXPECT_EQ(field->placeholder(), "我是...");
    EXPECT_EQ(field->font(), ui::Font::systemFont(15));
    EXPECT_EQ(field->layer().borderWidth(), 0.5);
    ASSERT_TRUE(field->leftView());
    EXPECT_EQ(field->leftView()->frame(), ui::Rect(0, 0, 10, 30));
    EXPECT_EQ(field->leftViewMode(), ui::TextFieldViewMode::Always);
    EXPECT_EQ(buttonTagged(b, 0)->frame().y(), 95);
    // The field's top at 50, its height of 30 and a gap of 15 put the buttons at 95, and 44 more
    // makes 139. The box is centred in the 451 left above a keyboard of 216, so its top is at 156.
    EXPECT_EQ(b.frame(), ui::Rect(25, (667 - 216 - 139) / 2.0, width, 139));

    // Focus is checked after the loop has been pumped, and the typing below depends on it, since
    // text goes to the first responder.
    uitest::pump();
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(uitest::type("Ann"));
    EXPECT_TRUE(uitest::tap(*buttonTagged(b, 1)));
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].first, 1);
    EXPECT_EQ(recorder.calls[0].second, std::optional<std::string>("Ann"));

    auto empty = customHintView::showHintInputOptionAddTo(nullptr, "", "", &recorder, "Cancel", "Save");
    uitest::pump();
    EXPECT_TRUE(uitest::tap(*buttonTagged(box(*empty), 1)));
    ASSERT_EQ(recorder.calls.size(), 2u);
    // An untouched field hands over empty text, whereas a box without a field reports no message
    // at all.
    EXPECT_EQ(recorder.calls[1].second, std::optional<std::string>(""));
}

TEST_F(customHintViewTest, PopUpTakesEveryTouchMeantForItsHost)
{
    bool tapped = false;
    auto button = std::make_shared<ui::Button>(ui::Rect(0, 0, 100, 100));
    button->addAction(ui::ControlEvent::TouchUpInside, [&](ui::Control&, const ui::Event*) { tapped = true; });
    window->addSubview(button);
    // Shown after the button was added, so it lies on top of it. The returned pointer can be
    // dropped because the window's view tree keeps the pop-up alive.
    customHintView::showHintConfirmAddTo(nullptr, "", "Detail");
    EXPECT_FALSE(uitest::tap(*button));
    EXPECT_FALSE(tapped);
}

TEST_F(customHintViewTest, DismissRemovesTheTopmostPopUpFirst)
{
    auto first = customHintView::showHintConfirmAddTo(window.get(), "", "first");
    auto second = customHintView::showHintConfirmAddTo(window.get(), "", "second");
    EXPECT_EQ(customHintView::hintViewInView(window.get()), second);
    customHintView::dismissHintInView(window.get());
    EXPECT_EQ(second->superview(), nullptr);
    EXPECT_EQ(first->superview(), window.get());
    // A null host means the application window, so this takes away the pop-up that the first
    // dismissal left.
    customHintView::dismissHintInView(nullptr);
    EXPECT_EQ(first->superview(), nullptr);
    EXPECT_EQ(customHintView::hintViewInView(window.get()), nullptr);
    customHintView::dismissHintInView(window.get()); // none left: nothing
}

TEST_F(customHintViewTest, CustomViewKeepsItsFrameAndGetsRoundCorners)
{
    auto host = std::make_shared<ui::View>(ui::Rect(0, 0, 300, 400));
    window->addSubview(host);
    auto custom = std::make_shared<ui::View>(ui::Rect(10, 20, 100, 50));
    auto hint = customHintView::showHintAddTo(host.get(), custom);
    EXPECT_EQ(hint->superview(), host.get());
    // The layer takes the host's size, but the custom view is neither centred nor resized within
    // it.
    EXPECT_EQ(hint->frame(), ui::Rect(0, 0, 300, 400));
    EXPECT_EQ(custom->superview(), hint.get());
    EXPECT_EQ(custom->frame(), ui::Rect(10, 20, 100, 50));
    EXPECT_EQ(custom->layer().cornerRadius(), 5);
    EXPECT_TRUE(custom->clipsToBounds());
    // The layer follows its host; the box does not.
    host->setFrame(ui::Rect(0, 0, 200, 300));
    EXPECT_EQ(hint->frame(), ui::Rect(0, 0, 200, 300));
    EXPECT_EQ(custom->frame(), ui::Rect(10, 20, 100, 50));
}

} // namespace
