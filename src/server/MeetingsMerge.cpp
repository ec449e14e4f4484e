/*
 * Turns the meetings of one server answer into pending changes for one account, writing nothing to
 * storage itself. Each element passed to Reader::add is walked once, its fields going into a
 * ConferenceModel row and its nested applicant, invitees and endpoints into local holders. Only
 * after the walk is membership decided, since it may need fields that arrive in any order. The
 * result goes into the shared MeetingsMerge, where byId_ maps a meeting id to its place, so
 * merge() is complete once the last element has been added.
 */
#include "server/MeetingsMerge.h"

#include "components/ConfContact.h"
#include "components/ConfUser.h"
#include "components/Conference.h"
#include "components/ConferenceModel.h"
#include "components/Endpoint.h"
#include "components/User.h"

#include <algorithm>
#include <string>

namespace {

using simdjson::ondemand::json_type;

template <class M>
std::shared_ptr<M> newRow()
{
    // The cast is unchecked; it holds because the instance comes from M's own modelClass().
    return std::static_pointer_cast<M>(M::modelClass().newInstance());
}

} // namespace

// Copies field by field and leaves the status out, so a caller that needs one sets it afterwards,
// as Reader::add does.
std::shared_ptr<Conference> MeetingsMerge::conferenceFrom(const ConferenceModel& row)
{
    auto conference = std::make_shared<Conference>();
    conference->setConfId(row.confId());
    conference->setApplicantId(row.applicantId());
    conference->setApplicantImageUrl(row.applicantImageUrl());
    conference->setLastModifiedTime(row.lastModifiedTime());
    conference->setConfType(row.confType());
    conference->setRemarks(row.remarks());
    conference->setConfPassword(row.confPassword());
    conference->setApplicantName(row.applicantName());
    conference->setStartTime(row.startTime());
    conference->setDuration(row.duration());
    conference->setName(row.name());
    conference->setNumericId(row.numericId());
    conference->setEndpointNames(row.endpointNames());
    return conference;
}

// One meeting's invitees as its last "contacts" and "users" lists gave them, with the ids
// the membership test reads: each element's "userId" (contacts) or "id" (users), 0 for an
// element that is no dictionary.
struct MeetingsMerge::Reader::Invitees {
    std::vector<std::shared_ptr<ConfContact>> contacts;
    std::vector<int64_t> contactMembers;
    std::vector<std::shared_ptr<ConfUser>> users;
    std::vector<int64_t> userMembers;
};

MeetingsMerge::Reader::Reader(int64_t accountId)
    : accountId_(accountId)
    , meetings_(ConferenceModel::modelClass())
    , contacts_(ConfContact::modelClass())
    , users_(ConfUser::modelClass())
    , applicants_(User::modelClass())
    , endpoints_(Endpoint::modelClass())
{
}

namespace {

// One invitee list: its dictionaries as rows of M, each given the element's "id" through
// setId, and in members the integer of each element's memberKey (0 for an element that is
// no dictionary), which the membership test reads.
template <class M>
void readInvitees(const ModelReader& reader, ModelReader::Value value, std::string_view memberKey,
    void (M::*setId)(int64_t), std::vector<std::shared_ptr<M>>& rows, std::vector<int64_t>& members)
{
    // Clearing first makes a repeated key in the same meeting replace the earlier list instead of
    // adding to it, even when the later value is no array.
    rows.clear();
    members.clear();
    if (value.type() != json_type::array) {
        ModelReader::check(value);
        return;
    }
    for (auto item : value.get_array()) {
        ModelReader::Value element = item.value();
        if (element.type() != json_type::object) {
            ModelReader::check(element);
            // The 0 keeps one entry per list element, so members can be longer than rows and the
            // two must not be matched by index.
            members.push_back(0);
            continue;
        }
        auto row = newRow<M>();
        ModelReader::Filling filling(*row);
        int64_t id = 0, member = 0;
        for (auto result : element.get_object()) {
            simdjson::ondemand::field field = std::move(result);
            const std::string_view key = ModelReader::keyOf(field);
            if (key == "id" || key == memberKey) {
                // An on-demand value can be consumed only once, so the scalar is read here and
                // then shared by the id, the member id and the row. For users, memberKey is itself
                // "id", and both tests below match the same field.
                const ModelReader::Scalar scalar = ModelReader::scalar(field.value());
                if (key == "id")
                    id = ModelReader::integerOf(scalar);
                if (key == memberKey)
                    member = ModelReader::integerOf(scalar);
                reader.take(filling, key, scalar);
            } else {
                reader.take(filling, key, field.value());
            }
        }
        ((*row).*setId)(id);
        // The id is set after all fields, so it overrides anything take() stored under it; without
        // an "id" field it is 0.
        rows.push_back(std::move(row));
        members.push_back(member);
    }
}

} // namespace

void MeetingsMerge::Reader::add(ModelReader::Value element)
{
    if (element.type() != json_type::object) {
        ModelReader::check(element);
        return;
    }
    auto row = newRow<ConferenceModel>();
    ModelReader::Filling filling(*row);
    std::shared_ptr<User> applicant;
    Invitees invitees;
    std::string names;
    for (auto result : element.get_object()) {
        simdjson::ondemand::field field = std::move(result);
        const std::string_view key = ModelReader::keyOf(field);
        if (key == "applicant") {
            applicant = applicants_.read<User>(field.value());
        } else if (key == "contacts") {
            readInvitees(contacts_, field.value(), "userId", &ConfContact::setContactId, invitees.contacts,
                invitees.contactMembers);
        } else if (key == "users") {
            readInvitees(users_, field.value(), "id", &ConfUser::setUserId, invitees.users, invitees.userMembers);
        } else if (key == "endpoints") {
            names.clear();
            ModelReader::Value endpoints = field.value();
            if (endpoints.type() != json_type::array) {
                ModelReader::check(endpoints);
                continue;
            }
            // Names are joined in answer order with the separator between them only: "A" and "B"
            // give "A、 B".
            for (auto item : endpoints.get_array())
                if (auto endpoint = endpoints_.read<Endpoint>(item.value()))
                    names += (names.empty() ? "" : "、 ") + endpoint->name();
        } else {
            meetings_.take(filling, key, field.value());
        }
    }

    // Done before the id check and the membership test, so meetings that are dropped or not the
    // account's still move the cursor forward.
    if (row->lastModifiedTime() > merge_.cursor)
        merge_.cursor = row->lastModifiedTime();
    if (row->confId() <= 0)
        return; // nothing to store it under

    // Must come before the membership test, which compares the applicant id set here. The display
    // name is preferred, with the plain name used when it is empty.
    if (applicant) {
        row->setApplicantId(applicant->userId());
        row->setApplicantImageUrl(applicant->imageURL());
        row->setApplicantName(applicant->displayName().empty() ? applicant->name() : applicant->displayName());
    }
    bool isMember = row->applicantId() == accountId_;
    if (!isMember) {
        // A "TRADITIONAL" meeting is matched against its users, any other type against the
        // "userId" of its contacts.
        const auto& members = row->confType() == "TRADITIONAL" ? invitees.userMembers : invitees.contactMembers;
        isMember = std::find(members.begin(), members.end(), accountId_) != members.end();
    }
    // A meeting the account has no part in is treated as deleted, whatever status the server gave,
    // so a stored copy from earlier membership goes too.
    const std::string status = isMember ? row->status() : std::string("DELETED");

    Meeting meeting;
    meeting.confId = row->confId();
    // "FINISHED" sets removeStored and still keeps the new row below, so the stored row is
    // replaced; "DELETED" leaves no row, so it is only removed.
    meeting.removeStored = status == "DELETED" || status == "FINISHED";
    // Invitees take the meeting's id only now, because "confId" may come after the lists in the
    // answer.
    for (auto& contact : invitees.contacts)
        contact->setConfId(meeting.confId);
    for (auto& user : invitees.users)
        user->setConfId(meeting.confId);
    meeting.contacts = std::move(invitees.contacts);
    meeting.users = std::move(invitees.users);
    row->setEndpointNames(std::move(names));

    // Built while row is still owned here and after the endpoint names are set; moving row away
    // first would leave nothing to copy from.
    meeting.calendar = conferenceFrom(*row);
    meeting.calendar->setStatus(status);
    if (status != "DELETED")
        meeting.row = std::move(row);

    // The index offered is the place the meeting would get if new. Ids 7, 9, 7 give places 0 and
    // 1, and the third overwrites place 0, keeping the order of first appearance.
    auto [it, added] = byId_.emplace(meeting.confId, merge_.meetings.size());
    if (added)
        merge_.meetings.push_back(std::move(meeting));
    else
        merge_.meetings[it->second] = std::move(meeting);
}
