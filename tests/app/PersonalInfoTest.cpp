/*
 * Exercises the personal information screen: its rows, the avatar menu with picker and cropper,
 * the name dialog, signing out, and the editor for a single value. Simple tests put an account
 * into CloudManager by hand; the others sign in at an emulator inside this process and inspect the
 * requests it received. The account or sign-in comes first, then open() builds the screen, and
 * select() and tapText() act on it. Replies arrive through queues, so results are awaited with
 * pumpUntil() or settle() before they are checked. An avatar or name counts as changed only once
 * the upload or the server has confirmed it.
 */
#include "app/ShellScreenFixture.h"

#include "app/settings/AvatarFile.h"
#include "app/settings/UpdatePropertiesViewController.h"
#include "app/settings/UserCell.h"
#include "app/settings/UserVC.h"
#include "components/ConferenceModel.h"
#include "components/DBManager.h"
#include "components/LoginInfo.h"
#include "components/NetworkStatusMonitor.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TrustStore.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageCropViewController.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/StoryboardSegue.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "server/CloudManager.h"
#include "server/Emulator.h"

#include <filesystem>

namespace {

using foundation::Reachability;
using foundation::ReachabilityStatus;

// Holds the screen under test and the shared services around it. Those services are singletons
// that survive a test, so they are reset both before and after each one.
class PersonalInfoTest : public fenwa::test::ShellScreenFixture {
protected:
    void SetUp() override
    {
        ShellScreenFixture::SetUp();
        cloud = CloudManager::sharedInstance();
        cloud->resetForTesting();
        services::PhotoLibrary::shared().reset();
        // The tests start with a working network; the one about a lost connection switches it off
        // itself.
        setNetwork(ReachabilityStatus::reachableViaWiFi);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the screen and the services first, the base fixture last, since
        // it was set up first.
        screen.reset();
        cloud->resetForTesting();
        services::PhotoLibrary::shared().reset();
        Reachability::setSimulatedStatus(std::nullopt);
        // Only tests that called signIn() have an emulator to stop.
        if (server) {
            server->stop();
            foundation::TrustStore::setCAFile("");
        }
        ShellScreenFixture::TearDown();
    }
    static void setNetwork(ReachabilityStatus status)
    {
        // Setting the simulated status is not enough: the monitor keeps its own view and has to be
        // told to read it again.
        Reachability::setSimulatedStatus(status);
        NetworkStatusMonitor::getInstance()->updateNetworkStatus();
    }
    static std::shared_ptr<LoginInfo> account()
    {
        auto info = std::make_shared<LoginInfo>();
        info->setAccountId(1002);
        info->setAccount("lena.berg");
        info->setName("Lena Berg");
        // The empty display name makes the screen fall back to the name, which the row test relies
        // on.
        info->setDisplayName("");
        info->setCellphone("+4915100001002");
        info->setTelephone("5002");
        info->setEmail("lena.berg@fenwa.example");
        return info;
    }
    // Signed in at the emulator as Lena Berg.
    void signIn()
    {
        server = std::make_unique<emulator::Emulator>();
        server->start();
        // The emulator's certificate authority must be trusted before the login below connects to
        // it.
        foundation::TrustStore::setCAFile(server->caFile());
        std::shared_ptr<CMError> error;
        ASSERT_TRUE(cloud->loginWithAccount("lena.berg", "Fenwa#2024", server->address(), &error, true));
    }
    // The engine signed in too, without the call manager's start of the dashboard.
    void signInEngine()
    {
        // With no delegate during the login, GlobalManager hears nothing of it. It is put back
        // only after settle(), when the engine's pending work is over. signIn() must have run
        // before, because the port comes from its emulator.
        engine()->setAVDelegate({});
        engine()->avlogin("127.0.0.1", server->port(), "lena.berg", engine()->encryptPassword("Fenwa#2024"));
        ASSERT_TRUE(uitest::pumpUntil([] { return engine()->getUserInfo() != nullptr; }));
        ASSERT_TRUE(engine()->settle());
        engine()->setAVDelegate(GlobalManager::shareManager());
    }
    void open()
    {
        // Each call builds a new screen, so a test can change the avatar file and call open()
        // again to have it read afresh.
        screen = std::make_shared<UserVC>();
        show(screen);
        uitest::pump();
    }
    std::shared_ptr<UserCell> cell(int section, int row) const
    {
        // Null when the row has no cell or a cell of another class. The screen must have been
        // opened first.
        return std::dynamic_pointer_cast<UserCell>(
            screen->mainTableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, section)));
    }
    void select(int section, int row)
    {
        screen->mainTableView()->selectRowAtIndexPath(ui::IndexPath::forRow(row, section), false);
        // The row handler is called explicitly, so the test does not depend on a selection made in
        // code to trigger it.
        screen->didSelectRowAtIndexPath(*screen->mainTableView(), ui::IndexPath::forRow(row, section));
        uitest::pump();
    }
    static bool tapText(const std::string& text)
    {
        auto view = uitest::findByText(text);
        // A missing text gives false, which fails the caller's assertion instead of dereferencing
        // null.
        return view && uitest::tap(*view);
    }
    // Work on the global queues and the main queue has run.
    static void settle()
    {
        // Background work can post to the main queue and the main queue can start more background
        // work, so a single pass may leave something behind. Three passes cover short chains of
        // this kind; a wait that times out is not reported here.
        for (int round = 0; round < 3; ++round) {
            uitest::pumpUntil([] { return foundation::globalPendingCount() == 0; });
            uitest::pump();
        }
    }
    // A library of one picture of that size, and an old avatar on disk; its bytes.
    std::string pictureAndOldAvatar(ui::Size picture)
    {
        const std::string folder = documents() + "/pictures";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(ui::Image::withColor(ui::Color::rgb255(200, 40, 40), picture)->writeJPEG(folder + "/a.jpg", 0.9));
        services::PhotoLibrary::shared().setFolder(folder);
        // The old avatar is 100 by 100 and blue, while the cropper delivers 200 by 200, so the
        // width alone tells which of them is on disk.
        EXPECT_TRUE(ui::Image::withColor(ui::Color::rgb255(20, 90, 200), { 100, 100 })->writeJPEG(AvatarFile::path(), 1.0));
        return fileBytes(AvatarFile::path());
    }
    // The avatar menu's library entry, the library's picture: the cropper, shown.
    ui::ImageCropViewController* pickFromLibrary()
    {
        // Any step that fails returns null, and the caller asserts on it. The pointer is borrowed
        // from the navigation's presented controller and is of no use once the cropper has closed.
        // The library must hold a picture, or at(0) throws.
        select(0, 0);
        if (!tapText("Choose from the library"))
            return nullptr;
        // Gives the menu time to close and the picker time to appear before it is looked up.
        uitest::advance(1);
        auto picker = dynamic_cast<ui::ImagePickerController*>(navigation->presentedViewController());
        if (!picker || !picker->choose(services::PhotoLibrary::shared().assets().at(0)))
            return nullptr;
        uitest::advance(1);
        return dynamic_cast<ui::ImageCropViewController*>(navigation->presentedViewController());
    }
    static std::string fileBytes(const std::string& path)
    {
        // A file that cannot be opened reads as an empty string. "Differs from before" is
        // therefore also true for a missing file, and the tests load the saved picture afterwards
        // to be sure.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::shared_ptr<CloudManager> cloud;
    std::shared_ptr<UserVC> screen;
    // Null until signIn() is called.
    std::unique_ptr<emulator::Emulator> server;
};

TEST_F(PersonalInfoTest, TheRowsShowTheAccountWithTheNameInPlaceOfAnEmptyDisplayName)
{
    cloud->setCurrentLoginInfo(account());
    open();
    EXPECT_EQ(screen->title(), "Personal information");
    const struct {
        int section, row;
        std::string title, value;
    } rows[] = {
        { 0, 1, "Account", "lena.berg" },
        { 0, 2, "Name", "Lena Berg" },
        { 1, 0, "Mobile", "+4915100001002" },
        { 1, 1, "Extension", "5002" },
        { 1, 2, "E-mail", "lena.berg@fenwa.example" },
    };
    for (const auto& r : rows) {
        auto c = cell(r.section, r.row);
        ASSERT_TRUE(c) << r.title;
        EXPECT_EQ(c->nameLab()->text(), r.title);
        EXPECT_EQ(c->introLab()->text(), r.value);
        EXPECT_FALSE(c->introLab()->isHidden()) << r.title;
        EXPECT_TRUE(c->iconImg()->isHidden()) << r.title;
    }
    // Only the avatar and name rows carry the arrow.
    EXPECT_TRUE(cell(0, 0)->accessoryView());
    EXPECT_FALSE(cell(0, 1)->accessoryView());
    EXPECT_TRUE(cell(0, 2)->accessoryView());
    EXPECT_FALSE(cell(1, 0)->accessoryView());
    auto logout = cell(2, 0);
    // The sign-out row uses a label of its own and hides the one the other rows put their title
    // in.
    EXPECT_TRUE(logout->nameLab()->isHidden());
    EXPECT_FALSE(logout->logoutLab()->isHidden());
    EXPECT_EQ(logout->logoutLab()->text(), "Sign out");
    auto& table = *screen->mainTableView();
    EXPECT_EQ(screen->heightForRowAtIndexPath(table, ui::IndexPath::forRow(0, 0)), 80);
    EXPECT_EQ(screen->heightForRowAtIndexPath(table, ui::IndexPath::forRow(1, 0)), 45);
}

TEST_F(PersonalInfoTest, TheAvatarRowShowsTheSavedPictureOrTheDefaultForAMissingOrEmptyFile)
{
    cloud->setCurrentLoginInfo(account());
    open();
    ASSERT_TRUE(screen->iconImgStr());
    EXPECT_EQ(screen->iconImgStr()->name(), "img_default.png");
    // Compares the image objects, not their contents: the cell shows the very picture the screen
    // holds.
    EXPECT_EQ(cell(0, 0)->iconImg()->image(), screen->iconImgStr());
    EXPECT_TRUE(cell(0, 0)->introLab()->isHidden());

    // The file exists but holds no picture, so checking for existence alone would not be enough to
    // choose the default.
    writeFile(AvatarFile::path(), "");
    open();
    EXPECT_EQ(screen->iconImgStr()->name(), "img_default.png");

    ASSERT_TRUE(ui::Image::withColor(ui::Color::rgb255(20, 90, 200), { 200, 200 })->writeJPEG(AvatarFile::path(), 1.0));
    open();
    EXPECT_NE(screen->iconImgStr()->name(), "img_default.png");
    EXPECT_EQ(screen->iconImgStr()->pixelWidth(), 200);
}

TEST_F(PersonalInfoTest, PicturesOfAtLeast640PointsAreReducedToAShorterSideOf640)
{
    // For 3000 x 2000 the shorter side gives 640 / 2000 = 0.32, and 3000 x 0.32 = 960. A shorter
    // side of exactly 640 stays as it is, and smaller pictures are not enlarged.
    const struct {
        ui::Size in, out;
    } cases[] = {
        { { 3000, 2000 }, { 960, 640 } },
        { { 2000, 3000 }, { 640, 960 } },
        { { 640, 1280 }, { 640, 1280 } },
        { { 600, 900 }, { 600, 900 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(UserVC::reducedSize(c.in), c.out) << c.in.width << " x " << c.in.height;
}

TEST_F(PersonalInfoTest, TheAvatarMenuOpensOnlyTheSourcesThatExist)
{
    auto& library = services::PhotoLibrary::shared();
    library.setCameraAvailable(services::PhotoLibrary::Camera::Rear, false);
    library.setCameraAvailable(services::PhotoLibrary::Camera::Front, false);
    cloud->setCurrentLoginInfo(account());
    open();
    select(0, 0);
    ASSERT_TRUE(screen->actionSheet());
    // The menu keeps its three buttons even with no camera; choosing the missing source just
    // presents nothing.
    EXPECT_EQ(screen->actionSheet()->numberOfButtons(), 3);
    ASSERT_TRUE(tapText("Take a photo"));
    uitest::advance(1);
    EXPECT_FALSE(navigation->presentedViewController());

    // With only the front camera present, the picker has to start on it.
    library.setCameraAvailable(services::PhotoLibrary::Camera::Front, true);
    select(0, 0);
    ASSERT_TRUE(tapText("Take a photo"));
    uitest::advance(1);
    auto camera = dynamic_cast<ui::ImagePickerController*>(navigation->presentedViewController());
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->sourceType(), ui::ImagePickerController::SourceType::Camera);
    EXPECT_EQ(camera->cameraDevice(), ui::ImagePickerController::CameraDevice::Front);
    camera->cancel();
    uitest::advance(1);
    EXPECT_FALSE(navigation->presentedViewController());

    library.setLibraryAvailable(false);
    select(0, 0);
    ASSERT_TRUE(tapText("Choose from the library"));
    uitest::advance(1);
    EXPECT_FALSE(navigation->presentedViewController());
}

TEST_F(PersonalInfoTest, ANewAvatarReplacesTheOldOnlyWhenTheUploadIsReportedComplete)
{
    // The old avatar must be on disk before open(), because the screen reads it when it is built.
    const std::string before = pictureAndOldAvatar({ 1280, 960 });
    cloud->setCurrentLoginInfo(account());
    open();
    const auto shownBefore = screen->iconImgStr();

    auto* cropper = pickFromLibrary();
    ASSERT_TRUE(cropper);
    // 1280 x 960 is scaled by 640 / 960, so the width becomes about 853.3. The cropper works on
    // the reduced picture, not on the one from the library.
    EXPECT_NEAR(cropper->originalImage()->size().width, 853.3, 1);
    EXPECT_DOUBLE_EQ(cropper->originalImage()->size().height, 640);
    EXPECT_EQ(cropper->maskRect(), (ui::Rect { { 0, 100 }, { 375, 375 } }));
    EXPECT_DOUBLE_EQ(cropper->maximumZoomScale(), 3);
    cropper->crop();
    // Looked up before time advances, so the overlay has to be there as soon as the crop is made.
    auto waiting = ui::ProgressOverlay::overlayFor(*screen->view());
    ASSERT_TRUE(waiting);
    EXPECT_EQ(waiting->labelText(), "Please wait...");
    uitest::advance(1);
    EXPECT_FALSE(navigation->presentedViewController());

    std::vector<ZROperation> uploads;
    for (auto& op : engine()->operations())
        if (op.name == "uploadUserImage")
            uploads.push_back(op);
    ASSERT_EQ(uploads.size(), 1u);
    const std::string sent = uploads[0].args["path"];
    // The file handed to the engine must still be readable here, as the upload has not been
    // reported complete.
    auto picture = ui::Image::fromFile(sent);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixelWidth(), 200);
    EXPECT_EQ(picture->pixelHeight(), 200);
    // Until the engine reports the upload, the old avatar stays on disk and on screen.
    EXPECT_EQ(fileBytes(AvatarFile::path()), before);
    EXPECT_EQ(screen->iconImgStr(), shownBefore);

    // Plays the engine's success report by hand; no server takes part in this test.
    engine()->script().onUploadUserImageComplete("/userFiles/avatar/1002.jpg");
    ASSERT_TRUE(uitest::pumpUntil([&] { return screen->iconImgStr() != shownBefore; }));
    EXPECT_EQ(screen->iconImgStr(), screen->editeHeaderImg());
    // The screen and the file are awaited separately, since the new picture may be visible before
    // it has been written.
    uitest::pumpUntil([&] { return fileBytes(AvatarFile::path()) != before; });
    auto saved = AvatarFile::saved();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->pixelWidth(), 200);
    // The pending copy must not remain once the new avatar has been saved.
    EXPECT_FALSE(std::filesystem::exists(AvatarFile::pendingPath()));
}

TEST_F(PersonalInfoTest, TheUploadToTheServerDecidesWhetherTheNewAvatarIsKept)
{
    // An ASSERT inside a helper leaves only that helper; this wrapper ends the test as well, so it
    // does not go on without a sign-in.
    ASSERT_NO_FATAL_FAILURE(signIn());
    ASSERT_NO_FATAL_FAILURE(signInEngine());
    const std::string before = pictureAndOldAvatar({ 400, 400 });
    open();
    auto pickAndCrop = [&] {
        auto* cropper = pickFromLibrary();
        ASSERT_TRUE(cropper);
        cropper->crop();
        uitest::advance(1);
    };

    // The server refuses: the old picture stays, on disk and on screen.
    server->script("POST", "/fileServlet", { 500, R"({"errorCode":5000,"errorInfo":"disk full"})", "application/json", {}, true });
    const auto shownBefore = screen->iconImgStr();
    ASSERT_NO_FATAL_FAILURE(pickAndCrop());
    ASSERT_TRUE(uitest::pumpUntil([&] { return server->requests("/fileServlet").size() == 1; }));
    // The request has arrived, but its refusal still has to travel back. Settling on both sides of
    // the advance gives a wrong replacement the chance to show itself before the old picture is
    // checked.
    settle();
    uitest::advance(1);
    settle();
    EXPECT_EQ(fileBytes(AvatarFile::path()), before);
    EXPECT_EQ(screen->iconImgStr(), shownBefore);

    // Accepted: the server keeps the picture, and so does the device.
    ASSERT_NO_FATAL_FAILURE(pickAndCrop());
    ASSERT_TRUE(uitest::pumpUntil([&] { return screen->iconImgStr() != shownBefore; }, 10));
    // One refused and one accepted request: the refusal was not retried.
    EXPECT_EQ(server->requests("/fileServlet").size(), 2u);
    ASSERT_TRUE(uitest::pumpUntil([&] { return fileBytes(AvatarFile::path()) != before; }));
    EXPECT_EQ(AvatarFile::saved()->pixelWidth(), 200);
    EXPECT_EQ(cloud->currentLoginInfo()->imageURL(), "/userFiles/avatar/1002.jpg");
    // The emulator serves requests on its own threads, so its data is read under its lock.
    auto stored = server->state().locked([](auto& data) { return data.avatars.count(1002); });
    EXPECT_EQ(stored, 1u);
}

TEST_F(PersonalInfoTest, TheNameDialogSendsTheNameAsTypedAndShowsTheNewName)
{
    ASSERT_NO_FATAL_FAILURE(signIn());
    open();
    select(0, 2);
    auto alert = screen->nameAlert();
    ASSERT_TRUE(alert && alert->isVisible());
    EXPECT_EQ(alert->title(), "Change your name");
    auto& field = *alert->textFieldAtIndex(0);
    EXPECT_EQ(field.text(), "Lena Berg");
    auto ok = alert->button(alert->firstOtherButtonIndex());
    ASSERT_TRUE(ok);
    EXPECT_TRUE(ok->isEnabled());
    ASSERT_TRUE(uitest::tap(field));
    // "Lena Berg" has 9 characters, so this empties the field and OK is disabled.
    uitest::deleteBackward(9);
    EXPECT_FALSE(ok->isEnabled());
    // Unlike the password screens, the dialog counts spaces as text. They enable OK and are sent
    // untrimmed, as the request below shows.
    ASSERT_TRUE(uitest::type("  "));
    EXPECT_TRUE(ok->isEnabled());
    ASSERT_TRUE(uitest::type("Lena B"));
    ASSERT_TRUE(uitest::tap(*ok));
    ASSERT_TRUE(uitest::pumpUntil([&] { return !server->requests("/api/rest/v2.0/users/1002").empty(); }));
    const auto put = server->requests("/api/rest/v2.0/users/1002").front();
    EXPECT_EQ(put.method, "PUT");
    EXPECT_EQ(nlohmann::json::parse(put.body)["displayName"], "  Lena B");
    // The row changes only after the server's answer, so it is awaited separately from the
    // request.
    ASSERT_TRUE(uitest::pumpUntil([&] { return cell(0, 2)->introLab()->text() == "  Lena B"; }));
    EXPECT_EQ(cloud->currentLoginInfo()->displayName(), "  Lena B");
}

TEST_F(PersonalInfoTest, ARefusedNameShowsTheServersTextOnceAndNoNetworkSendsNothing)
{
    ASSERT_NO_FATAL_FAILURE(signIn());
    server->script("PUT", "/api/rest/v2.0/users/1002",
        { 400, R"({"errorCode":4000,"errorInfo":"The name is too long."})" });
    open();
    // Shown twice: still one listener.
    navigation->pushViewController(std::make_shared<ui::ViewController>(), false);
    navigation->popViewController(false);
    uitest::pump();
    select(0, 2);
    // The name is left unchanged, and OK sends it all the same.
    ASSERT_TRUE(tapText("OK"));
    ASSERT_TRUE(uitest::pumpUntil([] { return uitest::findByText("The name is too long.") != nullptr; }));
    settle();
    // Visible alerts are counted because finding the text proves only that there is at least one.
    // A second listener would raise a second alert.
    size_t shown = 0;
    for (const auto& alert : uitest::findAllByClass<ui::AlertView>())
        shown += alert->isVisible() && alert->message() == "The name is too long." ? 1 : 0;
    EXPECT_EQ(shown, 1u);
    EXPECT_EQ(cell(0, 2)->introLab()->text(), "Lena Berg");
    ASSERT_TRUE(tapText("OK"));
    uitest::advance(1);

    // Forgets the refused request, so the emptiness check below covers only the attempt without a
    // network.
    server->clearRequests();
    setNetwork(ReachabilityStatus::notReachable);
    select(0, 2);
    ASSERT_TRUE(tapText("OK"));
    auto overlay = ui::ProgressOverlay::overlayFor(*screen->view());
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->labelText(), "The network is disconnected.");
    settle();
    EXPECT_TRUE(server->requests("/api/rest/v2.0/users/1002").empty());
    uitest::advance(3.5);
    EXPECT_FALSE(ui::ProgressOverlay::overlayFor(*screen->view()));
}

TEST_F(PersonalInfoTest, SigningOutEmptiesTheMeetingsOfTheAccount)
{
    ASSERT_NO_FATAL_FAILURE(signIn());
    ConferenceModel meeting;
    meeting.setConfId(7001);
    meeting.setName("Weekly");
    ASSERT_TRUE(DBManager::sharedInstance()->saveData(meeting));
    // Makes sure there is a meeting to lose; otherwise the empty table at the end would prove
    // nothing.
    ASSERT_EQ(DBManager::sharedInstance()->loadTableData<ConferenceModel>()->size(), 1u);
    open();
    select(2, 0);
    ASSERT_TRUE(screen->actionSheet());
    EXPECT_EQ(screen->actionSheet()->message(), "Sign out of this account?");
    ASSERT_TRUE(tapText("Cancel"));
    // Cancelling must leave the account signed in.
    EXPECT_TRUE(cloud->currentLoginInfo()->isLogined());
    select(2, 0);
    ASSERT_TRUE(tapText("OK"));
    // The stored account is signed out.
    EXPECT_FALSE(cloud->currentLoginInfo()->isLogined());
    EXPECT_TRUE(DBManager::sharedInstance()->loadTableData<ConferenceModel>()->empty());
    // Lets the work started by signing out finish before TearDown stops the emulator.
    settle();
}

TEST_F(PersonalInfoTest, TheEditorShowsOneValueAndSavesItKeepingTheOthers)
{
    ASSERT_NO_FATAL_FAILURE(signIn());
    open();
    auto editor = UpdatePropertiesViewController::fromStoryboard();
    ASSERT_TRUE(editor);
    ui::StoryboardSegue segue("edit", *screen, editor, ui::StoryboardSegue::Kind::Show);
    // The segue carries the kind of value and its current text as JSON. It has to be prepared
    // before the push, since the title and the one visible field follow from the kind.
    screen->prepareForSegue(segue, std::any(nlohmann::json { { "upType", "upEmail" }, { "upValue", "lena@old.example" } }));
    EXPECT_EQ(editor->upType(), "upEmail");
    navigation->pushViewController(editor, false);
    uitest::pump();
    EXPECT_EQ(editor->title(), "E-mail address");
    EXPECT_FALSE(editor->emailTF()->isHidden());
    EXPECT_TRUE(editor->mobileNumTF()->isHidden());
    EXPECT_TRUE(editor->cellPhoneTF()->isHidden());
    EXPECT_EQ(editor->emailTF()->text(), "lena@old.example");

    editor->emailTF()->setText("lena@new.example");
    editor->saveUserData();
    // The editor leaves by itself after a successful save, which brings the personal information
    // screen back on top.
    ASSERT_TRUE(uitest::pumpUntil([&] { return isOnTop(screen.get()); }));
    const auto put = server->requests("/api/rest/v2.0/users/1002").back();
    const auto body = nlohmann::json::parse(put.body);
    // The request carries the other properties beside the edited one, so a field left blank must
    // not wipe what the account holds.
    EXPECT_EQ(body["email"], "lena@new.example");
    // Empty fields travel as the account has them.
    EXPECT_EQ(body["cellphone"], "+4915100001002");
    EXPECT_EQ(body["displayName"], "Lena Berg");
    EXPECT_EQ(cloud->currentLoginInfo()->email(), "lena@new.example");
}

} // namespace
