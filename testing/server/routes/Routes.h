#pragma once

#include "server/State.h"
#include "server/Wire.h"

#include <cstdint>
#include <map>
#include <string>

namespace emulator {

class Router;

// The record with that id when the account owns it; none when it is missing or another's.
template <class Map> auto* owned(Map& records, int64_t id, int64_t owner)
{
    auto it = records.find(id);
    return it == records.end() || it->second.ownerId != owner ? nullptr : &it->second;
}

// The account's records as a JSON list, by ascending id.
template <class Record>
std::string ownedList(const State::Data& data, const std::map<int64_t, Record>& records, int64_t owner,
    void (*write)(JsonWriter&, const State::Data&, const Record&))
{
    JsonWriter out;
    out.beginArray();
    for (const auto& [id, record] : records) {
        if (record.ownerId == owner)
            write(out, data, record);
    }
    return out.endArray().take();
}

// Each resource group registers its routes from a file of its own under routes/.
void addWhiteboardRoutes(Router& router);
void addSessionRoutes(Router& router);
void addUserRoutes(Router& router);
void addContactRoutes(Router& router);
void addGroupRoutes(Router& router);
void addMeetingRoutes(Router& router);
void addDirectoryRoutes(Router& router);
void addConferenceControlRoutes(Router& router);
void addControlRoutes(Router& router);

inline void addAllRoutes(Router& router)
{
    addWhiteboardRoutes(router);
    addSessionRoutes(router);
    addUserRoutes(router);
    addContactRoutes(router);
    addGroupRoutes(router);
    addMeetingRoutes(router);
    addDirectoryRoutes(router);
    addConferenceControlRoutes(router);
    addControlRoutes(router);
}

} // namespace emulator
