/*
 * Exercises audio routing, sound playback and the record of system sounds, without listening to
 * any output. The session, the player and the record are shared objects, so the fixture resets
 * them before each test and gives each test its own folder for sound files. Playback tests write
 * short silent WAVE files, start them and move time on with advance, then ask the player what is
 * still playing. The routing test changes the session step by step and compares both the resulting
 * outputs and the notifications posted on the way.
 */
#include "support/RuntimeFixture.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/AudioSession.h"
#include "platform/services/SoundPlayer.h"
#include "platform/services/SystemSound.h"

#include <fstream>
#include <random>

using services::AudioSession;
using services::SoundPlayer;
using services::SystemSound;
using Port = AudioSession::PortType;

namespace {

class Audio : public fenwa::test::RuntimeFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up before the shared audio objects are reset, and they are reset
        // here because they outlive a single test.
        RuntimeFixture::SetUp();
        AudioSession::sharedInstance().reset();
        SoundPlayer::shared().reset();
        SystemSound::clearPlayed();
        std::random_device rd;
        // Two random numbers in the name keep test runs at the same time out of each other's
        // folders.
        folder_ = std::filesystem::temp_directory_path() / ("fenwa-audio-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override
    {
        RuntimeFixture::TearDown();
        std::error_code ec;
        // The error_code form does not throw if the folder can't be removed.
        std::filesystem::remove_all(folder_, ec);
    }

    // Reduces the current route to its port types, in order, so a test can compare it with a plain
    // list.
    std::vector<Port> outputs() const
    {
        std::vector<Port> out;
        for (const auto& p : AudioSession::sharedInstance().currentRoute().outputs)
            out.push_back(p.type);
        return out;
    }

    // A silent mono 16-bit WAVE file of the given length.
    std::filesystem::path writeWav(const std::string& name, double seconds)
    {
        // Two bytes per sample: 2.0 seconds give 2 * 8000 * 2 = 32000 bytes of data.
        const uint32_t rate = 8000, bytes = uint32_t(seconds * rate) * 2;
        auto le32 = [](std::ofstream& o, uint32_t v) {
            for (int i = 0; i < 4; ++i)
                o.put(char(v >> (8 * i)));
        };
        auto le16 = [](std::ofstream& o, uint16_t v) {
            o.put(char(v)), o.put(char(v >> 8));
        };
        auto path = folder_ / name;
        std::ofstream o(path, std::ios::binary);
        // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and
        // 8 for the data header make 36, plus the samples.
        o.write("RIFF", 4), le32(o, 36 + bytes), o.write("WAVE", 4);
        // Format 1 is PCM, followed by one channel, the sample rate, the bytes per second, 2 bytes
        // per sample frame and 16 bits per sample.
        o.write("fmt ", 4), le32(o, 16), le16(o, 1), le16(o, 1), le32(o, rate), le32(o, rate * 2), le16(o, 2),
            le16(o, 16);
        o.write("data", 4), le32(o, bytes);
        o << std::string(bytes, '\0');
        // The stream is closed on return, so the file is complete before a caller plays it.
        return path;
    }

    std::filesystem::path folder_;
};

} // namespace

TEST_F(Audio, RouteFollowsCategoryOverrideAndAccessories)
{
    auto& session = AudioSession::sharedInstance();
    std::vector<std::pair<int, std::vector<std::string>>> changes;
    foundation::NotificationCenter::defaultCenter().addObserver(AudioSession::RouteChangeNotification, &session,
        [&](const foundation::Notification& n) {
            // The notification carries the outputs from before the change, not the new ones.
            changes.emplace_back(n.userInfo["reason"].get<int>(), n.userInfo["previousOutputs"].get<std::vector<std::string>>());
        });

    EXPECT_EQ(outputs(), std::vector<Port> {Port::BuiltInSpeaker}) << "plain playback goes to the speaker";
    // The call set-up: play and record in video-chat mode, duck others and allow Bluetooth.
    EXPECT_FALSE(session.setCategory(AudioSession::Category::PlayAndRecord, AudioSession::Mode::VideoChat,
        AudioSession::DuckOthers | AudioSession::AllowBluetooth));
    EXPECT_EQ(session.categoryOptions(), 6u);
    EXPECT_EQ(session.mode(), AudioSession::Mode::VideoChat);
    // Play and record moves the output from the speaker to the receiver, even in video-chat mode.
    EXPECT_EQ(outputs(), std::vector<Port> {Port::BuiltInReceiver});

    struct Step {
        const char* what;
        std::function<void()> act;
        Port expected;
    };
    // The steps build on one another, each starting from the route the previous one left, so they
    // can't be reordered or run alone.
    const std::vector<Step> steps = {
        {"override to the speaker", [&] { session.overrideOutputAudioPort(AudioSession::PortOverride::Speaker); },
            Port::BuiltInSpeaker},
        {"override removed", [&] { session.overrideOutputAudioPort(AudioSession::PortOverride::None); },
            Port::BuiltInReceiver},
        {"headset plugged in", [&] { session.setAccessory(AudioSession::Accessory::WiredHeadset); }, Port::Headphones},
        {"speaker while the headset is in",
            [&] { session.overrideOutputAudioPort(AudioSession::PortOverride::Speaker); }, Port::BuiltInSpeaker},
        {"headset out drops the override", [&] { session.setAccessory(AudioSession::Accessory::None); },
            Port::BuiltInReceiver},
        {"Bluetooth headset", [&] { session.setAccessory(AudioSession::Accessory::BluetoothHeadset); },
            Port::BluetoothHFP},
        {"Bluetooth not allowed for calls",
            [&] { session.setCategory(AudioSession::Category::PlayAndRecord, AudioSession::Mode::VideoChat, 0); },
            Port::BuiltInReceiver},
    };
    for (const auto& s : steps) {
        s.act();
        EXPECT_EQ(outputs(), std::vector<Port> {s.expected}) << s.what;
    }
    // The speaker override was set while the headset was in; unplugging it cleared the setting
    // itself, not just its effect.
    EXPECT_EQ(session.outputOverride(), AudioSession::PortOverride::None);

    using R = AudioSession::RouteChangeReason;
    // The first entry belongs to the call set-up and the other seven to the steps. As each names
    // the previous outputs, an entry shows the result of the step before it. Unplugging the
    // headset also drops the override, yet posts one notification.
    const std::vector<std::pair<int, std::vector<std::string>>> expected = {
        {int(R::CategoryChange), {"Speaker"}},
        {int(R::Override), {"Receiver"}},
        {int(R::Override), {"Speaker"}},
        {int(R::NewDeviceAvailable), {"Receiver"}},
        {int(R::Override), {"Headphones"}},
        {int(R::OldDeviceUnavailable), {"Speaker"}},
        {int(R::NewDeviceAvailable), {"Receiver"}},
        {int(R::CategoryChange), {"BluetoothHFP"}},
    };
    EXPECT_EQ(changes, expected);

    // Setting what is already set changes no route and posts nothing.
    session.overrideOutputAudioPort(AudioSession::PortOverride::None);
    EXPECT_EQ(changes.size(), expected.size());
}

TEST_F(Audio, CategoryFailureLeavesTheSessionAsItWas)
{
    auto& session = AudioSession::sharedInstance();
    session.failNextCategoryChange("busy");
    // The result holds an error text on failure and is empty on success, hence EXPECT_FALSE for
    // the call that works below.
    auto error = session.setCategory(AudioSession::Category::PlayAndRecord);
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, "busy");
    EXPECT_EQ(session.category(), AudioSession::Category::SoloAmbient);
    // The prepared failure is used up by one call, so the same request now succeeds.
    EXPECT_FALSE(session.setCategory(AudioSession::Category::PlayAndRecord));
    EXPECT_EQ(session.category(), AudioSession::Category::PlayAndRecord);
    // Setting a category does not activate the session; that takes a call of its own.
    EXPECT_FALSE(session.isActive());
    session.setActive(true);
    EXPECT_TRUE(session.isActive());
}

TEST_F(Audio, SoundPlayerLoopsUntilStoppedAndEndsOneShotsOnTheClock)
{
    auto& player = SoundPlayer::shared();
    auto ring = writeWav("ringtone.wav", 2.0);
    auto beep = writeWav("beep.wav", 0.5);
    EXPECT_DOUBLE_EQ(SoundPlayer::wavDuration(ring), 2.0);

    // Without a count the sound loops.
    ASSERT_TRUE(player.play(ring));
    // The count gives the repeats after the first play, so 1 means 2 * 0.5 seconds. It is still
    // playing at 0.9 and over at 1.1.
    ASSERT_TRUE(player.play(beep, 1)); // played twice: one second in all
    advance(0.9);
    EXPECT_TRUE(player.isPlaying(beep));
    advance(0.2);
    EXPECT_FALSE(player.isPlaying(beep));
    advance(60);
    EXPECT_TRUE(player.isPlaying(ring)) << "a looping sound plays until it is stopped";
    EXPECT_EQ(player.playing(), std::vector<std::filesystem::path> {ring});
    player.stop(ring);
    EXPECT_FALSE(player.isPlaying(ring));

    // Restarting a one-shot sound: the first play's end does not cut the second short.
    ASSERT_TRUE(player.play(beep, 0));
    // The first play would end at 0.5. The restart at 0.3 moves the end to 0.8, so the sound still
    // plays at 0.6 and is over at 0.9.
    advance(0.3);
    ASSERT_TRUE(player.play(beep, 0));
    advance(0.3);
    EXPECT_TRUE(player.isPlaying(beep));
    advance(0.3);
    EXPECT_FALSE(player.isPlaying(beep));
    // Calls to play are counted, not repeats: one earlier with a repeat and two here.
    EXPECT_EQ(player.playCount(beep), 3);

    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // play reads it. They carry the RIFF and WAVE marks but no usable chunks.
    std::ofstream(folder_ / "noise.wav") << "RIFF....WAVEjunk";
    EXPECT_FALSE(player.play(folder_ / "noise.wav"));
    EXPECT_FALSE(player.play(folder_ / "missing.wav"));
    EXPECT_TRUE(player.playing().empty());
}

TEST_F(Audio, BundleSoundIsKnownByItsPath)
{
    // The main bundle is shared, so its resource path is kept here and put back at the end.
    auto saved = foundation::Bundle::main().resourcePath();
    foundation::Bundle::main().setResourcePath(folder_);
    auto ring = writeWav("ringtone.wav", 1.0);
    auto& player = SoundPlayer::shared();
    EXPECT_TRUE(player.playBundleSound("ringtone.wav"));
    // The bundle name resolves to the full path under the resource folder, and the player knows
    // the sound by that path.
    EXPECT_TRUE(player.isPlaying(ring));
    player.stopBundleSound("ringtone.wav");
    EXPECT_FALSE(player.isPlaying(ring));
    EXPECT_FALSE(player.playBundleSound("absent.wav"));
    foundation::Bundle::main().setResourcePath(saved);
}

TEST_F(Audio, SystemSoundsAreRecordedInOrder)
{
    SystemSound::play(SystemSound::kVibrate);
    SystemSound::play(1007);
    // Vibration is recorded under its number, 4095, in the same list as other sounds.
    EXPECT_EQ(SystemSound::played(), (std::vector<uint32_t> {4095, 1007}));
    SystemSound::clearPlayed();
    EXPECT_TRUE(SystemSound::played().empty());
}
