/*
 * Checks the views that round their own corners, one that lets touches pass, and an image view
 * masked to a circle. The rounding depends on how a view comes into being: loaded through
 * fromNib() it receives awakeFromNib, while one built in code does not. The tests therefore
 * compare both ways and read the result from the view's layer.
 */
#include "ControlsFixture.h"

#include "controls/RoundCornerButton.h"
#include "controls/RoundCornerLabel.h"
#include "controls/RoundCornerView.h"
#include "controls/RoundImageView.h"
#include "controls/TransparentView.h"
#include "controls/UIRoundedImageView.h"
#include "platform/ui/Button.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/InterfaceFactory.h"
#include "platform/ui/ShapeLayer.h"

namespace {

using fenwa::test::ControlsFixture;

class RoundedViewsTest : public ControlsFixture {
protected:
    // Builds the views as an interface file would, so that they are sent awakeFromNib.
    template <class T> std::shared_ptr<T> fromNib(const ui::Rect& frame)
    {
        // The frame is captured by value because the factory runs only in the load below. The name
        // is the same for every type, so each registration has to be followed directly by its own
        // load.
        ui::InterfaceFactory::shared().registerNib("Rounded",
            [frame](ui::Responder*) { return std::vector<std::shared_ptr<ui::View>> { std::make_shared<T>(frame) }; });
        return ui::InterfaceFactory::shared().loadNibView<T>("Rounded");
    }
};

TEST_F(RoundedViewsTest, ViewsFromInterfaceFilesRoundThemselves)
{
    struct Case {
        const char* name;
        std::shared_ptr<ui::View> view;
        double radius;
    };
    // The braces evaluate their entries in order, so the fromNib() calls do not get in each
    // other's way. The plain and image views take half their width, 100 / 2 = 50 even at a height
    // of 40; the label takes half its height, 40 / 2 = 20.
    const Case cases[] = {
        { "circle view", fromNib<RoundCornerView>({ 0, 0, 40, 40 }), 20 },
        { "wide view: half its width", fromNib<RoundCornerView>({ 0, 0, 100, 40 }), 50 },
        { "image view", fromNib<RoundImageView>({ 0, 0, 60, 30 }), 30 },
        { "label: half its height", fromNib<RoundCornerLabel>({ 0, 0, 100, 40 }), 20 },
        { "button", fromNib<RoundCornerButton>({ 0, 0, 100, 40 }), 5 },
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.view) << c.name;
        EXPECT_EQ(c.view->layer().cornerRadius(), c.radius) << c.name;
        EXPECT_TRUE(c.view->layer().masksToBounds()) << c.name;
    }
}

TEST_F(RoundedViewsTest, InCodeOnlyTheImageViewRoundsAtOnce)
{
    // This one rounds without awakeFromNib, to 50 / 2 = 25. The plain view below stays square
    // until it is given a radius.
    RoundImageView image(ui::Rect(0, 0, 50, 80));
    EXPECT_EQ(image.layer().cornerRadius(), 25);
    RoundCornerView view(ui::Rect(0, 0, 50, 80));
    EXPECT_EQ(view.layer().cornerRadius(), 0);
    view.configCornerRadius(7);
    EXPECT_EQ(view.layer().cornerRadius(), 7);
    EXPECT_TRUE(view.clipsToBounds());
}

TEST_F(RoundedViewsTest, LabelIsRoundedAgainWhenDrawnAtANewHeight)
{
    auto label = fromNib<RoundCornerLabel>({ 0, 0, 100, 40 });
    label->setFrame(ui::Rect(0, 0, 100, 24));
    // A new frame alone does not change the radius. It is worked out again in drawRect, where it
    // becomes 24 / 2 = 12.
    EXPECT_EQ(label->layer().cornerRadius(), 20);
    ui::GraphicsContext context(label->bounds().size);
    label->drawRect(context, label->bounds());
    EXPECT_EQ(label->layer().cornerRadius(), 12);
}

TEST_F(RoundedViewsTest, TransparentViewLetsTouchesThroughItsEmptyArea)
{
    int behind = 0, onTop = 0;
    auto under = std::make_shared<ui::Button>(ui::Rect(0, 0, 375, 667));
    under->addAction(ui::ControlEvent::TouchUpInside, [&](ui::Control&, const ui::Event*) { ++behind; });
    window->addSubview(under);
    auto glass = std::make_shared<TransparentView>(ui::Rect(0, 0, 375, 667));
    auto button = std::make_shared<ui::Button>(ui::Rect(100, 100, 50, 50));
    button->addAction(ui::ControlEvent::TouchUpInside, [&](ui::Control&, const ui::Event*) { ++onTop; });
    glass->addSubview(button);
    // Added last, so the glass lies over the full-screen button, and a tap can reach that button
    // only if the glass declines it.
    window->addSubview(glass);

    EXPECT_TRUE(uitest::tapAt({ 20, 500 }));
    EXPECT_EQ(behind, 1);
    EXPECT_TRUE(uitest::tap(*button));
    EXPECT_EQ(onTop, 1);
    // The tap on the upper button must not be counted below as well.
    EXPECT_EQ(behind, 1);
}

TEST_F(RoundedViewsTest, RoundedImageViewMasksToTheCentredCircle)
{
    auto view = std::make_shared<UIRoundedImageView>(ui::Rect(0, 0, 120, 80));
    auto border = std::make_shared<ui::View>();
    view->setBorderView(border);
    view->addSubview(border);
    view->setImage(ui::Image::withColor(ui::Color::red(), { 120, 80 }));
    // The circle's box is the largest centred square: the shorter side is 80, and (120 - 80) / 2 =
    // 20 is left on either side.
    EXPECT_EQ(view->computeBox(), ui::Rect(20, 0, 80, 80));
    EXPECT_EQ(border->frame(), ui::Rect(20, 0, 80, 80));
    EXPECT_EQ(border->layer().cornerRadius(), 40);
    EXPECT_TRUE(border->isHidden());
    auto mask = std::dynamic_pointer_cast<ui::ShapeLayer>(view->layer().mask());
    ASSERT_TRUE(mask);
    // The mask layer spans the whole view; only its path is limited to the box. The path can thus
    // use the view's own coordinates.
    EXPECT_EQ(mask->frame(), ui::Rect(0, 0, 120, 80));
    EXPECT_EQ(mask->path().bounds(), ui::Rect(20, 0, 80, 80));
}

} // namespace
