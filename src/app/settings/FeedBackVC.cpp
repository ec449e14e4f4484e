/*
 * Builds the feedback form in code, keeps the description within its length limit and the picture
 * strip in step with two parallel lists of images and assets, and sends everything off as one zip.
 * Submitting writes the reduced pictures into the log folder, packs that folder with some logs
 * from the documents folder, and gives the archive to the engine. The engine's answer is handled
 * apart from that call, through a notification that updates the overlay and, on success, leaves
 * the screen. Changes to the picture lists end in a full rebuild of the strip.
 */
#include "app/settings/FeedBackVC.h"

#include "app/ViewControllerCustom.h"

#include "app/settings/DiagnosticArchive.h"
#include "components/FileTools.h"
#include "components/GetConfig.h"
#include "components/PublicUtil.h"
#include "engine/GlobalManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhotoPickerController.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "zrsdk/ZREngineObj.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

constexpr double kMaxSide = 1280;
constexpr double kItemSide = 80;

// The end (in UTF-16 units) of the composed character sequence that holds unit count-1,
// so that a cut there never splits a sequence.
size_t sequenceBoundary(const std::u16string& text, size_t count)
{
    if (count >= text.size())
        return text.size();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    // Without a break iterator the cut falls back to the plain unit count.
    if (U_FAILURE(status))
        return count;
    icu::UnicodeString unicode(text.data(), static_cast<int32_t>(text.size()));
    it->setText(unicode);
    const int32_t at = static_cast<int32_t>(count);
    if (it->isBoundary(at))
        return count;
    // With count 200, a letter at unit 199 and its combining accent at unit 200 make 200 no
    // boundary; the next one is 201, so the accent stays with its letter.
    const int32_t next = it->following(at);
    return next == icu::BreakIterator::DONE ? text.size() : static_cast<size_t>(next);
}

} // namespace

FeedBackVC::FeedBackVC() = default;

FeedBackVC::~FeedBackVC()
{
    // The three observers of viewDidLoad were added with this pointer as their owner, the same key
    // that is given here.
    foundation::NotificationCenter::defaultCenter().removeObserver(this);
}

std::string FeedBackVC::logFolder()
{
    return FileTools::getDocumentsFailePath() + "/Log";
}

std::string FeedBackVC::archivePath()
{
    return logFolder() + "/log.zip";
}

std::string FeedBackVC::uploadAddress()
{
    return GetConfig::getInfoPlistAddress("FeedBack_add");
}

void FeedBackVC::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    ViewControllerCustom::createBackItem(*this);
    auto& root = *view();
    root.setBackgroundColor(ui::Color::rgb255(239, 239, 244));
    // Makes keyboardHide ignore the first tap it receives.
    isFirstClick_ = true;
    setTitle(PublicUtil::multiLanguageString("set.feedback"));

    const double width = root.bounds().size.width;
    textView_ = std::make_shared<ui::TextView>(ui::Rect { { 15, 80 }, { width - 30, 150 } });
    textView_->setFont(ui::Font::systemFont(16));
    textView_->setDelegate(this);
    root.addSubview(textView_);
    placeholder_ = std::make_shared<ui::Label>(ui::Rect { { 5, 8 }, { width - 40, 20 } });
    placeholder_->setText(PublicUtil::multiLanguageString("me.feedback.placeholder"));
    placeholder_->setNumberOfLines(0);
    placeholder_->setTextColor(ui::Color::rgb255(225, 225, 225));
    placeholder_->setFont(ui::Font::systemFont(16));
    placeholder_->sizeToFit();
    textView_->addSubview(placeholder_);

    // The label ends at width - 15, level with the right edge of the text view, and starts 2 below
    // its bottom at 230. On a width of 375 it spans 280 to 360.
    limitWordLable_ = std::make_shared<ui::Label>(ui::Rect { { width - 95, 232 }, { 80, 20 } });
    limitWordLable_->setFont(ui::Font::systemFont(13));
    limitWordLable_->setTextAlignment(ui::TextAlignment::Right);
    limitWordLable_->setText("0/" + std::to_string(kMaxWords));
    root.addSubview(limitWordLable_);

    collection_ = std::make_shared<ui::View>(ui::Rect { { 15, 260 }, { width - 30, kItemSide } });
    root.addSubview(collection_);

    contactFd_ = std::make_shared<ui::TextField>(ui::Rect { { 15, 360 }, { width - 30, 44 } });
    contactFd_->setBackgroundColor(ui::Color::white(1));
    contactFd_->setPlaceholder(PublicUtil::multiLanguageString("me.feedback.contact"));
    root.addSubview(contactFd_);

    auto submit = std::make_shared<ui::Button>(ui::Rect { { 15, 430 }, { width - 30, 44 } });
    submit->setTitle(PublicUtil::multiLanguageString("me.feedback.submit"));
    submit->setBackgroundColor(ui::Color::rgb255(240, 72, 72));
    submit->setAccessibilityLabel("submit");
    submit->addTarget(this, &FeedBackVC::submitAction, ui::ControlEvent::TouchUpInside);
    root.addSubview(submit);

    HUD_ = std::make_shared<ui::ProgressOverlay>(root.bounds());
    root.addSubview(HUD_);
    HUD_->setMode(ui::ProgressOverlayMode::Text);

    selectedPhotos_.clear();
    selectedAssets_.clear();
    // Needs collection_, which is set above. With both lists empty it draws the add item alone.
    layoutStrip();

    auto& center = foundation::NotificationCenter::defaultCenter();
    // The handlers hold this reference instead of the bare pointer, and do nothing once lock
    // yields null.
    ui::DelegateRef<FeedBackVC> self(this);
    center.addObserver(
        "uploadFeedProgress", nullptr,
        [self](const foundation::Notification& note) {
            if (auto screen = self.lock())
                screen->uploadProgress(note.userInfo);
        },
        this);
    center.addObserver(
        ui::Keyboard::didShowNotification, nullptr,
        [self](const foundation::Notification&) {
            if (auto screen = self.lock())
                screen->keyboardDidShow();
        },
        this);
    center.addObserver(
        ui::Keyboard::didHideNotification, nullptr,
        [self](const foundation::Notification&) {
            if (auto screen = self.lock())
                screen->keyboardDidHidden();
        },
        this);
}

// ---- Keyboard ----

void FeedBackVC::keyboardDidShow()
{
    // The keyboard can report that it is shown again without having been hidden. Dropping the
    // earlier recognizer first keeps a single one attached, so that one tap does not toggle the
    // focus twice.
    if (tgr_)
        textView_->removeGestureRecognizer(tgr_.get());
    ui::DelegateRef<FeedBackVC> self(this);
    tgr_ = std::make_shared<ui::TapGestureRecognizer>([self](ui::GestureRecognizer&) {
        if (auto screen = self.lock())
            screen->keyboardHide();
    });
    textView_->addGestureRecognizer(tgr_);
}

void FeedBackVC::keyboardDidHidden()
{
    if (tgr_)
        textView_->removeGestureRecognizer(tgr_.get());
    tgr_.reset();
}

void FeedBackVC::keyboardHide()
{
    // The first tap after the screen opened is the one that brought the keyboard up.
    if (!isFirstClick_) {
        // Taps after the first toggle the focus: a focused text view gives up the keyboard, an
        // unfocused one takes it back.
        if (textView_->isFirstResponder())
            textView_->resignFirstResponder();
        else
            textView_->becomeFirstResponder();
    }
    // Cleared on each call, so just the first tap is swallowed and the second already toggles.
    isFirstClick_ = false;
}

// ---- Description ----

std::string FeedBackVC::limitedText(const std::string& text)
{
    const std::u16string units = foundation::toUtf16(text);
    // A text of exactly 200 units is within the limit and comes back unchanged.
    if (units.size() <= static_cast<size_t>(kMaxWords))
        return text;
    // The result may be slightly longer than 200 units, because sequenceBoundary moves the cut
    // forward, not back.
    return foundation::fromUtf16(units.substr(0, sequenceBoundary(units, kMaxWords)));
}

void FeedBackVC::textViewDidChange()
{
    const std::string& text = textView_->text();
    // This looks at the whole text after an edit, whereas shouldChangeTextInRange measures just
    // the piece being inserted.
    if (foundation::utf16Length(text) > static_cast<size_t>(kMaxWords))
        textView_->setText(foundation::utf16Prefix(text, kMaxWords));
    // The text is read again because the cut above may have shortened it.
    limitWordLable_->setText(std::to_string(foundation::utf16Length(textView_->text())) + "/" + std::to_string(kMaxWords));
    placeholder_->setHidden(!textView_->text().empty());
}

bool FeedBackVC::shouldChangeTextInRange(ui::TextView& textView, ui::Range, const std::string& replacement)
{
    // A short piece is let through even if the total would pass the limit; textViewDidChange trims
    // the total afterwards.
    if (foundation::utf16Length(replacement) <= static_cast<size_t>(kMaxWords))
        return true;
    textView.setText(limitedText(replacement));
    // Returning false refuses the edit, so the counter and the placeholder are refreshed here
    // instead of being left to textViewDidChange.
    limitWordLable_->setText(std::to_string(foundation::utf16Length(textView.text())) + "/" + std::to_string(kMaxWords));
    placeholder_->setHidden(!textView.text().empty());
    return false;
}

// ---- Picture strip ----

void FeedBackVC::setSelectedPhotos(std::vector<std::shared_ptr<ui::Image>> photos, std::vector<services::PhotoAsset> assets)
{
    selectedPhotos_ = std::move(photos);
    selectedAssets_ = std::move(assets);
    layoutStrip();
}

size_t FeedBackVC::numberOfItems() const
{
    // No pictures give 1 item, three give 4, and four also give 4, because the add item then makes
    // way for the last picture.
    return selectedPhotos_.size() >= kMaxPhotos ? kMaxPhotos : selectedPhotos_.size() + 1;
}

bool FeedBackVC::isAddItem(size_t index) const
{
    // The add item sits right behind the last picture, at index 2 when there are two. With four
    // pictures no index qualifies.
    return selectedPhotos_.size() < kMaxPhotos && index == selectedPhotos_.size();
}

void FeedBackVC::removeAction(size_t tag)
{
    // Also turns away the index of the add item, which equals the number of pictures.
    if (tag >= selectedPhotos_.size())
        return;
    selectedPhotos_.erase(selectedPhotos_.begin() + static_cast<std::ptrdiff_t>(tag));
    // setSelectedPhotos takes both lists without comparing their lengths, so the asset list gets a
    // bounds check of its own.
    if (tag < selectedAssets_.size())
        selectedAssets_.erase(selectedAssets_.begin() + static_cast<std::ptrdiff_t>(tag));
    // The rebuild is needed because each delete button captured its index when it was made. After
    // removing item 0 of three, the former item 1 needs a button that says 0.
    layoutStrip();
}

void FeedBackVC::addAction()
{
    if (selectedPhotos_.size() >= kMaxPhotos)
        return;
    // The picker gets the full limit of four and the assets already chosen, not the room that is
    // left, because didFinishPicking replaces both lists instead of adding to them.
    auto picker = std::make_shared<ui::PhotoPickerController>(static_cast<int>(kMaxPhotos), this);
    picker->setAllowPickingVideo(false);
    picker->setAllowPickingOriginalPhoto(true);
    picker->setAllowTakePicture(false);
    picker->setSelectedAssets(selectedAssets_);
    presentViewController(picker, true);
}

void FeedBackVC::didFinishPicking(ui::PhotoPickerController&, const std::vector<std::shared_ptr<ui::Image>>& photos,
    const std::vector<services::PhotoAsset>& assets, bool)
{
    setSelectedPhotos(photos, assets);
}

void FeedBackVC::layoutStrip()
{
    // setSelectedPhotos is public and may run before viewDidLoad has created the strip.
    if (!collection_)
        return;
    // Iterates over a copy, since removing a view changes the list of subviews that the loop would
    // otherwise be walking.
    for (const auto& item : std::vector<std::shared_ptr<ui::View>>(collection_->subviews()))
        item->removeFromSuperview();
    for (size_t i = 0; i < numberOfItems(); ++i) {
        // Cells stand side by side without a gap, so item 2 starts at x 160. The picture is inset
        // by 5 on each side, which leaves 70 by 70.
        auto cell = std::make_shared<ui::View>(ui::Rect { { kItemSide * static_cast<double>(i), 0 }, { kItemSide, kItemSide } });
        auto img = std::make_shared<ui::ImageView>(ui::Rect { { 5, 5 }, { kItemSide - 10, kItemSide - 10 } });
        auto removeBtn = std::make_shared<ui::Button>(ui::Rect { { kItemSide - 22, 0 }, { 22, 22 } });
        removeBtn->setTag(static_cast<int>(i));
        removeBtn->setTitle("×");
        removeBtn->setBackgroundColor(ui::Color::rgb255(240, 72, 72));
        ui::DelegateRef<FeedBackVC> self(this);
        if (isAddItem(i)) {
            img->setImage(ui::Image::named("feed_upload"));
            img->setBackgroundColor(ui::Color::white(0.9));
            removeBtn->setHidden(true);
            // This button covers the whole cell and is added after the picture, so a tap anywhere
            // in the cell opens the picker.
            auto add = std::make_shared<ui::Button>(cell->bounds());
            add->setAccessibilityLabel("feed_upload");
            add->setTitle(std::string("+"));
            add->setTitleColor(ui::Color::white(0.5));
            add->addAction(ui::ControlEvent::TouchUpInside, [self](ui::Control&, const ui::Event*) {
                if (auto screen = self.lock())
                    screen->addAction();
            });
            cell->addSubview(img);
            cell->addSubview(add);
        } else {
            img->setImage(selectedPhotos_[i]);
            cell->addSubview(img);
        }
        // The lambda keeps a copy of i, which is valid until the next rebuild replaces the
        // buttons.
        removeBtn->addAction(ui::ControlEvent::TouchUpInside, [self, i](ui::Control&, const ui::Event*) {
            if (auto screen = self.lock())
                screen->removeAction(i);
        });
        cell->addSubview(removeBtn);
        collection_->addSubview(cell);
    }
}

// ---- Picture reduction ----

ui::Size FeedBackVC::reducedSize(ui::Size size)
{
    const double w = size.width;
    const double h = size.height;
    // Keeps the divisions below away from a zero side; such a size is returned as it came.
    if (w <= 0 || h <= 0)
        return size;
    // The longer side becomes 1280 and the other follows in proportion: 4000 by 3000 gives 1280 by
    // 960, and 3000 by 4000 gives 960 by 1280.
    if (w > kMaxSide || h > kMaxSide) {
        if (w > h)
            return { kMaxSide, h / w * kMaxSide };
        return { w / h * kMaxSide, kMaxSide };
    }
    // Kept as the client has always done it: a picture less than 1280 high is redrawn
    // 1280 wide, so small pictures grow.
    if (h < kMaxSide)
        return { kMaxSide, h / w * kMaxSide };
    // Reached when the height is exactly 1280 and the width no more than that, such as 720 by
    // 1280.
    return size;
}

std::optional<double> FeedBackVC::secondQuality(size_t length)
{
    // The limits are exclusive and tested from the largest down: 600000 bytes gives 0.8, while
    // exactly 204800 bytes needs no second encoding.
    if (length > 1048576)
        return 0.7;
    if (length > 524288)
        return 0.8;
    if (length > 204800)
        return 0.9;
    return std::nullopt;
}

std::optional<std::string> FeedBackVC::zipNSDataWithImage(const ui::Image& image)
{
    const ui::Size target = reducedSize(image.size());
    // Proportional sides are seldom whole, so they are rounded: 1000 by 333 becomes 1280 by 426.24
    // and is drawn 426 high.
    auto redrawn = image.scaledTo({ std::round(target.width), std::round(target.height) }, 1.0);
    if (!redrawn)
        return std::nullopt;
    // The encoding at full quality also serves as the measure by which secondQuality decides.
    auto data = redrawn->jpegData(1.0);
    if (!data)
        return std::nullopt;
    // Encodes again from the redrawn picture, not from the first JPEG, so the losses of two
    // encodings do not add up.
    if (auto quality = secondQuality(data->size()))
        return redrawn->jpegData(*quality);
    return data;
}

// ---- Submit and progress ----

void FeedBackVC::submitAction()
{
    namespace fs = std::filesystem;
    const std::string documents = FileTools::getDocumentsFailePath();
    const std::string folder = logFolder();
    const std::string zip = archivePath();
    std::error_code ec;
    // fopen creates no directories, so the folder must exist before the pictures are written.
    fs::create_directories(folder, ec);

    // Clears all four slots whatever the present selection is. The whole folder gets packed, so
    // pictures left from an earlier submission with more of them would otherwise travel along.
    for (int i = 0; i < static_cast<int>(kMaxPhotos); ++i) {
        const std::string picture = folder + "/" + std::to_string(i) + ".png";
        if (FileTools::isExistWithFile(picture))
            FileTools::deleteTheFileWithFilePath(picture);
    }
    for (size_t i = 0; i < selectedPhotos_.size(); ++i) {
        if (!selectedPhotos_[i])
            continue;
        // A picture that cannot be encoded is left out and its number stays unused: if the second
        // of three fails, 0.png and 2.png remain.
        if (auto data = zipNSDataWithImage(*selectedPhotos_[i])) {
            std::FILE* out = std::fopen((folder + "/" + std::to_string(i) + ".png").c_str(), "wb");
            if (out) {
                std::fwrite(data->data(), 1, data->size(), out);
                std::fclose(out);
            }
        }
    }
    // The archive lives inside the folder it packs. It must be gone before listFolder runs, or it
    // would be listed as an entry of itself.
    if (FileTools::isExistWithFile(zip))
        FileTools::deleteTheFileWithFilePath(zip);

    std::vector<DiagnosticArchive::Entry> entries;
    // The relative name is kept as the member name, so subfolders reappear inside the archive.
    for (const auto& name : DiagnosticArchive::listFolder(folder))
        entries.push_back({ folder + "/" + name, name });
    // These files lie in the documents folder, outside the one listed above, and are added at the
    // top level of the archive if present.
    for (const char* name : { "qxsdk1.log", "qxsdk2.log", "qxsdk3.log", "crash.log" }) {
        const std::string path = documents + "/" + name;
        if (FileTools::isExistWithFile(path))
            entries.push_back({ path, name });
    }
    DiagnosticArchive::write(zip, entries);

    HUD_->setLabelText(PublicUtil::multiLanguageString("alert.uploading"));
    HUD_->show(true);
    // The outcome is not taken from this call; uploadProgress handles it when the notification
    // arrives.
    GlobalManager::shareManager()->zrengiObj()->uploadFeedbackFilesWithAddress(
        zip, contactFd_->text(), textView_->text(), uploadAddress());
}

void FeedBackVC::uploadProgress(const nlohmann::json& userInfo)
{
    // json::value throws on anything but an object, hence the test. A missing or non-numeric
    // "Progress" counts as 0 and ends in the last branch.
    const auto progress = userInfo.is_object() ? userInfo.value("Progress", nlohmann::json()) : nlohmann::json();
    const int64_t p = progress.is_number() ? progress.get<int64_t>() : 0;
    if (p < 0) {
        HUD_->setLabelText(PublicUtil::multiLanguageString("alert.uploaded.failed"));
        HUD_->hide(true, 1.0);
    } else if (p == 100) {
        HUD_->setLabelText(PublicUtil::multiLanguageString("alert.uploaded.successed"));
        HUD_->hide(true, 1.0);
        ui::DelegateRef<FeedBackVC> self(this);
        // The wait is longer than the 1.0 passed to hide. The user may have left meanwhile, so
        // both the screen and its navigation controller are checked again before popping.
        foundation::dispatchMainAfter(1.2, [self] {
            auto screen = self.lock();
            if (screen && screen->navigationController())
                screen->navigationController()->popViewController(true);
        });
    } else {
        HUD_->hide(true, 1.0);
    }
}
