#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {
class Button;
class ImageView;
class Label;
} // namespace ui
class GifView;

// The full-screen placeholder over a web page while it loads, and after it failed: an
// animated picture, a prompt, a no-network picture and a reload button. Built from the
// interface file "HLogingView"; its users switch between the loading and the failed
// arrangement through the outlets.
class HLogingView : public ui::View {
public:
    static constexpr const char* nibName = "HLogingView";

    HLogingView() = default;
    explicit HLogingView(const ui::Rect& frame)
        : ui::View(frame)
    {
    }

    // The view from the interface file over the main screen, prompting with the title and
    // playing "loading@2x.gif"; the reload button shows only when asked. Not added to any
    // view.
    static std::shared_ptr<HLogingView> hlogingViewCreateShowTitel(
        const std::string& title, std::function<void()> reloadEvent, bool isShowBtn);
    // Registers the interface file's builder with the interface factory (once).
    static void registerInterfaceFile();

    void reloadAction(ui::Button* sender);

    // Outlets: the views belong to the view tree, not to these references.
    std::shared_ptr<GifView> gifView() const { return gifView_.lock(); }
    void setGifView(const std::shared_ptr<GifView>& view) { gifView_ = view; }
    std::shared_ptr<ui::Label> promptLabel() const { return promptLabel_.lock(); }
    void setPromptLabel(const std::shared_ptr<ui::Label>& label) { promptLabel_ = label; }
    std::shared_ptr<ui::ImageView> noNetworkImage() const { return noNetworkImage_.lock(); }
    void setNoNetworkImage(const std::shared_ptr<ui::ImageView>& view) { noNetworkImage_ = view; }
    std::shared_ptr<ui::Button> reloadBtn() const { return reloadBtn_.lock(); }
    void setReloadBtn(const std::shared_ptr<ui::Button>& button) { reloadBtn_ = button; }
    const std::function<void()>& reloadBtnEvent() const { return reloadBtnEvent_; }
    void setReloadBtnEvent(std::function<void()> event) { reloadBtnEvent_ = std::move(event); }

private:
    std::weak_ptr<GifView> gifView_;
    std::weak_ptr<ui::Label> promptLabel_;
    std::weak_ptr<ui::ImageView> noNetworkImage_;
    std::weak_ptr<ui::Button> reloadBtn_;
    std::function<void()> reloadBtnEvent_;
};
