/*
 * Walks through the two screens shown after a first sign-in, the password step and the profile
 * step, against an emulated server. SetUp signs in, waits until the dashboard has opened and the
 * traffic has ended, and then clears the request list. Each test pushes a screen, acts on it and
 * pumps until an alert, another screen or the end of an overlay shows that the answer came.
 * Results are read from three places: the screen, the requests the server received, and what was
 * stored for the account.
 */
#include "app/SignInFixture.h"

#include "app/signin/PersonalInfoController.h"
#include "app/signin/PersonalInfoNextController.h"
#include "controls/KWAlertView.h"
#include "controls/WQNavView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageCropViewController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceFactory.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

namespace {

using fenwa::test::SignInFixture;

class FirstSignInScreensTest : public SignInFixture {
protected:
    void SetUp() override
    {
        SignInFixture::SetUp();
        // As the sign-in screen leaves the call manager for the engine's sign-in.
        auto manager = GlobalManager::shareManager();
        manager->setServer(server->address());
        manager->setAccount("lena.berg");
        manager->setPwd("Fenwa#2024");
        // Signs in directly through the cloud manager; the call manager was given the same account
        // above, for the engine's sign-in that follows.
        auto info = CloudManager::sharedInstance()->loginWithAccount(
            "lena.berg", "Fenwa#2024", server->address(), nullptr, false);
        ASSERT_TRUE(info);
        // The engine's sign-in that follows opens the dashboard; the screens come after it.
        advance(0.5);
        // Waited for because the dashboard opens later than the call above returns. Opening in the
        // middle of a test, it would cover the pushed screen, and dashboardShown() would tell
        // nothing about the action under test.
        ASSERT_TRUE(pumpUntil([&] { return dashboardShown(); }));
        // The meetings tab's update offer, dismissed as its list appears, goes.
        advance(1);
        engine()->settle(5);
        // Pending work could still send requests, so the list is cleared only after this wait;
        // from then on it holds the test's own requests.
        pumpUntil([] { return foundation::globalPendingCount() == 0; });
        server->clearRequests();
    }
    // Entries have the form "PUT /api/...", and a part of the path is enough to match. An empty
    // result therefore means that no request touched that path, whatever its method.
    std::vector<std::string> requestsTo(const std::string& path) const
    {
        std::vector<std::string> out;
        for (auto& p : requestPaths())
            if (p.find(path) != std::string::npos)
                out.push_back(p);
        return out;
    }
    // Accepts null, so a row whose alert did not appear fails by its own check and not here. The
    // second that passes lets the dismissal finish before the next screen is pushed.
    static void dismissAlert(const std::shared_ptr<KWAlertView>& alert)
    {
        if (alert)
            alert->dismiss();
        uitest::advance(1);
    }
};

TEST_F(FirstSignInScreensTest, ThePasswordStepChecksLocallyBeforeAnythingIsSent)
{
    struct Row {
        std::string password, repeat, alert;
    };
    // One row for each local check. "abc" is one character short, "abc d" is long enough but has a
    // space, and the letters a to q are 17, one too many. "abcd" has just the shortest allowed
    // length, so only the comparison with the repeat can stop it.
    const Row rows[] = {
        { "", "x", "Enter the new password." },
        { "abc", "abc", "The password must have 4 to 16 characters and no spaces." },
        { "abc d", "abc d", "The password must have 4 to 16 characters and no spaces." },
        { "abcdefghijklmnopq", "abcdefghijklmnopq", "The password must have 4 to 16 characters and no spaces." },
        { "abcd", "abce", "The two passwords do not match." },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.password + "/" + row.repeat);
        // A fresh screen for each row, so that lastAlert() cannot still be the alert of the row
        // before.
        auto screen = push(std::make_shared<PersonalInfoController>());
        uitest::type(*screen->passwordField(), row.password);
        uitest::type(*screen->confirmPasswordField(), row.repeat);
        // The button reads "Next" once something is typed; with both fields empty it reads "Skip".
        EXPECT_EQ(screen->updatePwdBtn()->currentTitle(), "Next");
        ASSERT_TRUE(uitest::tap(*screen->updatePwdBtn()));
        EXPECT_TRUE(shows(row.alert));
        dismissAlert(screen->lastAlert());
    }
    // Checked once after the loop, for all rows together: none of them may have reached the
    // server.
    EXPECT_TRUE(requestsTo("password").empty());
}

TEST_F(FirstSignInScreensTest, BothFieldsEmptySkipToTheDashboard)
{
    auto screen = push(std::make_shared<PersonalInfoController>());
    EXPECT_EQ(screen->updatePwdBtn()->currentTitle(), "Skip");
    EXPECT_EQ(screen->navView()->navTitle()->text(), "Personal information");
    EXPECT_FALSE(uitest::isShown(*screen->navView()->rightBtn()));
    // The same button that sends a password leaves the step here, without an alert and without a
    // request.
    ASSERT_TRUE(uitest::tap(*screen->updatePwdBtn()));
    EXPECT_TRUE(dashboardShown());
    EXPECT_TRUE(requestsTo("password").empty());
}

TEST_F(FirstSignInScreensTest, AnAcceptedPasswordIsKeptAndTheProfileStepOpens)
{
    // From its storyboard, which leads on to the profile step.
    PersonalInfoController::registerInterfaces();
    // The cast gives null if the storyboard's first screen is of another type, which the next
    // assertion reports.
    auto screen = push(std::dynamic_pointer_cast<PersonalInfoController>(
        ui::InterfaceFactory::shared().instantiateInitialViewController(PersonalInfoController::kStoryboard)));
    ASSERT_TRUE(screen);
    uitest::type(*screen->passwordField(), "abcd");
    uitest::type(*screen->confirmPasswordField(), "abcd");
    // Return in the repeat field sends.
    screen->confirmPasswordField()->delegate()->shouldReturn(*screen->confirmPasswordField());
    // The answer comes through the run loop, so the test pumps until the profile step is on top
    // before it looks at the results.
    ASSERT_TRUE(pumpUntil([&] {
        return dynamic_cast<PersonalInfoNextController*>(navigation->topViewController()) != nullptr;
    }));
    EXPECT_EQ(requestsTo("password"), std::vector<std::string> { "PUT /api/rest/v2.0/user/1002/password" });
    // The accepted password replaces the one kept for user 1002, which was the sign-in password
    // until now.
    EXPECT_EQ(AccountPassword::load(1002), "abcd");
}

TEST_F(FirstSignInScreensTest, ARefusedPasswordIsShownAndChangesNothing)
{
    struct Row {
        emulator::ScriptedReply reply;
        std::string alert;
    };
    // A refusal with a body shows the server's own text unchanged. A failure with an empty body
    // has no text to show and gets the general connection message.
    const Row rows[] = {
        { { 400, R"({"errorCode":4000,"errorInfo":"校验原密码失败。"})" }, "校验原密码失败。" },
        { { 500, "" }, "Cannot connect to the server." },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.alert);
        // Removes the reply scripted for the row before, so that each row gets its own.
        server->clearScripts();
        server->script("PUT", "/api/rest/v2.0/user/1002/password", row.reply);
        auto screen = push(std::make_shared<PersonalInfoController>());
        screen->passwordField()->setText("abcd");
        screen->confirmPasswordField()->setText("abcd");
        // Calls the action directly with a valid pair, so the local checks pass and the server's
        // answer decides.
        screen->doUpdatePassword();
        ASSERT_TRUE(pumpUntil([&] { return screen->lastAlert() != nullptr; }));
        EXPECT_TRUE(shows(row.alert));
        EXPECT_EQ(navigation->topViewController(), screen.get());
        // The sign-in password must still be the stored one, since the server did not take the new
        // one.
        EXPECT_EQ(AccountPassword::load(1002), "Fenwa#2024");
        dismissAlert(screen->lastAlert());
    }
}

TEST_F(FirstSignInScreensTest, TheProfileNeedsOnlyADisplayName)
{
    auto screen = push(std::make_shared<PersonalInfoNextController>());
    // The name is filled in from the signed-in account, so a user can go on without typing.
    EXPECT_EQ(screen->displayNameField()->text(), "Lena Berg");
    EXPECT_EQ(screen->navView()->rightBtn()->currentTitle(), "Skip");
    EXPECT_FALSE(uitest::isShown(*screen->navView()->leftBtn()));

    screen->displayNameField()->setText("");
    screen->doUpdatePersonInfo();
    EXPECT_TRUE(shows("Enter your display name."));
    // The cursor is placed in the field that has to be filled.
    EXPECT_TRUE(screen->displayNameField()->isFirstResponder());
    dismissAlert(screen->lastAlert());
    // "users/1002" matches the profile address only; the password address has "user/1002", without
    // the s.
    EXPECT_TRUE(requestsTo("users/1002").empty());

    screen->displayNameField()->setText("Lena B.");
    // Phone and e-mail are emptied on purpose: they must be accepted empty, and the emptied phone
    // must also be stored.
    screen->cellphoneField()->setText("");
    screen->emailField()->setText("");
    screen->doUpdatePersonInfo();
    ASSERT_TRUE(pumpUntil([&] { return dashboardShown(); }));
    EXPECT_EQ(requestsTo("users/1002"), std::vector<std::string> { "PUT /api/rest/v2.0/users/1002" });
    // Read from the local database and not from the screen, so the change is known to be saved.
    auto stored = DBManager::sharedInstance()->loadTableFirstData<LoginInfo>();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->displayName(), "Lena B.");
    EXPECT_EQ(stored->cellphone(), "");
}

TEST_F(FirstSignInScreensTest, ARefusedProfileShowsTheServersText)
{
    server->script("PUT", "/api/rest/v2.0/users/1002", { 403, R"({"errorCode":4003,"errorInfo":"Not your entry"})" });
    auto screen = push(std::make_shared<PersonalInfoNextController>());
    // The name filled in from the account passes the local check, so the request goes out and
    // meets the scripted refusal.
    screen->doUpdatePersonInfo();
    ASSERT_TRUE(pumpUntil([&] { return screen->lastAlert() != nullptr; }));
    EXPECT_TRUE(shows("Not your entry"));
    EXPECT_FALSE(dashboardShown());
}

TEST_F(FirstSignInScreensTest, PicturesAreScaledBeforeTheCropper)
{
    auto narrow = ui::Image::withColor(ui::Color::red(), { 600, 400 });
    // 600 is below the limit of 640, so the same image object comes back and no copy is made.
    EXPECT_EQ(PersonalInfoNextController::imageByScalingToMaxSize(narrow), narrow);
    auto wide = PersonalInfoNextController::imageByScalingToMaxSize(ui::Image::withColor(ui::Color::red(), { 1280, 960 }));
    ASSERT_TRUE(wide);
    // The height goes from 960 to 640, so the width becomes 1280 x 640 / 960 = 853.33. The
    // tolerance leaves room for rounding to whole pixels.
    EXPECT_NEAR(wide->size().width, 853.33, 1.0);
    EXPECT_NEAR(wide->size().height, 640, 0.5);
}

TEST_F(FirstSignInScreensTest, TheCroppedPortraitIsUploadedAndItsAddressKept)
{
    auto screen = push(std::make_shared<PersonalInfoNextController>());
    auto before = screen->portraitImageView()->image();
    // A cancelled pick changes nothing and sends nothing.
    screen->didCancel(*screen->imagePikerViewController());
    EXPECT_EQ(screen->portraitImageView()->image(), before);
    EXPECT_TRUE(requestsTo("fileServlet").empty());

    auto picture = ui::Image::withColor(ui::Color::blue(), { 200, 200 });
    ui::ImageCropViewController cropper(picture);
    // The cropper is never shown; its delegate method is called with the finished picture, as if
    // the user had confirmed the crop.
    screen->didCropImage(cropper, picture, { 0, 0, 200, 200 });
    ASSERT_TRUE(screen->waitingOverlay());
    EXPECT_EQ(screen->waitingOverlay()->labelText(), "Please wait...");
    // The overlay stays up until the upload and the lookup of the account after it are done, so
    // its end is the moment to check.
    ASSERT_TRUE(pumpUntil([&] { return !screen->waitingOverlay()->isShowing(); }));
    EXPECT_EQ(screen->portraitImageView()->image(), picture);
    EXPECT_EQ(requestsTo("fileServlet"), std::vector<std::string> { "POST /fileServlet" });
    auto info = CloudManager::sharedInstance()->currentLoginInfo();
    ASSERT_TRUE(info);
    // The address comes from the server after the upload; the app has no way to see it in the
    // picture.
    EXPECT_EQ(info->imageURL(), "/userFiles/avatar/1002.jpg");
}

TEST_F(FirstSignInScreensTest, AFailedUploadIsShownAndKeepsThePortrait)
{
    server->script("POST", "/fileServlet", { 500, "" });
    auto screen = push(std::make_shared<PersonalInfoNextController>());
    // The placeholder, until the account's avatar would come.
    ASSERT_TRUE(pumpUntil([&] { return screen->portraitImageView()->image() != nullptr; }));
    auto before = screen->portraitImageView()->image();
    auto picture = ui::Image::withColor(ui::Color::blue(), { 200, 200 });
    ui::ImageCropViewController cropper(picture);
    screen->didCropImage(cropper, picture, { 0, 0, 200, 200 });
    ASSERT_TRUE(pumpUntil([&] { return screen->lastAlert() != nullptr; }));
    EXPECT_TRUE(shows("The update failed."));
    EXPECT_EQ(screen->portraitImageView()->image(), before);
}

} // namespace

namespace {

TEST_F(FirstSignInScreensTest, AFailedLookupAfterTheUploadKeepsTheStoredAvatarAddress)
{
    // Only the lookup of the account fails; the upload itself has no scripted reply and succeeds.
    server->script("GET", "/api/rest/v2.0/users/1002", { 500, "" });
    auto screen = push(std::make_shared<PersonalInfoNextController>());
    auto picture = ui::Image::withColor(ui::Color::blue(), { 200, 200 });
    ui::ImageCropViewController cropper(picture);
    screen->didCropImage(cropper, picture, { 0, 0, 200, 200 });
    ASSERT_TRUE(pumpUntil([&] { return !screen->waitingOverlay()->isShowing(); }));
    // The picture went up and shows; the account keeps the address it had.
    EXPECT_EQ(screen->portraitImageView()->image(), picture);
    EXPECT_EQ(requestsTo("fileServlet").size(), 1u);
    auto info = CloudManager::sharedInstance()->currentLoginInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->imageURL(), "");
    // The failed lookup stays silent, since the part the user asked for, the new portrait, has
    // worked.
    EXPECT_EQ(screen->lastAlert(), nullptr);
}

} // namespace
