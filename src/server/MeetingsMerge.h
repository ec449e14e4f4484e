#pragma once

#include "components/ModelReader.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class ConfContact;
class ConfUser;
class Conference;
class ConferenceModel;

// What one meetings answer changes, worked out before anything is written.
class MeetingsMerge {
public:
    struct Meeting {
        int64_t confId = 0;
        std::shared_ptr<ConferenceModel> row; // none: not kept (deleted, or not the account's)
        bool removeStored = false; // "DELETED" or "FINISHED": the stored row goes first
        std::vector<std::shared_ptr<ConfContact>> contacts;
        std::vector<std::shared_ptr<ConfUser>> users;
        std::shared_ptr<Conference> calendar; // the meeting as the calendar sees it
    };
    std::vector<Meeting> meetings; // one per id, in answer order; a later duplicate wins
    int64_t cursor = 0; // the largest "lastModifiedTime", never below 0

    // The meeting as the screens handle it, from its stored row.
    static std::shared_ptr<Conference> conferenceFrom(const ConferenceModel& row);

    class Reader;
};

// Reads the answer's meetings, one element at a time, for the signed-in account.
class MeetingsMerge::Reader {
public:
    explicit Reader(int64_t accountId);
    void add(ModelReader::Value element);
    MeetingsMerge& merge() { return merge_; }

private:
    struct Invitees;

    int64_t accountId_;
    ModelReader meetings_;
    ModelReader contacts_;
    ModelReader users_;
    ModelReader applicants_;
    ModelReader endpoints_;
    MeetingsMerge merge_;
    std::unordered_map<int64_t, size_t> byId_;
};
