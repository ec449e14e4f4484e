/*
 * Turns the server's records into JSON text by appending to one string, with no tree of values in
 * between. The writer adds commas, quotes and escapes itself, while its callers must pair each
 * opening with its closing and follow each key with exactly one value. The record functions below
 * nest by passing the same writer on, so a meeting writes its applicant, contacts, users and
 * endpoints in place. Ids are looked up in the maps of Data as the text is written, so the output
 * shows the directory as it is at that moment.
 */
#include "server/Wire.h"

#include <charconv>

namespace emulator {

// Every key, value and opening bracket passes through here first. For {"a":1,"b":2} the key "a"
// finds the flag true, writes no comma and sets it false; the 1 only clears afterKey_; the key "b"
// finds false and gets its comma.
void JsonWriter::separate()
{
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!first_.empty()) {
        if (!first_.back())
            out_.push_back(',');
        first_.back() = false;
    }
}

// The separator must come before the push: it belongs to the enclosing level, while the new flag
// is for the level being opened.
JsonWriter& JsonWriter::open(char bracket)
{
    separate();
    out_.push_back(bracket);
    first_.push_back(true);
    return *this;
}

// Needs a matching open, as pop_back on an empty vector is undefined. The parent's flag was
// already cleared by the opening, so the next sibling gets its comma.
JsonWriter& JsonWriter::close(char bracket)
{
    out_.push_back(bracket);
    first_.pop_back();
    return *this;
}

// The name is written as an ordinary string, which gives it both the comma and the escaping.
// afterKey_ is set last, or that string would use it up.
JsonWriter& JsonWriter::key(std::string_view name)
{
    value(name);
    out_.push_back(':');
    afterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::value(std::string_view text)
{
    separate();
    static const char hex[] = "0123456789abcdef";
    out_.push_back('"');
    size_t plain = 0; // start of the run of characters that need no escape
    for (size_t i = 0; i < text.size(); ++i) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass for control
        // characters; as unsigned they are copied unchanged.
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        // Copies the pending run and restarts it after this character. For a"b the quote at index
        // 1 flushes "a" and sets plain to 2; the append after the loop adds "b".
        out_.append(text.data() + plain, i - plain);
        plain = i + 1;
        switch (c) {
        case '"':
            out_ += "\\\"";
            break;
        case '\\':
            out_ += "\\\\";
            break;
        case '\n':
            out_ += "\\n";
            break;
        case '\r':
            out_ += "\\r";
            break;
        case '\t':
            out_ += "\\t";
            break;
        default:
            out_ += "\\u00";
            out_.push_back(hex[c >> 4]);
            out_.push_back(hex[c & 15]);
        }
    }
    out_.append(text.data() + plain, text.size() - plain);
    out_.push_back('"');
    return *this;
}

JsonWriter& JsonWriter::value(int64_t number)
{
    separate();
    char buffer[24];
    // The longest int64_t has 20 characters with its sign, so the buffer cannot run out. to_chars
    // writes no terminating zero, hence the append by range.
    auto end = std::to_chars(buffer, buffer + sizeof buffer, number).ptr;
    out_.append(buffer, end);
    return *this;
}

JsonWriter& JsonWriter::value(bool flag)
{
    separate();
    out_ += flag ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::null()
{
    separate();
    out_ += "null";
    return *this;
}

namespace wire {

void user(JsonWriter& out, const User& u)
{
    out.beginObject()
        .field("id", u.id)
        .field("name", u.name)
        .field("displayName", u.displayName)
        .field("email", u.email)
        .field("telephone", u.telephone)
        .field("cellphone", u.cellphone)
        .field("imageURL", u.imageURL)
        .field("company", u.company)
        .field("systemManager", u.systemManager)
        .field("orgId", u.orgId)
        .field("orgName", u.orgName)
        .field("departmentId", u.departmentId)
        .field("depName", u.depName)
        .field("sipUserName", u.sipUserName)
        .field("sipAuthName", u.sipAuthName)
        .field("vmr", u.vmr)
        .field("callNumber", u.callNumber)
        .endObject();
}

void person(JsonWriter& out, const State::Data& data, int64_t userId)
{
    auto it = data.users.find(userId);
    // An unknown id still yields a complete object, with that id and empty texts. The static
    // object gives the reference something to bind to without copying a User.
    static const User nobody;
    const User& u = it == data.users.end() ? nobody : it->second;
    out.beginObject()
        .field("id", userId)
        .field("name", u.name)
        .field("displayName", u.displayName)
        .field("imageURL", u.imageURL)
        .endObject();
}

void contact(JsonWriter& out, const State::Data& data, const Contact& c)
{
    // A userId the directory no longer holds ends up at end() just like 0, so both are written as
    // outside numbers.
    auto it = c.userId > 0 ? data.users.find(c.userId) : data.users.end();
    out.beginObject().field("id", c.id).field("userId", c.userId).field("name", c.name);
    if (it == data.users.end()) {
        out.field("userName", "")
            .field("orgName", "")
            .field("callNumber", c.callNumber)
            .key("email")
            .null()
            .key("telephone")
            .null()
            .key("cellphone")
            .null()
            .field("imageURL", "")
            .field("company", 0)
            .field("systemManager", false)
            .key("status")
            .null();
    } else {
        const User& u = it->second;
        // The call number comes from the directory here, not from the contact, whereas "name"
        // above remains the one stored with the contact.
        out.field("userName", u.name)
            .field("orgName", u.orgName)
            .field("callNumber", u.callNumber)
            .key("email")
            .textOrNull(u.email)
            .key("telephone")
            .textOrNull(u.telephone)
            .key("cellphone")
            .textOrNull(u.cellphone)
            .field("imageURL", u.imageURL)
            .field("company", u.company)
            .field("systemManager", u.systemManager)
            .field("status", "ACTIVE");
    }
    out.endObject();
}

void group(JsonWriter& out, const State::Data& data, const Group& g)
{
    out.beginObject().field("id", g.id).field("name", g.name).field("ownerId", g.ownerId).key("contacts").beginArray();
    for (int64_t id : g.contactIds) {
        // Ids without a contact are skipped. No stray comma results, since commas are written only
        // when an element is.
        if (auto it = data.contacts.find(id); it != data.contacts.end())
            contact(out, data, it->second);
    }
    out.endArray().endObject();
}

void endpoint(JsonWriter& out, const Endpoint& e)
{
    out.beginObject()
        .field("id", e.id)
        .field("name", e.name)
        .field("type", e.type)
        .key("e164")
        .textOrNull(e.e164)
        .field("ip", e.ip)
        .field("callSpeed", e.callSpeed)
        .endObject();
}

void meeting(JsonWriter& out, const State::Data& data, const Meeting& m)
{
    // The conditional yields a temporary string in both cases; binding it to a const reference
    // keeps it alive to the end of the function.
    const std::string& status = m.deleted ? std::string("DELETED") : m.status;
    out.beginObject()
        .field("id", m.id)
        .field("numericId", m.numericId)
        .field("name", m.name)
        .field("startTime", m.startTime)
        .field("duration", m.duration)
        .field("lastModifiedTime", m.lastModifiedTime)
        .field("masterEndpointId", m.endpointIds.empty() ? int64_t(0) : m.endpointIds.front())
        .key("applicant");
    person(out, data, m.applicantId);
    // "autoRedialing" and "contactNum" go out as JSON strings, not as a boolean and a number.
    out.field("confPassword", m.confPassword)
        .field("layout", m.layout)
        .field("status", status)
        .field("confStatus", status)
        .field("autoRedialing", "false")
        .field("contactNum", std::to_string(m.contacts.size()))
        .field("remarks", m.remarks)
        .field("groupId", m.groupId)
        .field("confType", m.confType)
        .field("confDefinition", "1080P")
        .key("contacts")
        .beginArray();
    // These are the meeting's own copies of the contacts, so later edits to the owner's contact
    // list do not show; users and endpoints are kept as ids, and those not found are left out.
    for (const Contact& c : m.contacts)
        contact(out, data, c);
    out.endArray().key("users").beginArray();
    for (int64_t id : m.userIds) {
        if (auto it = data.users.find(id); it != data.users.end())
            user(out, it->second);
    }
    out.endArray().key("endpoints").beginArray();
    for (int64_t id : m.endpointIds) {
        if (auto it = data.endpoints.find(id); it != data.endpoints.end())
            endpoint(out, it->second);
    }
    out.endArray().endObject();
}

void participant(JsonWriter& out, const Participant& p)
{
    out.beginObject()
        .field("id", p.id)
        .field("userId", p.userId)
        .field("name", p.name)
        .field("callNumber", p.callNumber)
        .field("videoMode", p.videoMode)
        .field("audioMuted", p.muted)
        .endObject();
}

} // namespace wire

} // namespace emulator
