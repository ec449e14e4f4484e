/*
 * Loads the bundled licence page into a web view and draws the loading progress as a thin bar over
 * its top edge. The web view's progress observer feeds progressChanged, which widens the bar and,
 * at the end, fades it and resets it with two delayed steps. Views and observer are set up before
 * the page is loaded, so the bar is ready for the first progress value.
 */
#include "app/settings/ServiceWebVC.h"

#include "app/ViewControllerCustom.h"
#include "components/PublicUtil.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/Color.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/Layer.h"
#include "platform/ui/WebView.h"

namespace {
constexpr double kBarHeight = 4;
}

ServiceWebVC::ServiceWebVC() = default;

ServiceWebVC::~ServiceWebVC()
{
    // The web view is shared and may live longer than this screen, so its observer is removed
    // here. It is null if the view never loaded.
    if (serviceWebView_)
        serviceWebView_->setEstimatedProgressObserver({});
}

void ServiceWebVC::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    setTitle(PublicUtil::multiLanguageString("set.service"));
    ViewControllerCustom::createBackItem(*this);
    auto& root = *view();
    const ui::Rect bounds = root.bounds();
    serviceWebView_ = std::make_shared<ui::WebView>(bounds);
    serviceWebView_->setAutoresizingMask(ui::Autoresizing::FlexibleSize);
    root.addSubview(serviceWebView_);
    ui::DelegateRef<ServiceWebVC> self(this);
    serviceWebView_->setEstimatedProgressObserver([self](double progress) {
        if (auto screen = self.lock())
            screen->progressChanged(progress);
    });

    auto strip = std::make_shared<ui::View>(ui::Rect { { 0, 0 }, { bounds.size.width, kBarHeight } });
    strip->setBackgroundColor(ui::Color::clear());
    strip->setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
    // Added after the web view so that the bar lies on top of the page.
    root.addSubview(strip);
    auto bar = std::make_shared<ui::Layer>();
    bar->setFrame({ { 0, 0 }, { 0, kBarHeight } });
    bar->setBackgroundColor(ui::Color::rgba(0.392, 213.0 / 255, 1.0));
    strip->layer().addSublayer(bar);
    // Held weakly: the strip's layer owns the bar, so users have to lock the reference and test
    // it.
    progresslayer_ = bar;

    // Without the bundled page nothing is loaded and the web view stays blank.
    if (auto page = foundation::Bundle::main().pathForResource("licenseServer", "html")) {
        const std::string url = "file://" + page->string();
        serviceWebView_->loadFileURL(url, "file://" + page->parent_path().string());
    }
}

void ServiceWebVC::progressChanged(double progress)
{
    auto bar = progresslayer_.lock();
    if (!bar)
        return;
    // An earlier load may have left the bar transparent, so each new value makes it visible again.
    bar->setOpacity(1);
    // The width is the finished share of the view: 0.5 on a 375-point view gives 187.5.
    bar->setFrame({ { 0, 0 }, { progress * view()->bounds().size.width, kBarHeight } });
    if (progress < 1)
        return;
    ui::DelegateRef<ServiceWebVC> self(this);
    // The full bar stays for 0.2 seconds before it is hidden. The width is reset at 0.8 seconds,
    // when the bar is already transparent, so its shrinking is not seen.
    foundation::dispatchMainAfter(0.2, [self] {
        if (auto screen = self.lock(); screen && screen->progresslayer())
            screen->progresslayer()->setOpacity(0);
    });
    foundation::dispatchMainAfter(0.8, [self] {
        if (auto screen = self.lock(); screen && screen->progresslayer())
            screen->progresslayer()->setFrame({ { 0, 0 }, { 0, kBarHeight } });
    });
}
