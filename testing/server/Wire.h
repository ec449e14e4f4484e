#pragma once

#include "server/State.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace emulator {

// The records as the REST interface sends them. Every function reads Data under the
// caller's lock.
namespace wire {

    // A directory user: "id", "name", "displayName", "email", "telephone", "cellphone",
    // "imageURL", "company", "systemManager", "orgId", "orgName", "departmentId", "depName",
    // "sipUserName", "sipAuthName", "vmr", "callNumber". No password of any kind.
    nlohmann::json user(const User& user);
    // The applicant of a meeting: "id", "name", "displayName", "imageURL".
    nlohmann::json person(const State::Data& data, int64_t userId);
    // A contact: "id", "userId", "name", "userName", "orgName", "callNumber", "email",
    // "telephone", "cellphone", "imageURL", "company", "systemManager", "status". A field
    // the directory does not have (e-mail, telephones, status of an outside number) is null.
    nlohmann::json contact(const State::Data& data, const Contact& contact);
    // "id", "name", "ownerId", "contacts" (the members as contacts, in the order added).
    nlohmann::json group(const State::Data& data, const Group& group);
    // "id", "name", "type", "e164", "ip", "callSpeed".
    nlohmann::json endpoint(const Endpoint& endpoint);
    // Every field of the meeting; "status" is "DELETED" for a cancelled one; "applicant",
    // "contacts", "users" and "endpoints" are objects.
    nlohmann::json meeting(const State::Data& data, const Meeting& meeting);
    // "id", "userId", "name", "callNumber", "videoMode", "audioMuted".
    nlohmann::json participant(const Participant& participant);

} // namespace wire

} // namespace emulator
