/*
 * Holds one CA file path for the whole process; a mutex guards it, and readers get a copy.
 */
#include "platform/foundation/TrustStore.h"

#include <mutex>

namespace foundation {

namespace {
std::mutex gMutex;
std::string gCAFile;
} // namespace

void TrustStore::setCAFile(const std::string& path)
{
    std::lock_guard lock(gMutex);
    gCAFile = path;
}

std::string TrustStore::caFile()
{
    std::lock_guard lock(gMutex);
    return gCAFile;
}

} // namespace foundation
