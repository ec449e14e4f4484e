/*
 * Builds the loading placeholder in code under an interface file's name and fills it for one use.
 * The creator registers the builder, loads a view, sizes it to the screen, sets the prompt and the
 * button, and starts the animation before handing the view over. The subviews live in the view
 * tree and are reached through weak outlets, so the creator checks each one it uses. A tap on the
 * reload button ends in the stored callback.
 */
#include "controls/HLogingView.h"

#include "components/PublicUtil.h"
#include "controls/GifView.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceFactory.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace {

// The interface file, laid out on the 375 x 667 design screen; everything keeps to the
// middle when the view takes another size.
std::vector<std::shared_ptr<ui::View>> buildNib(ui::Responder*)
{
    using namespace ui;
    // H / 2 is 333.5, so the prompt runs from 317.5 to 337.5. Above it the GIF ends at 299.5 and
    // the no-network picture at 309.5; below it the button starts at 353.5.
    const double W = 375, H = 667;
    const AutoresizingMask centred = Autoresizing::FlexibleMargins;
    const Color red = Color::rgb255(240, 72, 72);

    auto root = std::make_shared<HLogingView>(Rect(0, 0, W, H));
    root->setBackgroundColor(Color::whiteColor());
    root->setAutoresizingMask(Autoresizing::FlexibleSize);

    auto gif = std::make_shared<GifView>(Rect((W - 30) / 2, H / 2 - 64, 30, 30));
    gif->setAutoresizingMask(centred);
    // The outlet is only a weak reference. The tree keeps the subview alive once this function
    // returns, so each one is added as well as set.
    root->addSubview(gif);
    root->setGifView(gif);

    auto noNetwork = std::make_shared<ImageView>(Rect((W - 100) / 2, H / 2 - 104, 100, 80));
    noNetwork->setImage(Image::named("hloging_no_network"));
    noNetwork->setContentMode(ContentMode::ScaleAspectFit);
    noNetwork->setAutoresizingMask(centred);
    noNetwork->setHidden(true); // shown in the failed arrangement only
    root->addSubview(noNetwork);
    root->setNoNetworkImage(noNetwork);

    auto prompt = std::make_shared<Label>(Rect(20, H / 2 - 16, W - 40, 20));
    prompt->setFont(Font::systemFont(15));
    prompt->setTextColor(Color::rgb255(102, 102, 102));
    prompt->setTextAlignment(TextAlignment::Center);
    prompt->setAutoresizingMask(
        Autoresizing::FlexibleWidth | Autoresizing::FlexibleTopMargin | Autoresizing::FlexibleBottomMargin);
    root->addSubview(prompt);
    root->setPromptLabel(prompt);

    auto reload = std::make_shared<Button>(Rect((W - 120) / 2, H / 2 + 20, 120, 36));
    reload->setTitle(PublicUtil::multiLanguageString("hloging.button.reload"));
    reload->setTitleColor(red);
    reload->titleLabel().setFont(Font::systemFont(15));
    reload->layer().setBorderWidth(0.5);
    reload->layer().setBorderColor(red);
    reload->layer().setCornerRadius(4);
    reload->layer().setMasksToBounds(true);
    reload->setAutoresizingMask(centred);
    reload->addTarget(root.get(), &HLogingView::reloadAction, ControlEvent::TouchUpInside);
    root->addSubview(reload);
    root->setReloadBtn(reload);

    return { root };
}

} // namespace

void HLogingView::registerInterfaceFile()
{
    auto& factory = ui::InterfaceFactory::shared();
    // Each creation comes through here, so a name that is already known is left alone.
    if (!factory.hasNib(nibName))
        factory.registerNib(nibName, buildNib);
}

std::shared_ptr<HLogingView> HLogingView::hlogingViewCreateShowTitel(
    const std::string& title, std::function<void()> reloadEvent, bool isShowBtn)
{
    registerInterfaceFile();
    auto view = ui::InterfaceFactory::shared().loadNibView<HLogingView>(nibName);
    if (!view)
        return nullptr;
    ui::Rect screen = ui::Screen::main().bounds();
    // Leaving the design size is what brings the subviews' autoresizing masks into play.
    view->setFrame(ui::Rect(0, 0, screen.width(), screen.height()));
    if (auto button = view->reloadBtn())
        button->setHidden(!isShowBtn);
    if (auto prompt = view->promptLabel())
        prompt->setText(title);
    if (auto gif = view->gifView()) {
        if (auto path = foundation::Bundle::main().pathForResource("loading@2x", "gif"))
            gif->loadImagefilePath(*path);
        else
            gif->loadImagefilePath({});
    }
    // The view owns the callback; one that captures a shared pointer to this same view would keep
    // it alive in a cycle.
    view->setReloadBtnEvent(std::move(reloadEvent));
    return view;
}

void HLogingView::reloadAction(ui::Button*)
{
    // An empty callback is allowed, and calling it would throw std::bad_function_call.
    if (reloadBtnEvent_)
        reloadBtnEvent_();
}
