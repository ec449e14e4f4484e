#pragma once

#include "server/State.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace emulator {

// JSON text written straight into a string: the long answers (5,000 users, 5,000 meetings
// with their invitees) are built this way, several times faster than through json values.
class JsonWriter {
public:
    JsonWriter& beginObject() { return open('{'); }
    JsonWriter& endObject() { return close('}'); }
    JsonWriter& beginArray() { return open('['); }
    JsonWriter& endArray() { return close(']'); }
    JsonWriter& key(std::string_view name);
    JsonWriter& value(std::string_view text);
    JsonWriter& value(const char* text) { return value(std::string_view(text)); }
    JsonWriter& value(const std::string& text) { return value(std::string_view(text)); }
    JsonWriter& value(int64_t number);
    JsonWriter& value(int number) { return value(static_cast<int64_t>(number)); }
    JsonWriter& value(bool flag);
    JsonWriter& null();
    JsonWriter& textOrNull(std::string_view text) { return text.empty() ? null() : value(text); }
    // A key and its value in one call.
    template <class T> JsonWriter& field(std::string_view name, const T& v) { return key(name).value(v); }

    std::string take() { return std::move(out_); }
    void reserve(size_t bytes) { out_.reserve(bytes); }

private:
    void separate(); // the comma before an element, unless it is the first or follows a key
    JsonWriter& open(char bracket);
    JsonWriter& close(char bracket);
    std::string out_;
    std::vector<bool> first_; // per open object or list: whether nothing is in it yet
    bool afterKey_ = false;
};

// The records as the REST interface sends them. Every function reads Data under the
// caller's lock.
namespace wire {

// A directory user: "id", "name", "displayName", "email", "telephone", "cellphone",
// "imageURL", "company", "systemManager", "orgId", "orgName", "departmentId", "depName",
// "sipUserName", "sipAuthName", "vmr", "callNumber". No password of any kind.
void user(JsonWriter& out, const User& user);
// The applicant of a meeting: "id", "name", "displayName", "imageURL".
void person(JsonWriter& out, const State::Data& data, int64_t userId);
// A contact: "id", "userId", "name", "userName", "orgName", "callNumber", "email",
// "telephone", "cellphone", "imageURL", "company", "systemManager", "status". A field
// the directory does not have (e-mail, telephones, status of an outside number) is null.
void contact(JsonWriter& out, const State::Data& data, const Contact& contact);
// "id", "name", "ownerId", "contacts" (the members as contacts, in the order added).
void group(JsonWriter& out, const State::Data& data, const Group& group);
// "id", "name", "type", "e164", "ip", "callSpeed".
void endpoint(JsonWriter& out, const Endpoint& endpoint);
// Every field of the meeting; "status" is "DELETED" for a cancelled one; "applicant",
// "contacts" (contacts), "users" (users) and "endpoints" are objects.
void meeting(JsonWriter& out, const State::Data& data, const Meeting& meeting);
// "id", "userId", "name", "callNumber", "videoMode", "audioMuted".
void participant(JsonWriter& out, const Participant& participant);

// One record as JSON text: text(wire::user, u), text(wire::meeting, data, m), ...
template <class F, class... Args> std::string text(F&& write, const Args&... args)
{
    JsonWriter out;
    write(out, args...);
    return out.take();
}

} // namespace wire

} // namespace emulator
