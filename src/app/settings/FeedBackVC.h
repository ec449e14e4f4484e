#pragma once

#include "platform/services/PhotoAsset.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/PhotoPickerDelegate.h"
#include "platform/ui/TextViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Image;
class Label;
class ProgressOverlay;
class TextField;
class TextView;
class TapGestureRecognizer;
}

// Feedback: a description of at most 200 characters, a contact and up to four pictures,
// packed with the diagnostic files into "Log/log.zip" and handed to the engine to upload.
class FeedBackVC : public ui::ViewController, public ui::TextViewDelegate, public ui::PhotoPickerDelegate {
public:
    static constexpr int kMaxWords = 200;
    static constexpr size_t kMaxPhotos = 4;

    FeedBackVC();
    ~FeedBackVC() override;

    void viewDidLoad() override;

    const std::shared_ptr<ui::TextView>& textView() const { return textView_; }
    const std::shared_ptr<ui::TextField>& contactFd() const { return contactFd_; }
    const std::shared_ptr<ui::Label>& limitWordLable() const { return limitWordLable_; }
    const std::shared_ptr<ui::ProgressOverlay>& HUD() const { return HUD_; }
    const std::vector<std::shared_ptr<ui::Image>>& selectedPhotos() const { return selectedPhotos_; }
    const std::vector<services::PhotoAsset>& selectedAssets() const { return selectedAssets_; }
    void setSelectedPhotos(std::vector<std::shared_ptr<ui::Image>> photos, std::vector<services::PhotoAsset> assets);

    // Picture strip: the pictures and the add item, never more than four items.
    size_t numberOfItems() const;
    bool isAddItem(size_t index) const;
    // The delete button of item tag: drops that picture and its asset.
    void removeAction(size_t tag);
    // The add item: the photo picker over this screen.
    void addAction();

    // Description length, counted in UTF-16 units.
    void textViewDidChange();
    bool shouldChangeTextInRange(ui::TextView& textView, ui::Range range, const std::string& replacement) override;
    void didChange(ui::TextView& textView) override { textViewDidChange(); }
    // A text longer than the limit cut to its first 200 units, widened to the end of a
    // composed character sequence that the cut would split.
    static std::string limitedText(const std::string& text);

    // Packs the archive and asks the engine to upload it.
    void submitAction();
    // "uploadFeedProgress": negative failed, 100 done, anything else a step.
    void uploadProgress(const nlohmann::json& userInfo);

    // The picture as JPEG for the archive: redrawn to reducedSize, re-encoded smaller when large.
    static std::optional<std::string> zipNSDataWithImage(const ui::Image& image);
    static ui::Size reducedSize(ui::Size size);
    // The quality of the second encoding for a first encoding of that length; none keeps it.
    static std::optional<double> secondQuality(size_t length);
    // "FeedBack_add" with every "\/" read as "/".
    static std::string uploadAddress();

    // The archive's path and its folder.
    static std::string logFolder();
    static std::string archivePath();

    void didFinishPicking(ui::PhotoPickerController& picker, const std::vector<std::shared_ptr<ui::Image>>& photos,
        const std::vector<services::PhotoAsset>& assets, bool isOriginal) override;

private:
    void layoutStrip();
    void keyboardDidShow();
    void keyboardDidHidden();
    void keyboardHide();

    std::shared_ptr<ui::TextView> textView_;
    std::shared_ptr<ui::Label> placeholder_;
    std::shared_ptr<ui::TextField> contactFd_;
    std::shared_ptr<ui::View> collection_;
    std::shared_ptr<ui::Label> limitWordLable_;
    std::shared_ptr<ui::ProgressOverlay> HUD_;
    std::vector<std::shared_ptr<ui::Image>> selectedPhotos_;
    std::vector<services::PhotoAsset> selectedAssets_;
    bool isFirstClick_ = true;
    std::shared_ptr<ui::TapGestureRecognizer> tgr_;
};
