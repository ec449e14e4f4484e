/*
 * Lists a stream's statistics by name in declaration order. The resolution becomes a two-number
 * array, width first, so 1280 by 720 appears as [1280, 720] and not as a nested record.
 */
#include "zrsdk/ZRStatisticsEntry.h"

std::vector<ZRProperty> ZRStatisticsEntry::properties() const
{
    return {
        { "is_encrypted", is_encrypted_, nullptr },
        { "type", type_, nullptr },
        { "dir", dir_, nullptr },
        { "payload_type", payload_type_, nullptr },
        { "real_bandwidth", real_bandwidth_, nullptr },
        { "resolution", nlohmann::json::array({ resolution_.width, resolution_.height }), nullptr },
        { "fps", fps_, nullptr },
        { "packet_loss_rate", packet_loss_rate_, nullptr },
        { "cum_packet_loss", cum_packet_loss_, nullptr },
    };
}
