// The call audio route, the ring tone, the avatar images and text widths.
#include "support/SandboxFixture.h"

#include "components/CodingTools.h"
#include "components/Utils.h"
#include "components/ZRUtils.h"
#include "platform/services/AudioSession.h"
#include "platform/services/SoundPlayer.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasurer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

using services::AudioSession;

namespace {

// The audio session, the sound player, the text measurer and the screen are shared by the whole
// process, so each test starts by putting them into a known state. The route, volume of plays or
// screen size left by one test would otherwise decide the result of the next.
class UtilsMediaTest : public fenwa::test::SandboxFixture {
protected:
    void SetUp() override
    {
        SandboxFixture::SetUp();
        AudioSession::sharedInstance().reset();
        services::SoundPlayer::shared().reset();
        ui::TextMeasurer::useFixed();
        ui::Screen::main().reset();
    }
    void TearDown() override
    {
        // The two players of sound are reset before the sandbox goes. The measurer and the screen
        // are left as they are, because SetUp sets both again.
        AudioSession::sharedInstance().reset();
        services::SoundPlayer::shared().reset();
        SandboxFixture::TearDown();
    }

    // Four vertical stripes of 100 points, red, green, blue, white.
    static std::shared_ptr<ui::Image> stripes(double width, double height)
    {
        // At scale 1 a point is a pixel, so sizes in points can be compared with pixelAt
        // coordinates directly.
        ui::GraphicsContext context({ width, height }, 1.0);
        const ui::Color colours[]
            = { ui::Color::red(), ui::Color::green(), ui::Color::blue(), ui::Color::whiteColor() };
        for (int i = 0; i < 4; ++i) {
            context.setFillColor(colours[i]);
            // Stripe i starts at i * width / 4. For a width of 400 that is 0, 100, 200 and 300;
            // for 150 the stripes are 37.5 wide, and the double arithmetic keeps the half.
            context.fillRect(ui::Rect(i * width / 4, 0, width / 4, height));
        }
        return context.makeImage();
    }
};

// Returns every output of the current route, so comparing with a list of one also proves that no
// second output is active.
std::vector<AudioSession::PortType> outputs()
{
    std::vector<AudioSession::PortType> out;
    for (const auto& port : AudioSession::sharedInstance().currentRoute().outputs)
        out.push_back(port.type);
    return out;
}

} // namespace

TEST_F(UtilsMediaTest, AudioRouteWithoutHeadset)
{
    auto& session = AudioSession::sharedInstance();
    Utils::setSpeaker();
    EXPECT_EQ(session.category(), AudioSession::Category::PlayAndRecord);
    EXPECT_EQ(session.mode(), AudioSession::Mode::VideoChat);
    // The whole option mask is compared, so one option more or less fails the test.
    EXPECT_EQ(session.categoryOptions(), 6u);
    EXPECT_TRUE(session.isActive());
    EXPECT_EQ(outputs(), std::vector { AudioSession::PortType::BuiltInSpeaker });
    EXPECT_FALSE(Utils::isHeadSetPlugging());

    Utils::setReceiver();
    EXPECT_EQ(outputs(), std::vector { AudioSession::PortType::BuiltInReceiver });
    EXPECT_FALSE(Utils::isHeadSetPlugging());
}

TEST_F(UtilsMediaTest, AudioRouteWithHeadset)
{
    auto& session = AudioSession::sharedInstance();
    // The speaker is chosen before the headset is plugged in. setReceiver then has to lift that
    // override, or the sound would stay on the loudspeaker instead of moving to the headphones.
    Utils::setSpeaker();
    session.setAccessory(AudioSession::Accessory::WiredHeadset);
    Utils::setReceiver();
    EXPECT_EQ(outputs(), std::vector { AudioSession::PortType::Headphones });
    EXPECT_TRUE(Utils::isHeadSetPlugging());

    // No new call to setReceiver is needed: the route follows the accessory, and a Bluetooth
    // output counts as a headset just as a wired one does.
    session.setAccessory(AudioSession::Accessory::BluetoothHeadset);
    EXPECT_TRUE(Utils::isHeadSetPlugging());

    // The loudspeaker override wins over the headset.
    Utils::setSpeaker();
    EXPECT_EQ(outputs(), std::vector { AudioSession::PortType::BuiltInSpeaker });
    // The Bluetooth headset is still connected here. The answer depends on where the sound goes,
    // not on what is attached.
    EXPECT_FALSE(Utils::isHeadSetPlugging());

    session.setAccessory(AudioSession::Accessory::None);
    Utils::setReceiver();
    EXPECT_FALSE(Utils::isHeadSetPlugging());
}

TEST_F(UtilsMediaTest, RingToneLoopsUntilStopped)
{
    auto& player = services::SoundPlayer::shared();
    const auto ring = ZRUtils::bundleFile("ringtone.wav");
    // A fatal check, because the lines below dereference the path.
    ASSERT_TRUE(ring.has_value());
    ZRUtils::playSound();
    advance(30);
    EXPECT_TRUE(player.isPlaying(*ring));
    ZRUtils::stopSound();
    EXPECT_FALSE(player.isPlaying(*ring));
    // Looping is one play that goes on, not a row of new plays, so the count stays at 1 after the
    // wait.
    EXPECT_EQ(player.playCount(*ring), 1);
}

TEST_F(UtilsMediaTest, AvatarScaling)
{
    auto narrow = stripes(150, 300);
    // Comparing the pointers shows that an image 150 wide is handed back itself, with no new one
    // drawn.
    EXPECT_EQ(Utils::imageByScalingToSize(narrow), narrow);

    auto wide = Utils::imageByScalingToSize(stripes(400, 300));
    ASSERT_TRUE(wide);
    // The shorter side becomes 200: 200 / 300 is 2/3, and 400 * 2/3 is 266.67. The tolerance
    // admits a width rounded to 267. The tall image below has the same factor, 300 x 600 giving
    // 200 x 400.
    EXPECT_NEAR(wide->size().width, 266.67, 0.5);
    EXPECT_EQ(wide->size().height, 200);
    // Nothing is cut off: both outer stripes remain.
    EXPECT_EQ(wide->pixelAt(5, 100), ui::Color::red());
    // Counted from the real pixel width, since that width depends on the rounding.
    EXPECT_EQ(wide->pixelAt(wide->pixelWidth() - 5, 100), ui::Color::whiteColor());

    auto tall = Utils::imageByScalingToSize(stripes(300, 600));
    ASSERT_TRUE(tall);
    EXPECT_EQ(tall->size(), (ui::Size { 200, 400 }));
    EXPECT_EQ(tall->pixelAt(5, 200), ui::Color::red());
    EXPECT_EQ(tall->pixelAt(195, 200), ui::Color::whiteColor());
}

TEST_F(UtilsMediaTest, AspectFillKeepsTheMiddle)
{
    // 400 x 200 into 100 x 100: drawn 200 x 100 from 50 points left of the edge.
    auto square = Utils::imageByScalingAndCroppingForSourceImage(stripes(400, 200), { 100, 100 });
    ASSERT_TRUE(square);
    EXPECT_EQ(square->pixelWidth(), 100);
    EXPECT_EQ(square->pixelHeight(), 100);
    // After scaling by 0.5 the stripes are 50 wide and the visible part runs from 50 to 150. So x
    // = 10 falls on 60, in the green stripe, and x = 90 on 140, in the blue one.
    EXPECT_EQ(square->pixelAt(10, 50), ui::Color::green());
    EXPECT_EQ(square->pixelAt(90, 50), ui::Color::blue());

    // A tall image is moved up instead.
    auto band = Utils::imageByScalingAndCroppingForSourceImage(stripes(100, 400), { 100, 100 });
    ASSERT_TRUE(band);
    // The larger of 100 / 100 and 100 / 400 is 1, so the width is kept and the stripes stay 25
    // wide; x = 10 lies in the red one.
    EXPECT_EQ(band->pixelAt(10, 50), ui::Color::red());
}

TEST_F(UtilsMediaTest, AvatarFileIsReplaced)
{
    const auto path = foundation::Sandbox::documents() / "user_icon.jpg";
    // The temporary stream closes at the end of this statement, so the old text is on disk before
    // the image is saved over it.
    std::ofstream(path) << "old";
    Utils::saveImage(ui::Image::withColor(ui::Color::blue(), { 40, 20 }));
    auto saved = ui::Image::fromFile(path);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->pixelWidth(), 40);
    EXPECT_EQ(saved->pixelHeight(), 20);
}

TEST_F(UtilsMediaTest, TextWidthAndScreen)
{
    // The last argument is the font size: 4 letters of 10 / 2 points give 20.
    EXPECT_DOUBLE_EQ(Utils::getWidthWithText("abcd", 20, 10), 20); // the fixed measurer: half the size a letter
    EXPECT_EQ(CodingTools::getScreenWidth(), 375);
    EXPECT_EQ(CodingTools::getScreenHeight(), 667);
}
