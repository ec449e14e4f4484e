#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace services {

// Plays sound files, each known by its path; no sound is heard (there is no sound device
// behind the stand-in) but what plays, how often it loops and when it ends are kept as a
// device would: a sound of n loops ends after (n + 1) times its length on the main loop's
// clock; a sound with loops -1 repeats until it is stopped. WAVE files only, since their
// length is needed. Any thread.
class SoundPlayer {
public:
    static SoundPlayer& shared();

    // Starts (or restarts) the sound of the file; false when it is missing or not a
    // readable WAVE file.
    bool play(const std::filesystem::path& file, int numberOfLoops = -1);
    // The bundle resource of that file name ("ringtone.wav"), looping until stopped.
    bool playBundleSound(const std::string& fileName, int numberOfLoops = -1);
    void stop(const std::filesystem::path& file);
    void stopBundleSound(const std::string& fileName);
    void stopAll();

    bool isPlaying(const std::filesystem::path& file) const;
    std::vector<std::filesystem::path> playing() const;
    // How many times the file was started since the last reset.
    int playCount(const std::filesystem::path& file) const;
    void reset();

    // Length in seconds of a WAVE file; negative when it is not one.
    static double wavDuration(const std::filesystem::path& file);

private:
    SoundPlayer() = default;
    void finished(const std::filesystem::path& file, uint64_t generation);

    struct Sound {
        uint64_t generation;
        int loops;
    };
    mutable std::mutex mutex_;
    std::map<std::filesystem::path, Sound> playing_;
    std::map<std::filesystem::path, int> playCounts_;
    uint64_t nextGeneration_ = 1;
};

} // namespace services
