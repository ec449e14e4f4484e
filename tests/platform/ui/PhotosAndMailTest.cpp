/*
 * Drives the picture pickers, the cropper, the photo album and the mail composer through their
 * public calls, and compares what their delegates and callbacks receive with exact values. The
 * fixture fills a fresh temporary folder with pictures of known sizes and points the shared photo
 * library at it, so identifiers and pixel sizes can be written into the expectations. Library,
 * album and composer keep state that outlives a test, so it is reset both before and after. Where
 * a result may arrive through the main run loop, the test pumps the loop before it compares.
 */
#include "support/UiFixture.h"

#include "platform/services/PhotoAlbum.h"
#include "platform/testing/Snapshot.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageCodec.h"
#include "platform/ui/ImageCropViewController.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/MailComposeViewController.h"
#include "platform/ui/PhotoPickerController.h"
#include "platform/ui/Window.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace ui;
using services::PhotoAsset;
using services::PhotoLibrary;

namespace {

class PhotosAndMail : public fenwa::test::UiFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the photo and mail state is
        // created and cleared while the base is in force.
        UiFixture::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "fenwa-photos-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs a writable string, and the
        // folder name may be copied from the string only after this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        // Five pictures of different sizes, and a file that is not one.
        for (int i = 1; i <= 5; ++i)
            writePicture("p" + std::to_string(i) + ".png", 100 * i, 50 * i);
        // The folder now holds six files while the tests expect five assets, so the library has to
        // leave this one out. The stream is a temporary that closes at the end of the statement,
        // so the file is complete before the library is given the folder.
        std::ofstream(folder / "notes.txt") << "not a picture";
        PhotoLibrary::shared().reset();
        PhotoLibrary::shared().setFolder(folder);
        services::PhotoAlbum::shared().reset();
        MailComposeViewController::resetForTesting();
    }
    void TearDown() override
    {
        PhotoLibrary::shared().reset();
        services::PhotoAlbum::shared().reset();
        MailComposeViewController::resetForTesting();
        // With an error code, a file system error during removal is stored instead of thrown, and
        // the base TearDown still runs.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        UiFixture::TearDown();
    }
    // The size given here is the size the tests later read back: the loop's third picture, p3.png,
    // is 300 by 150. Binary mode keeps the PNG bytes from being changed by newline translation.
    void writePicture(const std::string& name, double w, double h)
    {
        auto image = Image::withColor(Color::rgb255(200, 10, 10), {w, h});
        std::ofstream(folder / name, std::ios::binary) << *ImageCodec::encodePNG(*image);
    }
    void pump() { foundation::RunLoop::main().runPending(); }

    std::filesystem::path folder;
};

TEST_F(PhotosAndMail, TheImagePickerGivesTheChosenOrTakenPicture)
{
    // Turns each callback into a string in one list, so a single comparison checks the order, the
    // pixel sizes and that refused calls reported nothing. The word "edited" and a width are added
    // when an edited picture comes along.
    struct Picked : ImagePickerDelegate {
        std::vector<std::string> events;
        void didFinishPickingMedia(ImagePickerController&, const ImagePickerInfo& info) override
        {
            events.push_back("picked " + std::to_string(info.originalImage->pixelWidth()) + "x"
                + std::to_string(info.originalImage->pixelHeight())
                + (info.editedImage ? " edited " + std::to_string(info.editedImage->pixelWidth()) : ""));
        }
        void didCancel(ImagePickerController&) override { events.push_back("cancelled"); }
    };
    auto delegate = std::make_shared<Picked>();
    auto assets = PhotoLibrary::shared().assets();
    ASSERT_EQ(assets.size(), 5u);
    EXPECT_EQ(assets[0].localIdentifier, "p1.png");

    auto library = std::make_shared<ImagePickerController>();
    library->setDelegate(delegate);
    EXPECT_TRUE(library->choose(assets[1]));
    EXPECT_FALSE(library->takePicture()); // not a camera picker
    // An asset whose file is not in the folder is refused, and the delegate hears nothing of it.
    EXPECT_FALSE(library->choose({"gone.png", folder / "gone.png"}));
    // From here a choice also brings an edited picture. For p3.png, 300 by 150, the original is
    // reported whole and the edited one is 150 wide, as long as the shorter side.
    library->setAllowsEditing(true);
    library->choose(assets[2]);
    library->cancel();

    auto camera = std::make_shared<ImagePickerController>();
    camera->setDelegate(delegate);
    camera->setSourceType(ImagePickerController::SourceType::Camera);
    camera->setCameraDevice(ImagePickerController::CameraDevice::Front);
    // The test supplies the picture the camera will give, so no device is needed and the 64 by 48
    // size is known.
    PhotoLibrary::shared().setCameraPicture(Image::withColor(Color::black(), {64, 48}));
    EXPECT_TRUE(camera->takePicture());
    // The picker is already set to the front camera; switching that camera off in the library
    // makes the same picker refuse a picture it could take a moment ago.
    PhotoLibrary::shared().setCameraAvailable(PhotoLibrary::Camera::Front, false);
    EXPECT_FALSE(ImagePickerController::isCameraDeviceAvailable(ImagePickerController::CameraDevice::Front));
    EXPECT_FALSE(camera->takePicture());
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"picked 200x100", "picked 300x150 edited 150", "cancelled", "picked 64x48"}));

    PhotoLibrary::shared().setLibraryAvailable(false);
    EXPECT_FALSE(ImagePickerController::isSourceTypeAvailable(ImagePickerController::SourceType::PhotoLibrary));
    EXPECT_TRUE(ImagePickerController::availableMediaTypes(ImagePickerController::SourceType::PhotoLibrary).empty());
}

TEST_F(PhotosAndMail, ThePhotoPickerKeepsToItsMaximumAndStartsFromThePreselection)
{
    // The names are appended and never cleared, so a second delivery would show up as extra
    // entries. The pickers get this object by plain address, so it is declared before them and
    // outlives the test's own pointers to them.
    struct Chosen : PhotoPickerDelegate {
        std::vector<std::string> names;
        size_t photos = 0;
        void didFinishPicking(PhotoPickerController&, const std::vector<std::shared_ptr<Image>>& images,
            const std::vector<PhotoAsset>& assets, bool) override
        {
            photos = images.size();
            for (const auto& a : assets)
                names.push_back(a.localIdentifier);
        }
    } chosen;
    auto assets = PhotoLibrary::shared().assets();
    auto window = std::make_shared<Window>(Screen::main().bounds());
    auto root = std::make_shared<ViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();

    auto picker = std::make_shared<PhotoPickerController>(4, &chosen);
    PhotoAsset missing{"old.png", folder / "old.png"};
    // The preselection keeps the given order and drops the asset that has no file, leaving p4 and
    // p1 and room for two more under the limit of four.
    picker->setSelectedAssets({assets[3], missing, assets[0]});
    EXPECT_EQ(picker->selectedAssets(), (std::vector<PhotoAsset>{assets[3], assets[0]}));
    root->presentViewController(picker, false);
    // The choice runs from p4, p1 to p4, p1, p2, p3, which is full. Taking p1 out makes room, and
    // p5 then goes to the end: p4, p2, p3, p5, the order in which the delegate gets them.
    EXPECT_TRUE(picker->tap(assets[1]));
    EXPECT_TRUE(picker->tap(assets[2]));
    uitest::snapshot("photo-picker");
    EXPECT_FALSE(picker->tap(assets[4])); // a fifth is refused
    EXPECT_TRUE(picker->tap(assets[0])); // unchosen
    EXPECT_TRUE(picker->tap(assets[4]));
    EXPECT_TRUE(picker->finish());
    // Time is advanced and the loop is run before the test looks at the delegate and at whether
    // the picker has left the screen.
    advance(1);
    pump();
    EXPECT_EQ(chosen.names, (std::vector<std::string>{"p4.png", "p2.png", "p3.png", "p5.png"}));
    EXPECT_EQ(chosen.photos, 4u);
    EXPECT_EQ(root->presentedViewController(), nullptr);

    auto empty = std::make_shared<PhotoPickerController>(4, &chosen);
    EXPECT_FALSE(empty->finish()); // nothing chosen
}

TEST_F(PhotosAndMail, TheCropperCutsTheSquareTheFrameShows)
{
    // 1000 x 500 pixels under a 320-point square: at zoom 1 the picture's height fills it.
    auto image = Image::withColor(Color::white(1), {1000, 500});
    struct Cropped : ImageCropDelegate {
        Rect rect;
        // Zero means the delegate was not called and -1 that it was called without a picture, so
        // the two failures can be told apart.
        int side = 0;
        void didCropImage(ImageCropViewController&, const std::shared_ptr<Image>& image, const Rect& r) override
        {
            rect = r;
            side = image ? image->pixelWidth() : -1;
        }
    } cropped;
    auto window = std::make_shared<Window>(Screen::main().bounds());
    auto owner = std::make_shared<ImageCropViewController>(image, ImageCropViewController::CropMode::Square);
    ImageCropViewController& cropper = *owner;
    cropper.setMaskRect(Rect(0, 100, 320, 320));
    window->setRootViewController(owner);
    window->makeKeyAndVisible();
    uitest::snapshot("image-cropper");
    cropper.setMaximumZoomScale(3);
    cropper.setDelegate(&cropped);
    // The 500-pixel height fills 320 points, so a pixel is 0.64 points and the picture is 640
    // points wide. Centred, it has 160 points hidden on either side, which is 250 pixels: the
    // square starts at x 250.
    EXPECT_EQ(cropper.cropRect(), Rect(250, 0, 500, 500));
    // 1000 points would be over 1500 pixels, but 250 remain to the right of the square, so x stops
    // at 500.
    cropper.moveBy(-1000, 0); // dragged far left: stops at the right edge
    EXPECT_EQ(cropper.cropRect(), Rect(500, 0, 500, 500));
    cropper.setZoomScale(10); // no more than 3
    EXPECT_DOUBLE_EQ(cropper.zoomScale(), 3);
    // At zoom 3 the square covers 500 / 3 = 166.67 pixels a side, which the delegate receives as
    // the whole number 167 for both the rectangle and the cut picture.
    cropper.moveBy(5000, 5000); // far right and down: stops at the top left corner
    cropper.crop();
    EXPECT_EQ(cropped.rect, Rect(0, 0, 167, 167));
    EXPECT_EQ(cropped.side, 167);
}

TEST_F(PhotosAndMail, TheAlbumAsksOnceAndARefusalFailsEverySave)
{
    auto& album = services::PhotoAlbum::shared();
    album.setAccessAnswer(false);
    std::vector<std::string> results;
    auto image = Image::withColor(Color::black(), {4, 4});
    // The callback gets an empty optional on success, recorded here as "saved". It writes to the
    // local list by reference, so the list has to be alive until the loop has been pumped.
    album.saveImage(image, [&](const std::optional<std::string>& e) { results.push_back(e.value_or("saved")); });
    // The first save has settled the question, so this later consent changes nothing and the
    // second save gets the same denied error.
    album.setAccessAnswer(true); // asked already
    album.saveImage(image, [&](const std::optional<std::string>& e) { results.push_back(e.value_or("saved")); });
    pump();
    EXPECT_EQ(results, (std::vector<std::string>{services::PhotoAlbum::deniedError, services::PhotoAlbum::deniedError}));
    EXPECT_TRUE(album.savedImages().empty());
}

TEST_F(PhotosAndMail, TheMailComposerTellsItsResultOnce)
{
    // Records the numeric value of the result, followed by the error text if there is one. A
    // failed send thus reads "3 network down", and a change in the enum's numbering would break
    // the comparison.
    struct Result : MailComposeDelegate {
        std::vector<std::string> results;
        void didFinish(MailComposeViewController&, MailComposeResult r, const std::optional<std::string>& e) override
        {
            results.push_back(std::to_string(int(r)) + (e ? " " + *e : ""));
        }
    };
    auto delegate = std::make_shared<Result>();
    // Makes a new composer for each outcome, because one that has finished reports nothing more:
    // cancelling the sent one below adds no entry.
    auto compose = [&] {
        auto mail = std::make_shared<MailComposeViewController>();
        mail->setMailComposeDelegate(delegate);
        mail->setToRecipients({"support@fenwa.org"});
        mail->setSubject("FenwaDiagnosis");
        mail->setMessageBody("<p>logs</p>", true);
        mail->addAttachmentData("PK\x03\x04", "application/zip", "FenwaVersion:1.0_log.zip");
        return mail;
    };
    auto sent = compose();
    auto window = std::make_shared<Window>(Screen::main().bounds());
    window->setRootViewController(sent);
    window->makeKeyAndVisible();
    uitest::snapshot("mail-composer");
    sent->send();
    sent->cancel(); // already finished
    compose()->save();
    compose()->cancel();
    // The failure is set up after the first send, so that one succeeds and reaches the outbox
    // while the next fails. The saved, cancelled and failed messages stay out of the outbox, hence
    // its size of one.
    MailComposeViewController::failNextSend("network down");
    compose()->send();
    EXPECT_EQ(delegate->results, (std::vector<std::string>{"2", "1", "0", "3 network down"}));
    ASSERT_EQ(MailComposeViewController::outbox().size(), 1u);
    const auto& mail = MailComposeViewController::outbox()[0];
    EXPECT_EQ(mail.toRecipients, (std::vector<std::string>{"support@fenwa.org"}));
    EXPECT_TRUE(mail.bodyIsHTML);
    ASSERT_EQ(mail.attachments.size(), 1u);
    EXPECT_EQ(mail.attachments[0], (MailComposeViewController::Attachment{"PK\x03\x04", "application/zip", "FenwaVersion:1.0_log.zip"}));

    // This switch is static and would carry over into other tests; the reset in TearDown undoes
    // it.
    MailComposeViewController::setCanSendMail(false);
    EXPECT_FALSE(MailComposeViewController::canSendMail());
}

} // namespace
