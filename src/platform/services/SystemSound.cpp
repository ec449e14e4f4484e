/*
 * Appends each played sound number to one process-wide list under a lock.
 */
#include "platform/services/SystemSound.h"

namespace services {

std::mutex& SystemSound::mutex()
{
    static std::mutex m;
    return m;
}

std::vector<uint32_t>& SystemSound::log()
{
    static std::vector<uint32_t> ids;
    return ids;
}

void SystemSound::play(uint32_t soundId)
{
    std::lock_guard lock(mutex());
    log().push_back(soundId);
}

std::vector<uint32_t> SystemSound::played()
{
    std::lock_guard lock(mutex());
    // The copy is made while the lock is held, so callers can read it freely.
    return log();
}

void SystemSound::clearPlayed()
{
    std::lock_guard lock(mutex());
    log().clear();
}

} // namespace services
