/*
 * Builds two small screens and compares the text printed from their view trees with exact expected
 * text, so a change in nesting, frames, colours, fonts or flags shows up as a text difference.
 * Each screen comes from a builder function that can be run twice: once for the comparison, with
 * the fixture's fixed font metrics, and once more for a picture with the renderer's metrics. Label
 * sizes in the expected text depend on the fixed metrics, so the picture is the last step of each
 * test.
 */
#include "support/UiFixture.h"

#include "platform/testing/Snapshot.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PangoTextMeasurer.h"
#include "platform/ui/Window.h"

using namespace ui;

namespace {

class TreePrintTest : public fenwa::test::UiFixture {
protected:
    // Builds the screen again in a window of its own, set with the renderer's font metrics
    // instead of the fixed ones, and writes its picture for people to look at.
    template <class Build> static void snapshotWithRealMetrics(const std::string& name, Window& shown, Build build)
    {
        // Without a snapshot directory nothing is rebuilt and the fixed metrics stay in place.
        if (uitest::snapshotDirectory().empty())
            return;
        // The metrics must be in place before the screen is built again, since text sizes go into
        // the frames. Nothing here puts the fixed ones back, so comparisons belong before this
        // call.
        PangoTextMeasurer::install();
        // The test still holds the first window, so it is hidden to keep it out of the picture.
        // The rebuilt screen is kept in a local until the snapshot is taken.
        shown.setHidden(true);
        auto again = build();
        uitest::pump();
        uitest::snapshot(name);
    }
};

// A small sign-in screen made the way screens are made: a bar of its own, a label and a
// button, plus a separator line on the bar's layer.
class SignInScreen : public ViewController {
public:
    void viewDidLoad() override
    {
        view()->setBackgroundColor(Color::rgb255(239, 239, 244));
        auto bar = std::make_shared<View>(Rect(0, 20, 375, 44));
        bar->setBackgroundColor(Color::rgb255(49, 49, 49));
        bar->setAutoresizingMask(Autoresizing::FlexibleWidth);
        // A bare layer, not a view, so that the printout has to show a layer that belongs to no
        // view; it appears there as ~Layer, ahead of the bar's subviews.
        auto line = std::make_shared<Layer>();
        // The bar is 44 high, so a one-point line at y 43 lies on its bottom edge.
        line->setFrame(Rect(0, 43, 375, 1));
        line->setBackgroundColor(Color::rgb255(21, 21, 21));
        bar->layer().addSublayer(line);
        // Centred by hand: (375 - 160) / 2 = 107.5.
        auto title = std::make_shared<Label>(Rect(107.5, 0, 160, 44));
        title->setText("Sign in");
        title->setFont(Font::boldSystemFont(17));
        title->setTextColor(Color::whiteColor());
        title->setTextAlignment(TextAlignment::Center);
        bar->addSubview(title);
        view()->addSubview(bar);

        auto hint = std::make_shared<Label>(Rect(20, 100, 335, 40));
        hint->setText("Server \"meet.example\"");
        hint->setFont(Font::systemFont(15));
        hint->setTextColor(Color::rgb255(49, 49, 49));
        hint->setNumberOfLines(2);
        view()->addSubview(hint);

        auto button = std::make_shared<Button>(Rect(20, 160, 335, 44));
        button->setTitle("Sign in");
        button->setTitleColor(Color::whiteColor());
        button->setBackgroundColor(Color::rgb255(240, 72, 72));
        button->layer().setCornerRadius(4);
        button->setClipsToBounds(true);
        button->setAccessibilityIdentifier("login");
        view()->addSubview(button);

        // Hidden views are printed too, with the word "hidden" and their tag. No font or colour is
        // set, so this line also pins the label's defaults: System 17 in black.
        auto hidden = std::make_shared<Label>(Rect(20, 220, 335, 20));
        hidden->setText("Visitor");
        hidden->setHidden(true);
        hidden->setTag(7);
        view()->addSubview(hidden);
    }
};

std::shared_ptr<Window> showSignIn()
{
    auto window = std::make_shared<Window>();
    window->setRootViewController(std::make_shared<SignInScreen>());
    window->makeKeyAndVisible();
    return window;
}

TEST_F(TreePrintTest, TheTreeOfASmallScreenPrintsAsStableText)
{
    auto window = showSignIn();
    // Two spaces of indent stand for one level, and siblings follow in subview order, back to
    // front. Colours print as hex with alpha last, so rgb255(239, 239, 244) becomes #EFEFF4FF. The
    // button's title label was placed by the button: 143 + 49 / 2 = 167.5, the middle of its 335
    // points.
    const std::string expected = R"(Window (0,0,375,667) level=normal key
  View (0,0,375,667) bg=#EFEFF4FF
    View (0,20,375,44) bg=#313131FF
      ~Layer (0,43,375,1) bg=#151515FF
      Label (107.5,0,160,44) "Sign in" font=System Bold 17 color=#FFFFFFFF align=center
    Label (20,100,335,40) "Server \"meet.example\"" font=System 15 color=#313131FF lines=2
    Button (20,160,335,44) "Sign in" titleColor=#FFFFFFFF bg=#F04848FF id=login radius=4 clips
      Label (143,13,49,18) "Sign in" font=System 15 color=#FFFFFFFF
    Label (20,220,335,20) "Visitor" font=System 17 color=#000000FF hidden tag=7
)";
    std::string printed = uitest::printTree(*window);
    // The raw text is added to the failure message so that it can be read, or copied into the
    // expectation, without escapes.
    EXPECT_EQ(printed, expected) << printed;
    // Printing a second time gives the same text, so the first printing did not alter what is
    // printed.
    EXPECT_EQ(uitest::printTree(*window), printed);
    snapshotWithRealMetrics("tree-sign-in", *window, showSignIn);
}

} // namespace

namespace {

// Hands out the inner views along with the window, so a test can print them one by one. The field
// order matters: the builder's braces and the test's structured binding both rely on it.
struct ContactsScreen {
    std::shared_ptr<Window> window;
    std::shared_ptr<ViewController> root;
    std::shared_ptr<Label> label;
    std::shared_ptr<Button> button;
};

ContactsScreen showContacts()
{
    auto root = std::make_shared<ViewController>();
    root->setTitle("Contacts");
    auto nav = std::make_shared<NavigationController>(root);
    NavigationBar& bar = nav->navigationBar();
    bar.setBarTintColor(Color::rgb255(49, 49, 49));
    bar.setTintColor(Color::whiteColor());
    bar.setTitleTextAttributes({ Font::boldSystemFont(17), Color::whiteColor() });
    bar.setTranslucent(false);
    root->navigationItem().setRightBarButtonItem(std::make_shared<BarButtonItem>("Add"));
    auto window = std::make_shared<Window>();
    window->setRootViewController(nav);
    window->makeKeyAndVisible();

    auto label = std::make_shared<Label>(Rect(16, 80, 200, 21));
    label->setText("3 contacts");
    label->setFont(Font::systemFont(14));
    // An alpha of 0.8 is 204 of 255, printed as CC, and 35 is hex 23: the label's colour reads
    // #232323CC.
    label->setTextColor(Color::rgb255(35, 35, 35).withAlpha(0.8));
    root->view()->addSubview(label);
    auto button = std::make_shared<Button>(Rect(16, 120, 100, 40));
    button->setTitle("Call");
    button->setTitleColor(Color::rgb255(31, 158, 230));
    button->titleLabel().setFont(Font::systemFont(12));
    button->setSelected(true);
    button->layer().setBorderWidth(0.5);
    button->layer().setBorderColor(Color::rgb255(180, 180, 180));
    root->view()->addSubview(button);
    return { window, root, label, button };
}

TEST_F(TreePrintTest, ABarAButtonAndALabelReadBackTheirFramesColoursAndTexts)
{
    auto [window, root, label, button] = showContacts();
    // The unchecked cast holds because showContacts makes a NavigationController the window's
    // root; a change there must be followed here.
    auto& bar = static_cast<NavigationController*>(window->rootViewController().get())->navigationBar();
    // The title is centred, 150 + 75 / 2 = 187.5, half of 375. The Add button ends at 329 + 30 =
    // 359, which leaves 16 points to the right edge.
    EXPECT_EQ(uitest::printTree(bar), R"(NavigationBar (0,20,375,44) barTint=#313131FF opaque
  Button (329,0,30,44) "Add" titleColor=#FFFFFFFF
    Label (2,11.5,26,21) "Add" font=System 17 color=#FFFFFFFF
  Label (150,0,75,44) "Contacts" font=System Bold 17 color=#FFFFFFFF align=center
)");
    EXPECT_EQ(uitest::printTree(*label), "Label (16,80,200,21) \"3 contacts\" font=System 14 color=#232323CC\n");
    EXPECT_EQ(
        uitest::printTree(*button), R"(Button (16,120,100,40) "Call" titleColor=#1F9EE6FF border=0.5,#B4B4B4FF selected
  Label (38,12.5,24,15) "Call" font=System 12 color=#1F9EE6FF
)");
    // Below the opaque bar: its top at 20 plus its height of 44 gives 64, and 667 - 64 leaves 603.
    EXPECT_EQ(root->view()->frame(), Rect(0, 64, 375, 603));
    snapshotWithRealMetrics("tree-contacts-bar", *window, showContacts);
}

} // namespace
