/*
 * Lists a call log entry's fields as named JSON values in a fixed order, a missing id becoming
 * null rather than 0.
 */
#include "zrsdk/ZRCallLogEntry.h"

std::vector<ZRProperty> ZRCallLogEntry::properties() const
{
    return {
        { "id", id_ ? nlohmann::json(*id_) : nlohmann::json(), nullptr },
        { "peer", peer_, nullptr },
        { "displayName", displayName_, nullptr },
        { "startTime", startTime_, nullptr },
        { "duration", duration_, nullptr },
        { "status", status_, nullptr },
        { "dir", dir_, nullptr },
        { "isAudioOnly", isAudioOnly_, nullptr },
    };
}
