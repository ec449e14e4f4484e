#include "server/Wire.h"

namespace emulator::wire {

namespace {

    nlohmann::json orNull(const std::string& text)
    {
        return text.empty() ? nlohmann::json() : nlohmann::json(text);
    }

} // namespace

nlohmann::json user(const User& u)
{
    return {
        { "id", u.id },
        { "name", u.name },
        { "displayName", u.displayName },
        { "email", u.email },
        { "telephone", u.telephone },
        { "cellphone", u.cellphone },
        { "imageURL", u.imageURL },
        { "company", u.company },
        { "systemManager", u.systemManager },
        { "orgId", u.orgId },
        { "orgName", u.orgName },
        { "departmentId", u.departmentId },
        { "depName", u.depName },
        { "sipUserName", u.sipUserName },
        { "sipAuthName", u.sipAuthName },
        { "vmr", u.vmr },
        { "callNumber", u.callNumber },
    };
}

nlohmann::json person(const State::Data& data, int64_t userId)
{
    auto it = data.users.find(userId);
    if (it == data.users.end())
        return { { "id", userId }, { "name", "" }, { "displayName", "" }, { "imageURL", "" } };
    const User& u = it->second;
    return { { "id", u.id }, { "name", u.name }, { "displayName", u.displayName }, { "imageURL", u.imageURL } };
}

nlohmann::json contact(const State::Data& data, const Contact& c)
{
    auto it = c.userId > 0 ? data.users.find(c.userId) : data.users.end();
    if (it == data.users.end()) {
        return {
            { "id", c.id },
            { "userId", c.userId },
            { "name", c.name },
            { "userName", "" },
            { "orgName", "" },
            { "callNumber", c.callNumber },
            { "email", nullptr },
            { "telephone", nullptr },
            { "cellphone", nullptr },
            { "imageURL", "" },
            { "company", 0 },
            { "systemManager", false },
            { "status", nullptr },
        };
    }
    const User& u = it->second;
    return {
        { "id", c.id },
        { "userId", u.id },
        { "name", c.name },
        { "userName", u.name },
        { "orgName", u.orgName },
        { "callNumber", u.callNumber },
        { "email", orNull(u.email) },
        { "telephone", orNull(u.telephone) },
        { "cellphone", orNull(u.cellphone) },
        { "imageURL", u.imageURL },
        { "company", u.company },
        { "systemManager", u.systemManager },
        { "status", "ACTIVE" },
    };
}

nlohmann::json group(const State::Data& data, const Group& g)
{
    nlohmann::json members = nlohmann::json::array();
    for (int64_t id : g.contactIds) {
        if (auto it = data.contacts.find(id); it != data.contacts.end())
            members.push_back(contact(data, it->second));
    }
    return { { "id", g.id }, { "name", g.name }, { "ownerId", g.ownerId }, { "contacts", std::move(members) } };
}

nlohmann::json endpoint(const Endpoint& e)
{
    return { { "id", e.id }, { "name", e.name }, { "type", e.type }, { "e164", orNull(e.e164) }, { "ip", e.ip },
        { "callSpeed", e.callSpeed } };
}

nlohmann::json meeting(const State::Data& data, const Meeting& m)
{
    nlohmann::json contacts = nlohmann::json::array();
    for (const Contact& c : m.contacts)
        contacts.push_back(contact(data, c));
    nlohmann::json users = nlohmann::json::array();
    for (int64_t id : m.userIds) {
        if (auto it = data.users.find(id); it != data.users.end())
            users.push_back(user(it->second));
    }
    nlohmann::json endpoints = nlohmann::json::array();
    for (int64_t id : m.endpointIds) {
        if (auto it = data.endpoints.find(id); it != data.endpoints.end())
            endpoints.push_back(endpoint(it->second));
    }
    std::string status = m.deleted ? "DELETED" : m.status;
    return {
        { "id", m.id },
        { "numericId", m.numericId },
        { "name", m.name },
        { "startTime", m.startTime },
        { "duration", m.duration },
        { "lastModifiedTime", m.lastModifiedTime },
        { "masterEndpointId", m.endpointIds.empty() ? 0 : m.endpointIds.front() },
        { "applicant", person(data, m.applicantId) },
        { "confPassword", m.confPassword },
        { "layout", m.layout },
        { "status", status },
        { "confStatus", status },
        { "autoRedialing", "false" },
        { "contactNum", std::to_string(m.contacts.size()) },
        { "remarks", m.remarks },
        { "groupId", m.groupId },
        { "confType", m.confType },
        { "confDefinition", "1080P" },
        { "contacts", std::move(contacts) },
        { "users", std::move(users) },
        { "endpoints", std::move(endpoints) },
    };
}

nlohmann::json participant(const Participant& p)
{
    return { { "id", p.id }, { "userId", p.userId }, { "name", p.name }, { "callNumber", p.callNumber },
        { "videoMode", p.videoMode }, { "audioMuted", p.muted } };
}

} // namespace emulator::wire
