/*
 * Keeps track of which sounds are playing rather than producing audio. A start reads the length
 * from the file's WAVE headers, records the path under a fresh generation number and, for a finite
 * loop count, schedules an end on the main queue; that end removes the entry only if its
 * generation still matches. The bundle variants turn a file name into a path and then use the same
 * start and stop. One mutex guards both maps and the counter, and the file is read before it is
 * taken.
 */
#include "platform/services/SoundPlayer.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"

#include <spdlog/spdlog.h>

#include <cstring>
#include <fstream>

namespace services {

namespace {

uint32_t le32(const char* p)
{
    auto b = reinterpret_cast<const unsigned char*>(p);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

uint16_t le16(const char* p)
{
    auto b = reinterpret_cast<const unsigned char*>(p);
    return uint16_t(b[0] | b[1] << 8);
}

// Splits at the last dot, so "a.b.wav" looks up name "a.b" with type "wav", and a name without a
// dot has an empty type. An empty path means the bundle has no such resource.
std::filesystem::path bundlePath(const std::string& fileName)
{
    auto dot = fileName.rfind('.');
    std::string name = dot == std::string::npos ? fileName : fileName.substr(0, dot);
    std::string type = dot == std::string::npos ? "" : fileName.substr(dot + 1);
    auto path = foundation::Bundle::main().pathForResource(name, type);
    return path ? *path : std::filesystem::path();
}

} // namespace

SoundPlayer& SoundPlayer::shared()
{
    static SoundPlayer player;
    return player;
}

double SoundPlayer::wavDuration(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    char header[12];
    if (!in.read(header, 12) || std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0)
        return -1;
    uint32_t byteRate = 0;
    // Chunks until the data chunk; the format chunk comes before it.
    for (int guard = 0; guard < 64; ++guard) {
        char chunk[8];
        if (!in.read(chunk, 8))
            return -1;
        uint32_t size = le32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16)
                return -1;
            char fmt[16];
            if (!in.read(fmt, 16))
                return -1;
            byteRate = le32(fmt + 8);
            if (le16(fmt + 2) == 0 || byteRate == 0)
                return -1;
            // Skips what is left of the format chunk plus the pad byte that follows an odd size:
            // 18 skips 2 bytes, and 17 skips 1 + 1.
            in.seekg(std::streamoff(size - 16 + (size & 1)), std::ios::cur);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Data bytes over bytes per second: 176400 at 88200 gives 2 s. The rate is still 0 if
            // no format chunk came first, which counts as unreadable.
            return byteRate ? double(size) / byteRate : -1;
        } else {
            in.seekg(std::streamoff(size) + (size & 1), std::ios::cur);
        }
        if (!in)
            return -1;
    }
    return -1;
}

bool SoundPlayer::play(const std::filesystem::path& file, int numberOfLoops)
{
    double length = wavDuration(file);
    if (length < 0) {
        spdlog::warn("sound: cannot play {}", file.string());
        return false;
    }
    uint64_t generation;
    {
        std::lock_guard lock(mutex_);
        generation = nextGeneration_++;
        // A restart overwrites the entry, so the end scheduled for the earlier start no longer
        // matches and cannot cut the new sound short.
        playing_[file] = {generation, numberOfLoops};
        ++playCounts_[file];
    }
    if (numberOfLoops >= 0) {
        // Loops are repeats after the first pass: a 2 s file with 2 loops ends after 6 s. A
        // negative count schedules no end, so the entry stays until it is stopped.
        double total = length * (double(numberOfLoops) + 1);
        foundation::dispatchMainAfter(total, [this, file, generation] { finished(file, generation); });
    }
    return true;
}

bool SoundPlayer::playBundleSound(const std::string& fileName, int numberOfLoops)
{
    auto path = bundlePath(fileName);
    if (path.empty()) {
        spdlog::warn("sound: no resource {}", fileName);
        return false;
    }
    return play(path, numberOfLoops);
}

void SoundPlayer::finished(const std::filesystem::path& file, uint64_t generation)
{
    std::lock_guard lock(mutex_);
    auto it = playing_.find(file);
    if (it != playing_.end() && it->second.generation == generation)
        playing_.erase(it);
}

void SoundPlayer::stop(const std::filesystem::path& file)
{
    std::lock_guard lock(mutex_);
    playing_.erase(file);
}

void SoundPlayer::stopBundleSound(const std::string& fileName)
{
    auto path = bundlePath(fileName);
    if (!path.empty())
        stop(path);
}

void SoundPlayer::stopAll()
{
    std::lock_guard lock(mutex_);
    playing_.clear();
}

bool SoundPlayer::isPlaying(const std::filesystem::path& file) const
{
    std::lock_guard lock(mutex_);
    return playing_.count(file) > 0;
}

std::vector<std::filesystem::path> SoundPlayer::playing() const
{
    std::lock_guard lock(mutex_);
    std::vector<std::filesystem::path> out;
    for (const auto& [path, sound] : playing_)
        out.push_back(path);
    return out;
}

int SoundPlayer::playCount(const std::filesystem::path& file) const
{
    std::lock_guard lock(mutex_);
    auto it = playCounts_.find(file);
    return it == playCounts_.end() ? 0 : it->second;
}

void SoundPlayer::reset()
{
    // The generation counter is not rewound, so an end scheduled before the reset cannot match a
    // sound started after it.
    std::lock_guard lock(mutex_);
    playing_.clear();
    playCounts_.clear();
}

} // namespace services
