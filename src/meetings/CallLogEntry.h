#pragma once

#include "zrsdk/ZRCallLogEntry.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// One entry of the engine's call log as the history screens read it.
using CallLogEntry = ZRCallLogEntry;

// The engine's call log grouped by peer number, as every history screen shows it.
class CallLogGroups {
public:
    using Entry = std::shared_ptr<CallLogEntry>;
    using Group = std::vector<Entry>;

    // The text before the first at sign: "1001@a.example" is peer 1001.
    static std::string peerNumber(const std::string& peer);
    // Groups in the order of each peer number's first appearance; inside a group the
    // log's order stands. The host after the at sign is not compared.
    static std::vector<Group> group(const std::vector<Entry>& log);
    // The engine's log as it is now.
    static std::vector<Entry> readLog();
    // The first group whose peer number is that of the given peer text.
    static std::optional<Group> groupOf(const std::vector<Group>& groups, const std::string& peer);
    // Removes every entry of the group that has an id from the engine's log.
    static void remove(const Group& group);
};
