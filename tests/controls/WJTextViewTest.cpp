/*
 * Checks a text view that shows a placeholder while it is empty and can grow with its content.
 * Typing, deleting and setting the text by program all have to switch the placeholder, and the
 * view's font and placeholder colour have to reach its label. Height tests use a 10-point font,
 * whose lines are 12 points high, and pump before reading a frame because the layout is done then.
 */
#include "controls/AppWindowFixture.h"

#include "controls/WJTextView.h"
#include "platform/ui/Label.h"

using ui::Rect;

namespace {

class WJTextViewTest : public fenwa::test::AppWindowFixture {
protected:
    void SetUp() override
    {
        // The window the view is added to comes from the base fixture.
        AppWindowFixture::SetUp();
        view = std::make_shared<WJTextView>(Rect(10, 100, 200, 50));
        window->addSubview(view);
    }
    bool placeholderShows() { return !view->placehoderLabel()->isHidden(); }

    std::shared_ptr<WJTextView> view;
};

TEST_F(WJTextViewTest, ThePlaceholderShowsOnlyWhileTheTextIsEmpty)
{
    EXPECT_EQ(view->font(), ui::Font::systemFont(14));
    EXPECT_EQ(view->placehoderColor(), ui::Color::lightGray());
    view->setPlacehoder("Agenda");
    uitest::pump();
    auto label = view->placehoderLabel();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "Agenda");
    EXPECT_EQ(label->font(), ui::Font::systemFont(14));
    EXPECT_EQ(label->textColor(), ui::Color::lightGray());
    EXPECT_EQ(label->numberOfLines(), 0);
    EXPECT_DOUBLE_EQ(label->frame().x(), 5);
    EXPECT_DOUBLE_EQ(label->frame().y(), 8);
    EXPECT_DOUBLE_EQ(label->frame().height(), 16.8); // one line of system 14
    // The label keeps 5 points free on both sides: 200 - 2 * 5 = 190.
    EXPECT_EQ(label->frame().width(), 190);
    EXPECT_TRUE(placeholderShows());

    // Typed characters go to the view that has the focus, so the tap comes first.
    ASSERT_TRUE(uitest::tap(*view));
    uitest::type("x");
    EXPECT_FALSE(placeholderShows());
    uitest::deleteBackward();
    EXPECT_TRUE(placeholderShows());
    view->setText("set by the program");
    EXPECT_FALSE(placeholderShows());
    view->setText("");
    EXPECT_TRUE(placeholderShows());

    view->setFont(ui::Font::systemFont(18));
    view->setPlacehoderColor(ui::Color::red());
    EXPECT_EQ(label->font(), ui::Font::systemFont(18));
    EXPECT_EQ(label->textColor(), ui::Color::red());
}

TEST_F(WJTextViewTest, WithAutoHeightTheViewGrowsToTheTextAndNeverShrinks)
{
    // Five lines of 12 points: 60 points of text.
    view->setFont(ui::Font::systemFont(10));
    view->setIsAutoHeight(true);
    view->setText("a\nb\nc\nd\ne");
    uitest::pump();
    // The 60 points of text plus 20 more make 80, which is above the 50 the view started with, so
    // it grows.
    EXPECT_EQ(view->frame(), Rect(10, 100, 200, 80));
    view->setText("");
    uitest::pump();
    // Empty text would need less, but the height reached before is kept.
    EXPECT_EQ(view->frame().height(), 80);
}

TEST_F(WJTextViewTest, WithoutAutoHeightTheHeightStays)
{
    view->setFont(ui::Font::systemFont(10));
    // Seven lines of 12 points make 84, more than the 50 available, and the frame still does not
    // move.
    view->setText("a\nb\nc\nd\ne\nf\ng");
    uitest::pump();
    EXPECT_EQ(view->frame().height(), 50);
}

} // namespace
