/*
 * Styles navigation bars and builds the back and right items that screens put in them. Each item
 * is a clear container filled by a button, and the container is wrapped in a bar button item
 * behind a fixed space. The bar methods combine three steps: the look, the empty pictures and the
 * bottom line. Part of the look goes into the shared bar item appearance, so it reaches beyond the
 * bar passed in.
 */
#include "app/ViewControllerCustom.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewController.h"

namespace {

const ui::Color kBarColour = ui::Color::rgb255(49, 49, 49);
const ui::Color kBarLineColour = ui::Color::rgb255(21, 21, 21);
const ui::Color kAccentRed = ui::Color::rgb255(240, 72, 72);

std::function<void()> goBackOf(ui::ViewController& screen)
{
    // The screen owns its navigation item, which leads to the button and this action. A strong
    // reference here would close that circle and keep the screen alive, so the screen is looked up
    // at each tap and a tap after it has gone does nothing.
    ui::DelegateRef<ui::ViewController> ref(&screen);
    return [ref] {
        if (auto target = ref.lock())
            ViewControllerCustom::goBack(*target);
    };
}

// A clear container of the size with a custom button over all of it.
std::shared_ptr<ui::View> itemContainer(double width, const std::shared_ptr<ui::Button>& button,
    std::function<void()> action)
{
    auto container = std::make_shared<ui::View>(ui::Rect { 0, 0, width, ViewControllerCustom::kBackItemHeight });
    container->setBackgroundColor(ui::Color::clear());
    // The button fills the container, so the whole item takes the tap, whatever the size of its
    // picture or title.
    button->setFrame({ 0, 0, width, ViewControllerCustom::kBackItemHeight });
    button->addAction(ui::ControlEvent::TouchUpInside, [action = std::move(action)](ui::Control&, const ui::Event*) {
        // An empty std::function would throw when called, so an item without an action simply
        // ignores its taps.
        if (action)
            action();
    });
    container->addSubview(button);
    return container;
}

} // namespace

void ViewControllerCustom::applyBarLook(ui::NavigationBar& bar, ui::Color barItemTint)
{
    bar.setBarTintColor(kBarColour);
    bar.setTitleTextAttributes({ ui::Font::boldSystemFont(17), ui::Color::whiteColor() });
    // This tint and the title offset below are set on the appearance shared by bar items, so the
    // last caller's tint replaces earlier ones; the other settings touch this bar alone.
    ui::BarButtonItem::appearance().tintColor = barItemTint;
    bar.setBarStyle(ui::BarStyle::Default);
    bar.setTintColor(ui::Color::whiteColor());
    // Shifts the platform's own back title 60 points up, which is more than the height of a
    // 44-point bar.
    ui::BarButtonItem::appearance().backButtonTitleOffset = { 0, -60 };
}

void ViewControllerCustom::clearBarImages(ui::NavigationBar& bar)
{
    // Empty pictures, rather than none, take the place of the platform's own shadow and
    // background.
    bar.setShadowImage(std::make_shared<ui::Image>(0, 0));
    bar.setBackgroundImage(std::make_shared<ui::Image>(0, 0));
}

void ViewControllerCustom::addBottomLine(ui::NavigationBar& bar)
{
    const ui::Rect bounds = bar.bounds();
    // The line lies inside the bar, on its last point: a bar 44 high gets it at y = 43. Its width
    // is the bar's at the time of this call.
    auto line = std::make_shared<ui::View>(ui::Rect { 0, bounds.size.height - 1, bounds.size.width, 1 });
    line->setBackgroundColor(kBarLineColour);
    bar.addSubview(line);
}

void ViewControllerCustom::goBack(ui::ViewController& screen)
{
    if (auto* navigation = screen.navigationController())
        navigation->popViewController(true);
}

void ViewControllerCustom::createBackItem(ui::ViewController& screen) { createBackItem(screen, goBackOf(screen)); }

// The button keeps the action for as long as the item lives, so an action passed in should not own
// the screen; goBackOf shows the way.
void ViewControllerCustom::createBackItem(ui::ViewController& screen, std::function<void()> action)
{
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    auto container = itemContainer(kBackItemWidth, button, std::move(action));
    // Above the button, and letting taps through to it.
    auto picture = std::make_shared<ui::ImageView>(ui::Image::named("icon_back"));
    picture->setFrame({ 0, 6, 26, 26 });
    picture->setUserInteractionEnabled(false);
    container->addSubview(picture);
    // Sets the whole list of left items, so those set before are replaced. The space comes first
    // and so sits on the outer side of the button.
    screen.navigationItem().setLeftBarButtonItems(
        { ui::BarButtonItem::fixedSpace(kBackItemSpace), std::make_shared<ui::BarButtonItem>(container) });
}

std::shared_ptr<ui::Button> ViewControllerCustom::createRightItemWithImage(
    ui::ViewController& screen, std::shared_ptr<ui::Image> image, std::function<void()> action)
{
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    button->setImage(std::move(image));
    auto container = itemContainer(kBackItemWidth, button, std::move(action));
    screen.navigationItem().setRightBarButtonItems(
        { ui::BarButtonItem::fixedSpace(kRightItemSpace), std::make_shared<ui::BarButtonItem>(container) });
    // Returned so that the caller can change the button later; the container in the bar holds it
    // as well.
    return button;
}

std::shared_ptr<ui::Button> ViewControllerCustom::createRightItemWithTitle(
    ui::ViewController& screen, const std::string& title, std::function<void()> action)
{
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    button->setTitle(title);
    button->titleLabel().setFont(ui::Font::systemFont(15));
    button->setTitleColor(kAccentRed);
    // Text gets its own width, as a title needs different room from the picture items.
    auto container = itemContainer(kRightTextItemWidth, button, std::move(action));
    screen.navigationItem().setRightBarButtonItems(
        { ui::BarButtonItem::fixedSpace(kRightItemSpace), std::make_shared<ui::BarButtonItem>(container) });
    return button;
}

void ViewControllerCustom::customNavItem(ui::ViewController& screen)
{
    auto* navigation = screen.navigationController();
    if (!navigation)
        return;
    ui::NavigationBar& bar = navigation->navigationBar();
    // The look comes first, then the pictures, then the line as a subview of the bar.
    applyBarLook(bar, ui::Color::black());
    clearBarImages(bar);
    addBottomLine(bar);
}

void ViewControllerCustom::customNavItem(ui::ViewController&, ui::NavigationController& navigation)
{
    // Works on the container passed in and ignores the screen, so the screen need not be inside
    // one yet. The pictures and the bottom line are left alone.
    applyBarLook(navigation.navigationBar(), ui::Color::black());
}

void ViewControllerCustom::customRightNav(ui::ViewController& screen)
{
    auto* navigation = screen.navigationController();
    if (!navigation)
        return;
    // The same steps as customNavItem for a screen, but without the bottom line.
    applyBarLook(navigation->navigationBar(), ui::Color::black());
    clearBarImages(navigation->navigationBar());
}

void ViewControllerCustom::removeKeyboard(ui::ViewController& screen)
{
    // A screen whose view is not loaded has no field being edited, so the view is not loaded just
    // for this.
    if (auto* view = screen.viewIfLoaded())
        view->endEditing(true);
}

void ViewControllerCustom::addGestureForKeyboardDismiss(ui::ViewController& screen)
{
    // The recogniser is held by the screen's view, so it too refers to the screen without owning
    // it.
    ui::DelegateRef<ui::ViewController> ref(&screen);
    auto tap = std::make_shared<ui::TapGestureRecognizer>([ref](ui::GestureRecognizer&) {
        if (auto target = ref.lock())
            ViewControllerCustom::removeKeyboard(*target);
    });
    // Each call adds another recogniser, so one call per screen is enough.
    screen.view()->addGestureRecognizer(tap);
}

std::optional<ui::Font> ViewControllerCustom::adjustFont(ui::ViewController&, std::optional<ui::Font> font)
{
    // The font comes back unchanged, and none stays none; the screen plays no part.
    return font;
}
