/*
 * Checks how view controllers are loaded, shown, stacked, presented, tabbed, nested and built from
 * registered interface builders. Most tests use screens that append their callbacks to one log
 * owned by the fixture; a test shows a root in a window, performs one action, then takes the log
 * and compares it with the exact expected order. Taking the log empties it, so each comparison
 * covers just what happened since the previous one, and a step whose callbacks don't matter is
 * followed by a bare take. Frames are checked against a 375 x 667 screen.
 */
#include "support/UiFixture.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarButton.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Window.h"

#include <memory>
#include <string>
#include <vector>

using namespace ui;

namespace {

using Log = std::vector<std::string>;

// A screen that writes every callback it gets into a shared log, prefixed by its name.
class Recorder : public ViewController {
public:
    // The log is held by reference, so it has to outlive the recorder. Every recorder of a test
    // writes to the same vector, which is what makes the order between different screens visible.
    Recorder(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
    void viewDidLoad() override { log_.push_back(name_ + ".load"); }
    void viewWillAppear(bool) override { log_.push_back(name_ + ".willAppear"); }
    void viewDidAppear(bool) override { log_.push_back(name_ + ".didAppear"); }
    void viewWillDisappear(bool) override { log_.push_back(name_ + ".willDisappear"); }
    void viewDidDisappear(bool) override { log_.push_back(name_ + ".didDisappear"); }

private:
    std::string name_;
    Log& log_;
};

class ControllerTest : public fenwa::test::UiFixture {
protected:
    std::shared_ptr<Recorder> screen(const std::string& name) { return std::make_shared<Recorder>(name, log); }
    // The root is set before the window becomes visible, so by the time this returns the root has
    // loaded and appeared and its callbacks are in the log. Tests keep the returned pointer in a
    // local so that the window lives as long as they act on it.
    std::shared_ptr<Window> show(const std::shared_ptr<ViewController>& root)
    {
        auto w = std::make_shared<Window>();
        w->setRootViewController(root);
        w->makeKeyAndVisible();
        return w;
    }
    // A moved-from vector is valid but its contents are unspecified, so the explicit clear is what
    // guarantees that the next expectation starts from an empty log.
    Log take()
    {
        Log out = std::move(log);
        log.clear();
        return out;
    }
    Log log;
};

TEST_F(ControllerTest, TheViewLoadsOnceOnFirstUse)
{
    auto a = screen("a");
    EXPECT_FALSE(a->isViewLoaded());
    EXPECT_TRUE(log.empty());
    // Asking for the view is what loads it; creating the controller does not. The view takes the
    // full screen size even though no window is involved here.
    auto& v = a->view();
    EXPECT_TRUE(a->isViewLoaded());
    EXPECT_EQ(v->frame(), Rect(0, 0, 375, 667));
    EXPECT_EQ(v->viewController(), a.get());
    // The second request must return without loading again, which the single "a.load" below
    // proves.
    a->view();
    EXPECT_EQ(take(), Log{"a.load"});
}

TEST_F(ControllerTest, PushAndPopMakeEachScreenDisappearAndAppearOnceInOrder)
{
    auto a = screen("a"), b = screen("b"), c = screen("c");
    auto nav = std::make_shared<NavigationController>(a);
    auto window = show(nav);
    EXPECT_EQ(take(), (Log{"a.load", "a.willAppear", "a.didAppear"}));

    nav->pushViewController(b, true);
    // The new screen loads first, then both "will" callbacks run, outgoing before incoming, and
    // then both "did" callbacks in the same order. The later transitions in this test repeat the
    // pattern without the load, because a view stays loaded once it was made.
    EXPECT_EQ(take(), (Log{"b.load", "a.willDisappear", "b.willAppear", "a.didDisappear", "b.didAppear"}));
    EXPECT_EQ(nav->topViewController(), b.get());
    EXPECT_EQ(b->navigationController(), nav.get());
    EXPECT_EQ(b->parentViewController(), nav.get());
    // A covered screen stays on the stack, but its view is taken out of the window.
    EXPECT_FALSE(a->view()->window());
    EXPECT_EQ(b->view()->window(), window.get());

    nav->pushViewController(c, false);
    take();
    // The stack is a, b, c here, so two controllers come back. The callbacks concern the screen
    // that was visible and the one that becomes visible.
    auto popped = nav->popToRootViewController(true);
    EXPECT_EQ(popped.size(), 2u);
    EXPECT_EQ(take(), (Log{"c.willDisappear", "a.willAppear", "c.didDisappear", "a.didAppear"})); // b was not shown
    EXPECT_EQ(b->parentViewController(), nullptr);

    nav->pushViewController(b, true);
    take();
    // Popping hands back the removed controller. With just the root left it returns null and
    // produces no callbacks.
    EXPECT_EQ(nav->popViewController(true), b);
    EXPECT_EQ(take(), (Log{"b.willDisappear", "a.willAppear", "b.didDisappear", "a.didAppear"}));
    EXPECT_EQ(nav->popViewController(true), nullptr); // the root stays
    EXPECT_TRUE(log.empty());
}

TEST_F(ControllerTest, TheNavigationBarFollowsTheStackAndItsBackButtonPops)
{
    auto a = screen("a"), b = screen("b");
    a->setTitle("Meetings");
    b->setTitle("Details");
    auto nav = std::make_shared<NavigationController>(a);
    auto window = show(nav);
    nav->pushViewController(b, true);
    take();
    // The bar is the same object for the whole test, but its title label and back button are asked
    // for again after each change, since the back button is null once the root is on top.
    NavigationBar& bar = nav->navigationBar();
    ASSERT_NE(bar.titleLabel(), nullptr);
    EXPECT_EQ(bar.titleLabel()->text(), "Details");
    ASSERT_NE(bar.backButton(), nullptr);
    EXPECT_EQ(bar.backButton()->currentTitle(), "Meetings");
    // The bar covers y 20 to 64. That is why content below an opaque bar starts at 64 and is 667 -
    // 64 = 603 high.
    EXPECT_EQ(bar.frame(), Rect(0, 20, 375, 44));

    int taps = 0;
    auto right = std::make_shared<BarButtonItem>("Edit", BarButtonItemStyle::Plain, [&](BarButtonItem&) { ++taps; });
    // The negative space pushes the button towards the edge: its right side would be at 375 - 16 =
    // 359, and the -12 moves it to 371.
    b->navigationItem().setRightBarButtonItems({BarButtonItem::fixedSpace(-12), right});
    auto editButton = uitest::findByText("Edit", &bar);
    ASSERT_TRUE(editButton);
    EXPECT_TRUE(uitest::tap(*editButton));
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(editButton->frame().maxX(), 375 - 16 + 12);

    EXPECT_TRUE(uitest::tap(*bar.backButton()));
    EXPECT_EQ(nav->topViewController(), a.get());
    EXPECT_EQ(bar.titleLabel()->text(), "Meetings");
    EXPECT_EQ(bar.backButton(), nullptr);

    // An opaque bar puts the content below it; a hidden bar gives the content everything.
    bar.setTranslucent(false);
    // A popped controller can be pushed again; b keeps its view and gets a new frame from the
    // current bar settings.
    nav->pushViewController(b, false);
    EXPECT_EQ(b->view()->frame(), Rect(0, 64, 375, 603));
    nav->setNavigationBarHidden(true, true);
    EXPECT_EQ(b->view()->frame(), Rect(0, 0, 375, 667));
    EXPECT_TRUE(bar.isHidden());
}

TEST_F(ControllerTest, PresentAndDismissMakeTheCoveredScreensDisappearAndComeBack)
{
    auto a = screen("a"), b = screen("b"), m = screen("m"), n = screen("n");
    auto nav = std::make_shared<NavigationController>(a);
    auto window = show(nav);
    nav->pushViewController(b, false);
    take();

    m->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    int presented = 0;
    // The call is made on b, but the navigation controller that contains it becomes the presenter.
    // The appearance callbacks still go to b, the screen the user loses sight of.
    b->presentViewController(m, true, [&] { ++presented; });
    EXPECT_EQ(take(), (Log{"m.load", "b.willDisappear", "m.willAppear", "b.didDisappear", "m.didAppear"}));
    EXPECT_EQ(nav->presentedViewController(), m.get()); // the container presents
    EXPECT_EQ(m->presentingViewController(), nav.get());
    EXPECT_EQ(nav->visibleViewController(), b.get());
    EXPECT_EQ(m->view()->frame(), window->bounds());
    EXPECT_FALSE(nav->view()->window());
    // The callbacks above arrive at once, while the completion waits for the transition. It has
    // not run 0.01 s before the end and has run 0.01 s after it.
    uitest::advance(ViewController::transitionDuration - 0.01);
    EXPECT_EQ(presented, 0);
    uitest::advance(0.02);
    EXPECT_EQ(presented, 1);

    // A sheet leaves the screen under it as it is.
    m->presentViewController(n, true);
    EXPECT_EQ(take(), (Log{"n.load", "n.willAppear", "n.didAppear"}));
    EXPECT_EQ(n->view()->frame(), Rect(0, 30, 375, 637));
    // The search starts at the root and follows the presentations, here nav to m to n.
    EXPECT_EQ(window->rootViewController()->topPresentedController(), n.get());

    // Presenting on a controller that already presents does nothing.
    auto extra = screen("x");
    m->presentViewController(extra, false);
    // The empty log also shows that the refused controller was not even loaded, as there is no
    // "x.load".
    EXPECT_TRUE(log.empty());

    // A controller dismisses what it presents.
    int dismissed = 0;
    // While m presents n, dismissing on m removes n and leaves m in place. Once m presents
    // nothing, the same call further down removes m itself.
    m->dismissViewController(true, [&] { ++dismissed; });
    EXPECT_EQ(m->presentedViewController(), nullptr);
    EXPECT_EQ(take(), (Log{"n.willDisappear", "n.didDisappear"}));
    uitest::advance(ViewController::transitionDuration);
    EXPECT_EQ(dismissed, 1);
    n->dismissViewController(false); // n is gone already: nothing happens
    m->dismissViewController(false);
    EXPECT_EQ(take(), (Log{"m.willDisappear", "b.willAppear", "m.didDisappear", "b.didAppear"}));
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    EXPECT_EQ(nav->view()->window(), window.get());
    EXPECT_FALSE(m->view()->window());
}

TEST_F(ControllerTest, DismissingFromThePresentedScreenClosesAStackOfPresentationsInOrder)
{
    auto a = screen("a"), m = screen("m"), n = screen("n");
    auto window = show(a);
    m->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    n->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    a->presentViewController(m, false);
    m->presentViewController(n, false);
    take();
    // One call on the bottom presenter takes down both m and n. Only n was visible, so it alone
    // disappears; m was already covered by n and gets no callbacks, although its link to its
    // presenter is cleared too.
    a->dismissViewController(false);
    EXPECT_EQ(take(), (Log{"n.willDisappear", "a.willAppear", "n.didDisappear", "a.didAppear"}));
    EXPECT_EQ(a->presentedViewController(), nullptr);
    EXPECT_EQ(m->presentingViewController(), nullptr);
    // Just the view of a is left in the window, so neither presented view stays behind.
    EXPECT_EQ(window->subviews().size(), 1u);
}

TEST_F(ControllerTest, APresentationHookSeesEveryPresentation)
{
    auto a = screen("a"), m = screen("m");
    auto window = show(a);
    std::vector<std::pair<ViewController*, ViewController*>> seen;
    // The hook runs before the presentation style is used: the style it sets here decides the
    // frame checked below. Without it m would be a sheet and start at y 30 instead of filling the
    // window.
    ViewController::setPresentationHook([&](ViewController& presenter, ViewController& presented) {
        seen.emplace_back(&presenter, &presented);
        presented.setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    });
    a->presentViewController(m, false);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, a.get());
    EXPECT_EQ(seen[0].second, m.get());
    EXPECT_EQ(m->view()->frame(), window->bounds());
}

// Answers the tab controller's question with a switch the test can flip and keeps a list of the
// reported selections. The raw pointers are there to be compared for identity.
class TabDelegate : public TabBarControllerDelegate {
public:
    bool refuse = false;
    std::vector<ViewController*> selected;
    bool shouldSelectViewController(TabBarController&, ViewController&) override { return !refuse; }
    void didSelectViewController(TabBarController&, ViewController& c) override { selected.push_back(&c); }
};

TEST_F(ControllerTest, TheTabBarSwitchesItsSelectedControllerOnATap)
{
    auto a = screen("a"), b = screen("b"), inner = screen("inner");
    a->setTitle("Meetings");
    b->setTitle("Contacts");
    auto nav = std::make_shared<NavigationController>(b);
    nav->tabBarItem().setTitle("Contacts");
    auto tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers({a, nav});
    auto delegate = std::make_shared<TabDelegate>();
    tabs->setDelegate(delegate);
    auto window = show(tabs);
    EXPECT_EQ(tabs->selectedIndex(), 0u);
    // Showing the tabs loads the selected controller alone. The screen in the second tab loads
    // when its tab is first tapped, which puts "b.load" in the later log.
    EXPECT_EQ(take(), (Log{"a.load", "a.willAppear", "a.didAppear"}));

    // The buttons are fetched once and used to the end, so the test also relies on the bar keeping
    // the same button objects while selections, titles and badges change.
    auto buttons = tabs->tabBar().buttons();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[1]->visibleText(), "Contacts");
    EXPECT_TRUE(uitest::tap(*buttons[1]));
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    EXPECT_EQ(tabs->selectedViewController(), nav.get());
    EXPECT_EQ(take(), (Log{"b.load", "a.willDisappear", "b.willAppear", "a.didDisappear", "b.didAppear"}));
    // The delegate is told about the tab's own controller, the navigation controller, while the
    // appearance callbacks go on to the screen inside it.
    EXPECT_EQ(delegate->selected, std::vector<ViewController*>{nav.get()});
    EXPECT_TRUE(buttons[1]->isSelected());
    EXPECT_FALSE(buttons[0]->isSelected());

    // The delegate may refuse; selecting in code does not ask it.
    delegate->refuse = true;
    uitest::tap(*buttons[0]);
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    tabs->setSelectedIndex(0);
    EXPECT_EQ(tabs->selectedIndex(), 0u);
    // Still one entry: neither the refused tap nor the selection made in code is reported to the
    // delegate.
    EXPECT_EQ(delegate->selected.size(), 1u);
    // There are two tabs, so index 7 is out of range and leaves the selection as it was.
    tabs->setSelectedIndex(7);
    EXPECT_EQ(tabs->selectedIndex(), 0u);
    tabs->setSelectedIndex(1);
    take();

    // A tap on the current tab takes its navigation back to the root; a pushed screen that
    // hides the bottom bar hides the tab bar while it is on the stack.
    delegate->refuse = false;
    nav->pushViewController(screen("pushed"), false);
    uitest::tap(*buttons[1]);
    EXPECT_EQ(nav->topViewController(), b.get());
    // The flag is set before the push because the push is when the tab bar gets hidden. With it
    // gone, the content reaches the bottom of the screen, 667 instead of stopping at 618.
    inner->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(inner, false);
    EXPECT_TRUE(tabs->tabBar().isHidden());
    EXPECT_EQ(inner->view()->frame(), Rect(0, 0, 375, 667));
    nav->popViewController(false);
    EXPECT_FALSE(tabs->tabBar().isHidden());

    // Badges and titles come from the items.
    nav->tabBarItem().setBadgeValue("3");
    uitest::pump();
    EXPECT_FALSE(buttons[1]->badgeLabel().isHidden());
    EXPECT_EQ(buttons[1]->badgeLabel().text(), "3");
    nav->tabBarItem().setBadgeValue(std::nullopt);
    EXPECT_TRUE(buttons[1]->badgeLabel().isHidden());
    // The bar sits at the bottom edge: 618 + 49 = 667.
    EXPECT_EQ(tabs->tabBar().frame(), Rect(0, 618, 375, 49));
}

TEST_F(ControllerTest, ChildControllersAppearWithTheirParent)
{
    auto parent = screen("parent"), child = screen("child");
    auto window = show(parent);
    take();
    // The order is: link the child, add its view, then tell it that the move is done. Asking for
    // the child's view loads it, and since the parent is already on screen the child appears
    // straight away.
    parent->addChildViewController(child);
    parent->view()->addSubview(child->view());
    child->didMoveToParentViewController(parent.get());
    EXPECT_EQ(take(), (Log{"child.load", "child.willAppear", "child.didAppear"}));
    window->setHidden(true);
    // Hiding the window reaches both controllers phase by phase: parent and child get "will"
    // before either gets "did", and the parent comes first in each.
    EXPECT_EQ(
        take(), (Log {"parent.willDisappear", "child.willDisappear", "parent.didDisappear", "child.didDisappear"}));
    window->setHidden(false);
    take();
    // The view leaves first and the link to the parent is cut afterwards. The two steps together
    // give one pair of disappear callbacks, not two.
    child->view()->removeFromSuperview();
    child->removeFromParentViewController();
    EXPECT_EQ(take(), (Log{"child.willDisappear", "child.didDisappear"}));
    EXPECT_TRUE(parent->childViewControllers().empty());
}

TEST_F(ControllerTest, InterfaceFilesAreBuiltByTheirRegisteredBuilders)
{
    auto& factory = InterfaceFactory::shared();
    struct Card : View {
        bool awoken = false;
        void awakeFromNib() override { awoken = true; }
    };
    // The inherited constructors let the test pass a nib name, which the controller uses to build
    // its view on first use.
    struct CardOwner : ViewController {
        using ViewController::ViewController;
        std::shared_ptr<Label> nameLabel;
    };
    // The builder receives the owner so that it can connect views to the owner's fields. The cast
    // gives null for an owner of another type, or for no owner, and the card is then built without
    // the connection.
    factory.registerNib("ContactCard", [](Responder* owner) {
        auto card = std::make_shared<Card>();
        card->setFrame(Rect(0, 0, 300, 100));
        auto label = std::make_shared<Label>(Rect(10, 10, 200, 20));
        card->addSubview(label);
        if (auto* o = dynamic_cast<CardOwner*>(owner))
            o->nameLabel = label;
        return std::vector<std::shared_ptr<View>>{card};
    });
    factory.registerNib("ContactCard_x", [](Responder*) {
        return std::vector<std::shared_ptr<View>>{std::make_shared<Card>()};
    });

    auto owner = std::make_shared<CardOwner>("ContactCard");
    auto& v = owner->view();
    EXPECT_EQ(v->frame(), Rect(0, 0, 300, 100));
    ASSERT_TRUE(owner->nameLabel);
    // The static cast holds because the builder's first view, a Card, becomes the controller's
    // view.
    EXPECT_TRUE(static_cast<Card&>(*v).awoken);
    EXPECT_TRUE(factory.loadNibView<Card>("ContactCard_x"));
    EXPECT_TRUE(factory.loadNib("Missing").empty());
    // A name with no builder is not an error: the list of views is empty, and a controller falls
    // back to a plain view of screen size.
    EXPECT_EQ(std::make_shared<ViewController>("Missing")->view()->frame(), Rect(0, 0, 375, 667));

    // Storyboards: an initial controller, controllers by identifier, and segues.
    struct List : ViewController {
        std::string prepared;
        // The sender has to hold a std::string exactly; any_cast throws for any other type, a
        // string literal included. That is why the calls below wrap their text in std::string.
        void prepareForSegue(StoryboardSegue& segue, const std::any& sender) override
        {
            prepared = segue.identifier() + ":" + std::any_cast<std::string>(sender);
            segue.destination()->setTitle("from segue");
        }
    };
    factory.registerController("Contact", "list", [] { return std::make_shared<List>(); });
    // The identifier is matched as text, so the segue registered below has to spell it exactly as
    // it is spelled here.
    factory.registerController("Contact", "contactDeatilSegue", [] { return std::make_shared<ViewController>(); });
    // The initial controller asks the factory for its root, so one call builds the navigation
    // controller and the list together, and both carry the storyboard's name.
    factory.registerInitialController("Contact", [&factory] {
        return std::make_shared<NavigationController>(factory.instantiateViewController("Contact", "list"));
    });
    factory.registerSegue("Contact", "openCard", {"", "contactDeatilSegue", StoryboardSegue::Kind::Show, {}});

    auto nav = std::dynamic_pointer_cast<NavigationController>(factory.instantiateInitialViewController("Contact"));
    ASSERT_TRUE(nav);
    EXPECT_EQ(nav->storyboardName(), "Contact");
    auto* list = dynamic_cast<List*>(nav->topViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->storyboardName(), "Contact");
    auto window = show(nav);
    // The list prepares first, which sets the title on the destination, and then the destination
    // is pushed because the list sits in a navigation controller.
    list->performSegue("openCard", std::string("row 3"));
    EXPECT_EQ(list->prepared, "openCard:row 3");
    ASSERT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(nav->topViewController()->title(), "from segue");
    // An unknown segue stops before the prepare step. It must, since the call has no sender and
    // the any_cast there would throw.
    list->performSegue("nope");
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(factory.instantiateViewController("Contact", "nope"), nullptr);
    auto plain = std::make_shared<List>(); // made in code: it has no storyboard and no segues
    plain->performSegue("openCard", std::string("x"));
    EXPECT_TRUE(plain->prepared.empty());
}

} // namespace
