/*
 * Shows a library's pictures in a four-column grid and keeps an ordered list of chosen ones,
 * numbered in the order they were tapped. Each change of the selection rebuilds the grid's views
 * from the two asset lists. finish() and cancel() first dismiss the picker if it is presented and
 * then tell the delegate, which is held through a reference that may have expired by then.
 */
#include "platform/ui/PhotoPickerController.h"

#include "platform/services/PhotoLibrary.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/MainThread.h"

#include <algorithm>

namespace ui {

PhotoPickerController::PhotoPickerController(int maxImagesCount, PhotoPickerDelegate* delegate)
    : NavigationController(std::make_shared<ViewController>())
    , maxCount_(std::max(1, maxImagesCount))
    , delegate_(delegate)
    , assets_(services::PhotoLibrary::shared().assets())
{
    // The plain controller given to the base is the root page; refreshGrid() fills its view.
    grid_ = viewControllers().front();
    grid_->setTitle("Photos");
}

void PhotoPickerController::setSelectedAssets(std::vector<services::PhotoAsset> assets)
{
    selected_.clear();
    // Keeps the given order, dropping duplicates and unknown assets; once the maximum is reached
    // the rest are skipped. With a maximum of 2, the list A, A, B, C leaves A, B.
    for (auto& asset : assets)
        if (std::find(assets_.begin(), assets_.end(), asset) != assets_.end()
            && std::find(selected_.begin(), selected_.end(), asset) == selected_.end()
            && static_cast<int>(selected_.size()) < maxCount_)
            selected_.push_back(std::move(asset));
    refreshGrid();
}

bool PhotoPickerController::tap(const services::PhotoAsset& asset)
{
    assertMainThread();
    if (std::find(assets_.begin(), assets_.end(), asset) == assets_.end())
        return false;
    auto it = std::find(selected_.begin(), selected_.end(), asset);
    if (it != selected_.end()) {
        selected_.erase(it);
    } else {
        // Checked just when adding, so a full selection can still be reduced.
        if (static_cast<int>(selected_.size()) >= maxCount_)
            return false;
        selected_.push_back(asset);
    }
    refreshGrid();
    return true;
}

bool PhotoPickerController::finish()
{
    assertMainThread();
    if (selected_.empty())
        return false;
    std::vector<std::shared_ptr<Image>> photos;
    std::vector<services::PhotoAsset> assets;
    for (const auto& asset : selected_)
        if (auto image = services::PhotoLibrary::shared().image(asset)) {
            photos.push_back(image);
            assets.push_back(asset);
        }
    // The closure owns the picker, so it survives its own dismissal until the delegate has been
    // told.
    auto keep = std::static_pointer_cast<PhotoPickerController>(shared_from_this());
    bool original = original_;
    dismissThen([keep, photos, assets, original] {
        if (auto d = keep->delegate_.lock())
            d->didFinishPicking(*keep, photos, assets, original);
    });
    return true;
}

void PhotoPickerController::cancel()
{
    assertMainThread();
    auto keep = std::static_pointer_cast<PhotoPickerController>(shared_from_this());
    dismissThen([keep] {
        if (auto d = keep->delegate_.lock())
            d->didCancel(*keep);
    });
}

// When nothing presents the picker there is no dismissal to wait for, so the callback runs at
// once, before finish() or cancel() returns.
void PhotoPickerController::dismissThen(std::function<void()> tell)
{
    if (presentingViewController())
        dismissViewController(true, std::move(tell));
    else
        tell();
}

void PhotoPickerController::viewDidLoad()
{
    NavigationController::viewDidLoad();
    refreshGrid();
}

void PhotoPickerController::refreshGrid()
{
    // Asking for the grid's view before loading would be too early; viewDidLoad() calls this again
    // and picks up any selection made before then.
    if (!isViewLoaded())
        return;
    View& grid = *grid_->view();
    grid.setBackgroundColor(Color::white(1));
    // Iterates over a copy because removing a view changes the subview list.
    for (auto& sub : std::vector<std::shared_ptr<View>>(grid.subviews()))
        sub->removeFromSuperview();
    const double gap = 2, columns = 4;
    // Five gaps surround four columns: a width of 320 gives (320 - 10) / 4 = 77.5. Cell 5 is then
    // in column 1, row 1, at x = 2 + 79.5 = 81.5 and y = 66 + 79.5 = 145.5.
    double side = (grid.bounds().width() - gap * (columns + 1)) / columns, top = 64;
    for (size_t i = 0; i < assets_.size(); ++i) {
        double x = gap + (i % 4) * (side + gap), y = top + gap + (i / 4) * (side + gap);
        auto cell = std::make_shared<ImageView>(Rect(x, y, side, side));
        cell->setImage(services::PhotoLibrary::shared().image(assets_[i]));
        cell->setContentMode(ContentMode::ScaleAspectFill);
        cell->setClipsToBounds(true);
        cell->setAccessibilityIdentifier(assets_[i].localIdentifier);
        grid.addSubview(cell);
        auto chosen = std::find(selected_.begin(), selected_.end(), assets_[i]);
        if (chosen != selected_.end()) {
            auto mark = std::make_shared<Label>();
            // The badge is the position in the selection plus one, so unchoosing a picture
            // renumbers the later ones.
            mark->setText(std::to_string(chosen - selected_.begin() + 1));
            mark->setFont(Font::boldSystemFont(14));
            mark->setTextColor(Color::white(1));
            mark->setTextAlignment(TextAlignment::Center);
            mark->setBackgroundColor(Color::rgb255(36, 185, 56));
            mark->setFrame(Rect(side - 26, 4, 22, 22));
            cell->addSubview(mark);
        }
    }
}

} // namespace ui
