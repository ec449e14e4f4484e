/*
 * Grows one picture from a given place to the full window and shrinks it back. zoomInFromRow finds
 * the avatar's place in the window and hands over to zoomIn, which remembers that place in
 * frameFirst_ for zoomOut. A tap just runs the caller's callback, so the picture stays until
 * zoomOut is called.
 */
#include "contacts/AvatarZoom.h"

#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"

void AvatarZoom::zoomIn(ui::Window& window, const ui::Rect& from, std::shared_ptr<ui::Image> image,
    std::function<void()> onTap)
{
    // The view is kept after it leaves the window, so its superview tells whether it shows. It
    // still has one while shrinking, and a zoom asked for then is ignored.
    if (fullImageView_ && fullImageView_->superview())
        return;
    frameFirst_ = from;
    const ui::Rect screen = ui::Screen::main().bounds();
    fullImageView_ = std::make_shared<ui::ImageView>(screen);
    fullImageView_->setBackgroundColor(ui::Color::black());
    fullImageView_->setUserInteractionEnabled(true);
    fullImageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
    fullImageView_->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([onTap = std::move(onTap)](ui::GestureRecognizer&) {
            if (onTap)
                onTap();
        }));
    fullImageView_->setImage(std::move(image));
    fullImageView_->setFrame(from);
    window.addSubview(fullImageView_);
    auto zoomed = fullImageView_;
    ui::View::animate(0.5, [zoomed, screen] { zoomed->setFrame(screen); },
        [](bool) { ui::Application::shared().setStatusBarHidden(true); });
}

void AvatarZoom::zoomInFromRow(ui::TableView& table, ui::TableViewCell& row, int avatarTag, std::function<void()> onTap)
{
    auto* avatar = dynamic_cast<ui::ImageView*>(row.contentView().viewWithTag(avatarTag));
    auto* window = table.window();
    if (!avatar || !window)
        return;
    const ui::Rect r = row.frame();
    const ui::Rect a = avatar->frame();
    // A row at y 170 with its avatar at y 24, in a table scrolled by 50, gives 170 + 24 - 50 =
    // 144.
    zoomIn(*window, ui::Rect(r.x() + a.x(), r.y() + a.y() - table.contentOffset().y, a.width(), a.height()),
        avatar->image(), std::move(onTap));
}

void AvatarZoom::zoomOut()
{
    if (!fullImageView_ || !fullImageView_->superview())
        return;
    ui::Application::shared().setStatusBarHidden(false);
    auto zoomed = fullImageView_;
    const ui::Rect back = frameFirst_;
    // Removed on completion, as removing it at once would hide the shrinking.
    ui::View::animate(0.3, [zoomed, back] { zoomed->setFrame(back); }, [zoomed](bool) { zoomed->removeFromSuperview(); });
}
