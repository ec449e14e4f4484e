#pragma once

#include "platform/ui/ViewController.h"

#include <memory>

namespace ui {
class Layer;
class WebView;
}

// The licence and service agreement: the page shipped with the application, with a thin
// bar across the top that follows the page's loading.
class ServiceWebVC : public ui::ViewController {
public:
    ServiceWebVC();
    ~ServiceWebVC() override;

    void viewDidLoad() override;

    const std::shared_ptr<ui::WebView>& serviceWebView() const { return serviceWebView_; }
    std::shared_ptr<ui::Layer> progresslayer() const { return progresslayer_.lock(); }

    // A new loading value, 0 to 1.
    void progressChanged(double progress);

private:
    std::shared_ptr<ui::WebView> serviceWebView_;
    std::weak_ptr<ui::Layer> progresslayer_;
};
