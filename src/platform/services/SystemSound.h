#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

namespace services {

// The platform's short system sounds and the vibration, by number. Nothing is heard or
// felt here; the numbers played are kept in order for tests. Any thread.
class SystemSound {
public:
    static constexpr uint32_t kVibrate = 4095;

    static void play(uint32_t soundId);
    static std::vector<uint32_t> played();
    static void clearPlayed();

private:
    static std::mutex& mutex();
    static std::vector<uint32_t>& log();
};

} // namespace services
