/*
 * Exercises the feedback screen from typing and choosing pictures to the upload and its outcome.
 * Text, pictures and log files go in; submitAction packs them into a zip and hands its path to the
 * engine, where the tests read both the archive and the recorded upload. The outcome arrives
 * separately, as "uploadFeedProgress" notifications, which the tests post themselves. The rules
 * for text length, picture size and encoding quality are static functions and are checked without
 * a screen. The last test signs in to an emulated server and searches the archive for the
 * account's secrets.
 */
#include "app/ShellScreenFixture.h"
#include "support/ZipReader.h"

#include "app/settings/DiagnosticArchive.h"
#include "app/settings/FeedBackVC.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "components/PublicUtil.h"

#include <unistd.h>

#include <filesystem>

namespace fs = std::filesystem;
using fenwa::test::readZip;

namespace {

class FeedbackTest : public fenwa::test::ShellScreenFixture {
protected:
    void SetUp() override
    {
        ShellScreenFixture::SetUp();
        screen = std::make_shared<FeedBackVC>();
        show(screen);
        // The tests write their log files straight into this folder, and a stream does not create
        // missing folders.
        fs::create_directories(FeedBackVC::logFolder());
    }
    static std::shared_ptr<ui::Image> picture(int width, int height)
    {
        return ui::Image::withColor(ui::Color::rgb255(30, 120, 200), { static_cast<double>(width), static_cast<double>(height) });
    }
    // Photos and assets are two lists matched by index. The widths 40, 41, 42 and so on, and the
    // numbered identifiers, tell the entries apart.
    void choose(int count)
    {
        std::vector<std::shared_ptr<ui::Image>> photos;
        std::vector<services::PhotoAsset> assets;
        for (int i = 0; i < count; ++i) {
            photos.push_back(picture(40 + i, 30));
            services::PhotoAsset asset;
            asset.localIdentifier = "asset" + std::to_string(i);
            assets.push_back(asset);
        }
        screen->setSelectedPhotos(photos, assets);
    }
    nlohmann::json lastUpload() const
    {
        for (const auto& op : engine()->operations())
            if (op.name == "uploadFeedbackFilesWithAddress")
                return op.args;
        // Becomes a null json value when no upload was recorded, so a caller must check
        // is_object() before it reads a field.
        return nullptr;
    }
    std::shared_ptr<FeedBackVC> screen;
};

TEST_F(FeedbackTest, TypingPastTheLimitCutsToTwoHundredUnits)
{
    ASSERT_TRUE(uitest::type(*screen->textView(), std::string(199, 'a')));
    EXPECT_EQ(screen->limitWordLable()->text(), "199/200");
    // 199 units plus two make 201, one past the limit, so "b" stays and "c" is dropped.
    uitest::type("bc");
    EXPECT_EQ(screen->textView()->text(), std::string(199, 'a') + "b");
    EXPECT_EQ(screen->limitWordLable()->text(), "200/200");
}

TEST_F(FeedbackTest, PastingALongTextReplacesTheWholeDescription)
{
    ASSERT_TRUE(uitest::type(*screen->textView(), "old words"));
    // The paste alone is past the limit with 300 units. It then takes the place of "old words"
    // instead of being joined to it, and is cut to its first 200 units: all the x and half of the
    // y.
    screen->textView()->insertText(std::string(100, 'x') + std::string(200, 'y'));
    uitest::pump();
    EXPECT_EQ(screen->textView()->text(), std::string(100, 'x') + std::string(100, 'y'));
    EXPECT_EQ(screen->limitWordLable()->text(), "200/200");
}

// The limit counts UTF-16 units but gives way to whole characters. With 199 letters before it, "e"
// and its accent take units 200 and 201, so the result has 201 units and only "tail" goes. A flag
// after 198 letters needs four units and ends at 202.
TEST(FeedbackLimit, CutKeepsComposedSequencesWhole)
{
    const std::string a198(198, 'a');
    const std::string a199(199, 'a');
    struct Case {
        std::string text;
        std::string expected;
        size_t units;
    } cases[] = {
        { std::string(300, 'z'), std::string(200, 'z'), 200 },
        { std::string(200, 'z'), std::string(200, 'z'), 200 },
        // "e" then a combining acute accent across the cut: both stay.
        { a199 + "e\u0301" + "tail", a199 + "e\u0301", 201 },
        // A surrogate pair across the cut stays whole.
        { a199 + "\U0001F600" + "tail", a199 + "\U0001F600", 201 },
        // A flag (two pairs) begun before the cut.
        { a198 + "\U0001F1E8\U0001F1F3" + "tail", a198 + "\U0001F1E8\U0001F1F3", 202 },
    };
    for (const auto& c : cases) {
        const std::string cut = FeedBackVC::limitedText(c.text);
        EXPECT_EQ(cut, c.expected);
        // The size of the std::string would not do here, as it counts UTF-8 bytes: the accent is
        // one unit but two bytes.
        EXPECT_EQ(foundation::utf16Length(cut), c.units);
    }
}

TEST_F(FeedbackTest, StripShowsThePicturesAndTheAddItemUpToFour)
{
    // Below four pictures the strip has one item more than was chosen, and that last one adds a
    // picture. With three chosen, index 3 is the add item; with four, index 3 is a picture.
    const struct {
        int chosen;
        size_t items;
        bool lastIsAdd;
    } cases[] = { { 0, 1, true }, { 1, 2, true }, { 3, 4, true }, { 4, 4, false } };
    for (const auto& c : cases) {
        choose(c.chosen);
        EXPECT_EQ(screen->numberOfItems(), c.items) << c.chosen;
        EXPECT_EQ(screen->isAddItem(c.items - 1), c.lastIsAdd) << c.chosen;
    }
}

TEST_F(FeedbackTest, RemovingTheSecondOfThreeKeepsTheOthersInOrder)
{
    choose(3);
    // Held as shared pointers, so the later comparison asks for the very same image objects and
    // not for equal pictures.
    const auto first = screen->selectedPhotos()[0];
    const auto third = screen->selectedPhotos()[2];
    screen->removeAction(1);
    ASSERT_EQ(screen->selectedPhotos().size(), 2u);
    EXPECT_EQ(screen->selectedPhotos()[0], first);
    EXPECT_EQ(screen->selectedPhotos()[1], third);
    // The assets must lose the same index as the photos, or the two lists would no longer match.
    ASSERT_EQ(screen->selectedAssets().size(), 2u);
    EXPECT_EQ(screen->selectedAssets()[0].localIdentifier, "asset0");
    EXPECT_EQ(screen->selectedAssets()[1].localIdentifier, "asset2");
}

// The long side becomes 1280 and the other side follows by the same factor. For 4000 x 3000 that
// is 0.32, giving 960; for 800 x 600 it is 1.6, giving 960 as well.
TEST(FeedbackReduction, SizesFollowTheLongSideRuleAndSmallPicturesGrow)
{
    const struct {
        double w, h, newW, newH;
    } cases[] = {
        { 4000, 3000, 1280, 960 },
        { 3000, 4000, 960, 1280 },
        { 1280, 1280, 1280, 1280 },
        { 1000, 1280, 1000, 1280 },
        // Kept from the client's rule: a small picture is enlarged, not kept.
        { 800, 600, 1280, 960 },
        { 100, 100, 1280, 1280 },
    };
    for (const auto& c : cases) {
        const ui::Size size = FeedBackVC::reducedSize({ c.w, c.h });
        EXPECT_DOUBLE_EQ(size.width, c.newW) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(size.height, c.newH) << c.w << "x" << c.h;
    }
}

TEST(FeedbackReduction, LargeEncodingsAreEncodedAgainAtLowerQuality)
{
    // The length is that of the first encoding in bytes, and no value means that encoding is kept.
    // Each upper bound belongs to its own step: 204800 (200 x 1024) is still kept, 524288 (512 x
    // 1024) still gets 0.9 and 1048576 (1024 x 1024) still gets 0.8.
    const struct {
        size_t length;
        std::optional<double> quality;
    } cases[] = {
        { 150 * 1024, std::nullopt },
        { 204800, std::nullopt },
        { 300 * 1024, 0.9 },
        { 524288, 0.9 },
        { 700 * 1024, 0.8 },
        { 1048576, 0.8 },
        { 2 * 1024 * 1024, 0.7 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FeedBackVC::secondQuality(c.length), c.quality) << c.length;
}

TEST_F(FeedbackTest, SubmitArchivesTheLogFolderAndTheEngineLogsAndUploadsIt)
{
    // In the C++ string each "\\/" is a backslash and a slash, as JSON may write a slash. The
    // upload must carry the address with plain slashes.
    foundation::Bundle::main().setInfoOverrides({ { "FeedBack_add", "https:\\/\\/feedback.example.org\\/upload" } });
    writeFile(FeedBackVC::logFolder() + "/DIRUZIZ.log", "[Info] started\n");
    // A subfolder of the log folder keeps its relative path in the archive, while the engine log
    // lying in the documents folder is placed at the top level.
    fs::create_directories(FeedBackVC::logFolder() + "/engine");
    writeFile(FeedBackVC::logFolder() + "/engine/zrsdk.log", "engine line\n");
    writeFile(documents() + "/qxsdk2.log", "sdk two\n");
    choose(2);
    uitest::type(*screen->textView(), "It froze");
    uitest::type(*screen->contactFd(), "me@example.org");

    screen->submitAction();

    const auto entries = readZip(FeedBackVC::archivePath());
    std::vector<std::string> names;
    for (const auto& [name, content] : entries)
        names.push_back(name);
    // The whole list is compared, so a stray entry fails the test as surely as a missing one.
    EXPECT_EQ(names, (std::vector<std::string> { "0.png", "1.png", "DIRUZIZ.log", "engine/zrsdk.log", "qxsdk2.log" }));
    EXPECT_EQ(entries.at("DIRUZIZ.log"), "[Info] started\n");
    EXPECT_EQ(entries.at("0.png").substr(0, 2), "\xFF\xD8"); // JPEG despite the name
    // The first picture is 40 x 30, so the long side rule enlarges it 32 times before it is
    // packed.
    EXPECT_EQ(ui::Image::fromData(entries.at("0.png"))->size().width, 1280);

    const auto upload = lastUpload();
    ASSERT_TRUE(upload.is_object());
    EXPECT_EQ(upload["path"], FeedBackVC::archivePath());
    EXPECT_EQ(upload["contact"], "me@example.org");
    EXPECT_EQ(upload["description"], "It froze");
    EXPECT_EQ(upload["address"], "https://feedback.example.org/upload");
    // Submitting only starts the upload; the overlay stays until a progress notification comes.
    EXPECT_TRUE(screen->HUD()->isShowing());
}

TEST_F(FeedbackTest, ASecondSubmitHoldsNoStalePictureAndCrashLogOnlyWhenRecorded)
{
    choose(3);
    screen->submitAction();
    EXPECT_EQ(readZip(FeedBackVC::archivePath()).count("2.png"), 1u);
    EXPECT_EQ(readZip(FeedBackVC::archivePath()).count("crash.log"), 0u);

    // Written between the two submits, so the same screen must look for the crash log anew each
    // time. The smaller choice that follows shows that "1.png" and "2.png" do not survive from the
    // first archive.
    writeFile(documents() + "/crash.log", "crash");
    choose(1);
    screen->submitAction();
    const auto entries = readZip(FeedBackVC::archivePath());
    EXPECT_EQ(entries.count("0.png"), 1u);
    EXPECT_EQ(entries.count("1.png"), 0u);
    EXPECT_EQ(entries.count("2.png"), 0u);
    EXPECT_EQ(entries.count("log.zip"), 0u);
    EXPECT_EQ(entries.at("crash.log"), "crash");
}

TEST_F(FeedbackTest, ProgressHidesTheOverlayAndSuccessClosesTheScreen)
{
    screen->submitAction();
    // Stands in for the engine's reports, so no real transfer is needed to reach an end.
    auto post = [](int progress) {
        foundation::NotificationCenter::defaultCenter().post("uploadFeedProgress", nullptr, { { "Progress", progress } });
    };
    post(0);
    advance(1.0);
    uitest::pump();
    EXPECT_FALSE(screen->HUD()->isShowing());
    post(50);
    post(100);
    EXPECT_EQ(screen->HUD()->labelText(), PublicUtil::multiLanguageString("alert.uploaded.successed"));
    // The success text stays readable for a while: the screen is still on top after 1.1 seconds
    // and gone after 1.3, so the closing delay lies between the two.
    advance(1.1);
    uitest::pump();
    EXPECT_TRUE(isOnTop(screen.get()));
    advance(0.2);
    uitest::pump();
    EXPECT_FALSE(isOnTop(screen.get()));
}

TEST_F(FeedbackTest, FailureKeepsTheScreenForAnotherTry)
{
    screen->submitAction();
    // A negative progress means failure. The overlay goes within two seconds, but the screen stays
    // open with what was entered.
    foundation::NotificationCenter::defaultCenter().post("uploadFeedProgress", nullptr, { { "Progress", -1 } });
    EXPECT_EQ(screen->HUD()->labelText(), PublicUtil::multiLanguageString("alert.uploaded.failed"));
    advance(2);
    uitest::pump();
    EXPECT_FALSE(screen->HUD()->isShowing());
    EXPECT_TRUE(isOnTop(screen.get()));
}

TEST(DiagnosticArchiveTest, UnreadableEntriesAreSkippedAndABadPathFails)
{
    // The process id keeps test processes that run at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("archive-test-" + std::to_string(::getpid()));
    fs::create_directories(dir / "folder");
    std::ofstream(dir / "a.txt") << "alpha";
    const std::string zip = (dir / "out.zip").string();
    // One file that is missing and one that is a folder are left out without failing the whole
    // archive, so the result is true with a single entry.
    EXPECT_TRUE(DiagnosticArchive::write(zip,
        { { (dir / "a.txt").string(), "a.txt" }, { (dir / "missing").string(), "missing" },
            { (dir / "folder").string(), "folder" } }));
    const auto entries = readZip(zip);
    EXPECT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries.at("a.txt"), "alpha");
    // The parent folders of this zip do not exist, so the archive itself cannot be created; only
    // then is the result false.
    EXPECT_FALSE(DiagnosticArchive::write((dir / "no/such/dir/out.zip").string(), { { (dir / "a.txt").string(), "a" } }));
    fs::remove_all(dir);
}

} // namespace

#include "components/LoginInfo.h"
#include "server/CMError.h"
#include "components/QNLogFileWrapper.h"
#include "components/QNLogWrapper.h"
#include "platform/foundation/LogSinks.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/TrustStore.h"
#include "server/CloudManager.h"
#include "server/Emulator.h"

namespace {

TEST_F(FeedbackTest, TheArchiveHoldsNoSecretOfTheSignedInAccount)
{
    emulator::Emulator server;
    server.start();
    // Set before the sign-in, which has to accept the certificate of the emulated server.
    foundation::TrustStore::setCAFile(server.caFile());
    const QNLogFileWrapper files(FeedBackVC::logFolder(), "DIRUZIZ.log");
    // Sends the log to a real file inside the folder that submitAction packs, so the sign-in's own
    // log lines end up in the archive.
    foundation::LogSinks::configure({ files.fileSink(40u << 20) });
    foundation::Reachability::setSimulatedStatus(foundation::ReachabilityStatus::reachableViaWiFi);
    auto cloud = CloudManager::sharedInstance();
    cloud->resetForTesting();

    const std::string password = "Fenwa#2024"; // of the seed accounts
    std::shared_ptr<CMError> error;
    auto info = cloud->loginWithAccount("lena.berg", password, server.address(), &error, true);
    ASSERT_TRUE(info) << (error ? error->errorInfo() : std::string("no error"));
    // A marker written after the sign-in. Finding it in the archive proves that the log covers
    // that time; without it, an empty or old log would also hold no secrets.
    QNLogWrapper::logInfo("feedback after sign-in");
    QNLogWrapper::flush();
    ASSERT_GT(FileTools::getFileSize(FeedBackVC::logFolder() + "/DIRUZIZ.log"), 0u);

    screen->submitAction();
    const auto entries = readZip(FeedBackVC::archivePath());
    ASSERT_TRUE(entries.count("DIRUZIZ.log"));
    EXPECT_NE(entries.at("DIRUZIZ.log").find("feedback after sign-in"), std::string::npos);
    // Besides the plain password, its encrypted form must not appear either. The text "token="
    // catches a token in an address whatever its value.
    const std::vector<std::string> secrets { password, info->token(), info->sipPassword(),
        engine()->encryptPassword(password), "token=" };
    EXPECT_EQ(fenwa::test::secretsInZip(FeedBackVC::archivePath(), secrets), std::vector<std::string> {});

    // Log sinks, network status, the cloud manager's state and the CA file were all changed for
    // this test and are put back one by one.
    foundation::LogSinks::configure({});
    foundation::Reachability::setSimulatedStatus(std::nullopt);
    cloud->resetForTesting();
    server.stop();
    foundation::TrustStore::setCAFile("");
}

} // namespace
