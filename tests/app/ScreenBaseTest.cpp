/*
 * Checks two helpers that the app's screens share: one makes presented screens full screen, the
 * other builds navigation bar items and sets the bar's look. The fixture puts a root screen in a
 * navigation controller in a window, so that presenting, pushing and tapping take their usual
 * path. After each such step the main run loop is pumped before anything is checked. The
 * presentation rule depends on the device's system version, which the tests set and TearDown
 * resets.
 */
#include "support/UiFixture.h"

#include "app/ViewControllerCustom.h"
#include "app/ViewControllerLLUtils.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

namespace {

using ui::ModalPresentationStyle;

// Counts calls of its own action, so a test can tell whether a tap ran that action or the default
// way back.
class Screen : public ui::ViewController {
public:
    void leave() { ++leaves; }
    int leaves = 0;
};
// A class whose own default is NO, as image pickers and alert controllers have.
class PickerLike : public ui::ViewController { };
// Has no default of its own, to show that the one set for PickerLike also holds for classes
// derived from it.
class PickerLikeSubclass : public PickerLike { };

class ScreenBaseTest : public fenwa::test::UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        window = std::make_shared<ui::Window>();
        root = std::make_shared<Screen>();
        navigation = std::make_shared<ui::NavigationController>(root);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        // Lets the window finish showing the root before a test pushes or presents on it.
        pump();
    }
    void TearDown() override
    {
        // The system version belongs to the device object all tests share, so one left at 12.4
        // would change the outcome of later tests.
        foundation::Device::current().resetForTesting();
        window.reset();
        UiFixture::TearDown();
    }
    // Runs what is already queued first and moves time on only when asked. Without seconds,
    // anything that needs time to pass isn't waited for.
    void pump(double seconds = 0)
    {
        foundation::RunLoop::main().runPending();
        if (seconds > 0)
            advance(seconds);
    }
    // Gives a screen with another one under it, which the tests of the way back need. The push
    // isn't animated, so the screen is on top on return.
    std::shared_ptr<Screen> pushScreen()
    {
        auto screen = std::make_shared<Screen>();
        navigation->pushViewController(screen, false);
        pump();
        return screen;
    }
    // The container view of a bar item at the index of a side.
    static std::shared_ptr<ui::View> itemView(const std::vector<std::shared_ptr<ui::BarButtonItem>>& items, size_t i)
    {
        return items.at(i)->customView();
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<Screen> root;
    std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(ScreenBaseTest, PresentationRuleTable)
{
    // Presentations go through the rule only once it is installed, so this comes before the first
    // one.
    ViewControllerLLUtils::install();
    // After this, PickerLike screens keep their own style unless one of them opts in.
    ViewControllerLLUtils::setClassDefault<PickerLike>(false);
    enum class Kind { Plain, ClassDefaultNo, SubclassOfIt, ImagePicker };
    // From version 13 on a screen is shown full screen if it opted in. Its own value decides
    // first, then its class's default, and without either the answer is yes. For example, 16.2
    // with ClassDefaultNo and own true turns Form into Full, while the same row without an own
    // value stays Form.
    struct Row {
        const char* version;
        Kind kind;
        std::optional<bool> own;
        ModalPresentationStyle preset;
        ModalPresentationStyle shown;
    };
    const auto Full = ModalPresentationStyle::FullScreen;
    const auto Form = ModalPresentationStyle::FormSheet;
    const auto Auto = ModalPresentationStyle::Automatic;
    const Row rows[] = {
        { "12.4", Kind::Plain, std::nullopt, Auto, Auto }, // before 13: never changed
        { "12.4", Kind::Plain, true, Form, Form },
        { "13.0", Kind::Plain, std::nullopt, Auto, Full },
        { "13.0", Kind::Plain, std::nullopt, Form, Full }, // even a style the caller set
        { "16.2", Kind::Plain, false, Form, Form }, // the screen opted out
        { "16.2", Kind::Plain, true, Form, Full },
        { "16.2", Kind::ClassDefaultNo, std::nullopt, Form, Form },
        { "16.2", Kind::SubclassOfIt, std::nullopt, Auto, Auto },
        { "16.2", Kind::ClassDefaultNo, true, Form, Full }, // opted in over its class
        { "16.2", Kind::ClassDefaultNo, false, Form, Form },
        { "16.2", Kind::ImagePicker, std::nullopt, Form, Form }, // image pickers keep their own style
        { "16.2", Kind::ImagePicker, true, Form, Full },
    };
    for (const Row& row : rows) {
        // Set before the presentation, as the rule looks at the version when a screen is
        // presented.
        foundation::Device::current().setSystemVersion(row.version);
        std::shared_ptr<ui::ViewController> presented;
        switch (row.kind) {
        case Kind::Plain: presented = std::make_shared<Screen>(); break;
        case Kind::ClassDefaultNo: presented = std::make_shared<PickerLike>(); break;
        case Kind::SubclassOfIt: presented = std::make_shared<PickerLikeSubclass>(); break;
        case Kind::ImagePicker: presented = std::make_shared<ui::ImagePickerController>(); break;
        }
        presented->setModalPresentationStyle(row.preset);
        // An empty own value has to leave the setter uncalled: calling it with false would be an
        // opt-out, which is a different row.
        if (row.own)
            ViewControllerLLUtils::setLL_automaticallySetModalPresentationStyle(*presented, *row.own);
        root->presentViewController(presented, false);
        pump();
        // The pointer difference is the row's index in the table, which tells rows of the same
        // version apart in a failure.
        EXPECT_EQ(presented->modalPresentationStyle(), row.shown) << row.version << " row " << (&row - rows);
        // The same root presents in each row, so it has to be free again before the next one.
        root->dismissViewController(false);
        pump();
    }
}

TEST_F(ScreenBaseTest, TheValueAtEachPresentationDecides)
{
    ViewControllerLLUtils::install();
    foundation::Device::current().setSystemVersion("14.1");
    auto presented = std::make_shared<Screen>();
    // With neither an own value nor a class default, the answer is yes.
    EXPECT_TRUE(ViewControllerLLUtils::LL_automaticallySetModalPresentationStyle(*presented));
    ViewControllerLLUtils::setLL_automaticallySetModalPresentationStyle(*presented, false);
    presented->setModalPresentationStyle(ModalPresentationStyle::PageSheet);
    root->presentViewController(presented, false);
    pump();
    EXPECT_EQ(presented->modalPresentationStyle(), ModalPresentationStyle::PageSheet);
    root->dismissViewController(false);
    pump();
    // The same object is presented a second time. Opting in now turns the PageSheet it kept from
    // the first time into FullScreen, so the first answer wasn't remembered.
    ViewControllerLLUtils::setLL_automaticallySetModalPresentationStyle(*presented, true);
    root->presentViewController(presented, false);
    pump();
    EXPECT_EQ(presented->modalPresentationStyle(), ModalPresentationStyle::FullScreen);
}

TEST_F(ScreenBaseTest, BackItemSetTwiceLeavesOneAndItsPictureLetsTheTapThrough)
{
    auto screen = pushScreen();
    ViewControllerCustom::createBackItem(*screen);
    // Set again with an action. The screen must end up with one spacer and one item, not four
    // entries, and with the new action in place of the default.
    ViewControllerCustom::createBackItem(*screen, &Screen::leave);
    pump();
    const auto& left = screen->navigationItem().leftBarButtonItems();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_TRUE(left[0]->isSpace());
    // A negative width pulls the item that follows towards the edge of the screen.
    EXPECT_EQ(left[0]->width(), -17);
    auto container = itemView(left, 1);
    ASSERT_TRUE(container);
    EXPECT_EQ(container->frame().size, (ui::Size { 42, 40 }));
    ASSERT_EQ(container->subviews().size(), 2u);
    auto* picture = dynamic_cast<ui::ImageView*>(container->subviews()[1].get());
    ASSERT_NE(picture, nullptr);
    // In the 42 by 40 container the picture spans 0 to 26 across and 6 to 32 down. Its centre,
    // (13, 19), is thus a point where the picture could have caught the tap.
    EXPECT_EQ(picture->frame(), (ui::Rect { 0, 6, 26, 26 }));

    // A tap on the picture reaches the button under it: the screen's own action, not goBack.
    ui::Point centre;
    ASSERT_TRUE(uitest::centreOnScreen(*picture, centre));
    EXPECT_TRUE(uitest::tapAt(centre));
    pump();
    // One count and no pop: the tap ran the action given in the second call and nothing else.
    EXPECT_EQ(screen->leaves, 1);
    EXPECT_EQ(navigation->topViewController(), screen.get());

    // Without an action the item goes back to the default, so the tap below has to pop to the
    // root.
    ViewControllerCustom::createBackItem(*screen);
    pump();
    ASSERT_EQ(screen->navigationItem().leftBarButtonItems().size(), 2u);
    EXPECT_TRUE(uitest::tap(*itemView(screen->navigationItem().leftBarButtonItems(), 1)));
    // The way back gets a second to finish, unlike the checks above, which needed no time to pass.
    pump(1);
    EXPECT_EQ(navigation->topViewController(), root.get());
    // Still 1, so the action from the earlier call is no longer connected.
    EXPECT_EQ(screen->leaves, 1);
}

TEST_F(ScreenBaseTest, RightItemsReplaceEachOther)
{
    auto screen = pushScreen();
    auto imageButton = ViewControllerCustom::createRightItemWithImage(*screen, ui::Image::named("icon_back"), [] {});
    // Replaces the picture item: the two entries counted below are a spacer and this button's
    // container. The spacer is -12 wide here, against -17 on the left.
    auto textButton = ViewControllerCustom::createRightItemWithTitle(*screen, "Save", &Screen::leave);
    pump();
    const auto& right = screen->navigationItem().rightBarButtonItems();
    ASSERT_EQ(right.size(), 2u);
    EXPECT_EQ(right[0]->width(), -12);
    EXPECT_EQ(itemView(right, 1)->frame().size, (ui::Size { 60, 40 }));
    EXPECT_EQ(textButton->title(ui::ControlState::Normal), "Save");
    EXPECT_EQ(textButton->titleColor(ui::ControlState::Normal), ui::Color::rgb255(240, 72, 72));
    EXPECT_TRUE(uitest::tap(*textButton));
    EXPECT_EQ(screen->leaves, 1);
    // The replaced button is off the bar but still held by the test, so its picture can be looked
    // at.
    EXPECT_NE(imageButton->image(ui::ControlState::Normal), nullptr);
}

TEST_F(ScreenBaseTest, BarLookAddsALineEachCallAndSetsTheSharedItemLook)
{
    auto screen = pushScreen();
    ui::NavigationBar& bar = navigation->navigationBar();
    // The bar may have subviews of its own, so the added lines are counted from here and not from
    // 0.
    const size_t before = bar.subviews().size();
    ViewControllerCustom::customNavItem(*screen);
    // Nothing checks for an earlier line, so the second call puts another one over the first. A
    // screen that calls this each time it appears would gather lines.
    ViewControllerCustom::customNavItem(*screen);
    ASSERT_EQ(bar.subviews().size(), before + 2);
    for (size_t i = before; i < before + 2; ++i) {
        const auto& line = bar.subviews()[i];
        // One point high along the bottom edge inside the bar: for a bar 44 high, at y 43.
        EXPECT_EQ(line->frame(), (ui::Rect { 0, bar.bounds().size.height - 1, bar.bounds().size.width, 1 }));
        EXPECT_EQ(line->backgroundColor(), ui::Color::rgb255(21, 21, 21));
    }
    EXPECT_EQ(bar.barTintColor(), ui::Color::rgb255(49, 49, 49));
    EXPECT_EQ(bar.titleTextAttributes().color, ui::Color::whiteColor());
    EXPECT_EQ(bar.titleTextAttributes().font, ui::Font::boldSystemFont(17));
    EXPECT_EQ(bar.tintColor(), ui::Color::whiteColor());
    // The optional tells "no shadow image set" apart from "an empty one set". Here an image is
    // set, and its width of 0 leaves nothing to draw.
    ASSERT_TRUE(bar.shadowImage().has_value());
    EXPECT_EQ((*bar.shadowImage())->pixelWidth(), 0);
    // This is the look shared by bar items in general, so its black doesn't clash with the white
    // tint set on this one bar.
    EXPECT_EQ(ui::BarButtonItem::appearance().tintColor, ui::Color::black());
    EXPECT_EQ(ui::BarButtonItem::appearance().backButtonTitleOffset, (ui::Point { 0, -60 }));

    // Another controller's bar: the look, its images kept, no line.
    auto other = std::make_shared<ui::NavigationController>(std::make_shared<Screen>());
    // Loaded first, so that the subviews counted below are those the bar has once its view is up.
    other->view();
    auto image = ui::Image::withColor(ui::Color::red(), { 2, 2 });
    other->navigationBar().setShadowImage(image);
    const size_t otherBefore = other->navigationBar().subviews().size();
    // The form with a second controller changes the look of that controller's bar and not of the
    // screen's own. The shadow image set above has to come through unchanged.
    ViewControllerCustom::customNavItem(*screen, *other);
    EXPECT_EQ(other->navigationBar().barTintColor(), ui::Color::rgb255(49, 49, 49));
    EXPECT_EQ(other->navigationBar().shadowImage(), image);
    EXPECT_EQ(other->navigationBar().subviews().size(), otherBefore);
}

TEST_F(ScreenBaseTest, FontHookKeepsTheFontAndNone)
{
    // No font in, no font out: a missing font must not turn into a default one.
    EXPECT_EQ(ViewControllerCustom::adjustFont(*root, std::nullopt), std::nullopt);
    EXPECT_EQ(ViewControllerCustom::adjustFont(*root, ui::Font::systemFont(13)), ui::Font::systemFont(13));
}

} // namespace
