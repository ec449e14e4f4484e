/*
 * Builds the grey spinner on the first call and returns that same instance from then on, on the
 * main thread only.
 */
#include "controls/LYActivityView.h"

#include "platform/ui/MainThread.h"

const std::shared_ptr<LYActivityView>& LYActivityView::shareActivityView()
{
    ui::assertMainThread();
    static const std::shared_ptr<LYActivityView> shared = [] {
        auto view = std::make_shared<LYActivityView>();
        view->setStyle(ui::ActivityIndicatorView::Style::Gray);
        return view;
    }();
    return shared;
}
