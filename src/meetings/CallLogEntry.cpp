/*
 * Groups a call log by peer number, finds one peer's group and deletes a group's entries from the
 * engine. Grouping and lookup work purely on the lists passed in, while reading and removing go
 * through the shared manager's engine object. Removing leaves the lists already in hand unchanged,
 * so read and group the log again to see the result.
 */
#include "meetings/CallLogEntry.h"

#include "engine/GlobalManager.h"
#include "zrsdk/ZREngineObj.h"

// Without an at sign find gives npos, and substr then keeps the whole text. A text that starts
// with the at sign gives an empty number.
std::string CallLogGroups::peerNumber(const std::string& peer) { return peer.substr(0, peer.find('@')); }

std::vector<CallLogGroups::Group> CallLogGroups::group(const std::vector<Entry>& log)
{
    std::vector<Group> groups;
    std::vector<std::string> numbers; // of each group, in step with groups
    for (const auto& entry : log) {
        if (!entry)
            continue;
        const std::string number = peerNumber(entry->peer());
        size_t at = 0;
        // A linear search keeps the groups in order of first appearance. For 1001@a, 1002@a,
        // 1001@b the third entry stops at index 0, giving two groups: the first and third entries,
        // then the second.
        while (at < numbers.size() && numbers[at] != number)
            ++at;
        if (at == numbers.size()) {
            numbers.push_back(number);
            groups.emplace_back();
        }
        groups[at].push_back(entry);
    }
    return groups;
}

std::vector<CallLogGroups::Entry> CallLogGroups::readLog() { return GlobalManager::shareManager()->zrengiObj()->getCallLog(); }

std::optional<CallLogGroups::Group> CallLogGroups::groupOf(const std::vector<Group>& groups, const std::string& peer)
{
    const std::string number = peerNumber(peer);
    // The first entry can speak for its group because group() puts only equal numbers together.
    // The result is a copy of the list that shares the entries.
    for (const auto& group : groups)
        if (!group.empty() && peerNumber(group.front()->peer()) == number)
            return group;
    return std::nullopt;
}

void CallLogGroups::remove(const Group& group)
{
    auto engine = GlobalManager::shareManager()->zrengiObj();
    // The engine removes by id, so null entries and entries without an id are passed over and the
    // rest are still removed.
    for (const auto& entry : group)
        if (entry && entry->id())
            engine->removeCallLog(*entry->id());
}
