// Meetings: the synchronised list, scheduling, cancelling, control and participants.
//
//   GET  meetings?token&lastModifiedTime=C&joinMode=MERTA
//        -> [meeting] (Wire.h) by ascending id: every meeting of the account's company,
//           whether or not the account is invited (clients keep those they belong to).
//           C = 0 (or absent): the meetings that are not cancelled, finished ones included.
//           C > 0: the meetings changed after C (strictly), cancelled ones with "status"
//           "DELETED". Every change stamps "lastModifiedTime" later than any earlier one.
//           joinMode is the client's join mode: absent or "MERTA" (all types are answered);
//           any other value: 400 4000.
//   POST meetings?token {"name", "startTime", "duration", "groupId", "confType", "layout",
//        "contactIds", "endpointIds", "confPassword", "remarks"}
//        Numbers as decimal text (or numbers); "contactIds" are the account's contacts and
//        also invite their directory users; "groupId" 0 or one of the account's groups;
//        "confType" "MERTA" or "TRADITIONAL". A "startTime" of 0 starts it at once (now).
//        Status "ONGOING" when the start has come, else "APPROVED"; a meeting that would
//        end before now: 400 4000.
//        -> 201 the meeting (with "id", "numericId", "status", "confPassword", ...)
//   PUT  meetings/{id}?token   the same body -> 200 the meeting; 409 4009 when finished
//   DELETE meetings/{id}?token -> {"result": "ok"}; later fetches report it "DELETED"
//   PUT  meetings/{id}/control/{type}?token [body ignored]   type: "terminate" (status
//        "FINISHED"), "lock", "unlock", "muteAll", "unmuteAll" -> {"result": "ok"};
//        400 4000 unknown type, 409 4009 when the meeting is not running
//   POST meetings/{id}/participants?token {"userIds", "contactIds", "callNumbers"}
//        calls them into the running meeting -> {"result": "ok"}; 409 when not running
//   POST meetings/{id}/inviteParticipants?token   the same body: adds them to the
//        invitees (stamped) and, while it runs, calls them in -> {"result": "ok"}
//   PUT  meetings/{id}/participants/{partId}/control/{type}?token   type: "mute",
//        "unmute", "remove" -> {"result": "ok"}; 404 4004 no such participant
//   GET  meetings/{numericId}/simpleparticipants?token   (the meeting's number)
//        -> [{"id", "userId", "name", "callNumber", "videoMode", "audioMuted"}]; [] when
//           the meeting is not running; 404 4004 for an unknown number
//
// Changes and control are the applicant's (403 4003 for others); a cancelled meeting or
// one of another company is 404 4004. Statuses do not advance with the clock: tests change
// them with State::updateMeeting, finishMeeting and deleteMeeting.
#include "server/Emulator.h"
#include "server/Router.h"
#include "server/Wire.h"
#include "server/routes/Routes.h"

#include <algorithm>

namespace emulator {

namespace {

const std::string kRest = kRestBase;

struct Schedule {
    std::string name;
    int64_t startTime = 0;
    int64_t duration = 0;
    int64_t groupId = 0;
    std::string confType = "MERTA";
    std::string layout = "0X0";
    std::vector<int64_t> contactIds;
    std::vector<int64_t> endpointIds;
    std::optional<std::string> confPassword;
    std::optional<std::string> remarks;
};

std::optional<Schedule> readSchedule(Exchange& ex)
{
    auto body = ex.objectBody();
    if (!body)
        return std::nullopt;
    Schedule s;
    std::string password, remarks;
    if (!ex.text(*body, "name", s.name, true) || !ex.integer(*body, "startTime", s.startTime, true)
        || !ex.integer(*body, "duration", s.duration, true) || !ex.integer(*body, "groupId", s.groupId)
        || !ex.text(*body, "confType", s.confType) || !ex.text(*body, "layout", s.layout)
        || !ex.idList(*body, "contactIds", s.contactIds) || !ex.idList(*body, "endpointIds", s.endpointIds)
        || !ex.text(*body, "confPassword", password) || !ex.text(*body, "remarks", remarks))
        return std::nullopt;
    if (body->contains("confPassword") && !(*body)["confPassword"].is_null())
        s.confPassword = password;
    if (body->contains("remarks") && !(*body)["remarks"].is_null())
        s.remarks = remarks;
    if (s.name.find_first_not_of(" \t") == std::string::npos) {
        ex.fail(400, errors::kBadRequest, "The meeting needs a name.");
        return std::nullopt;
    }
    if (s.startTime < 0 || s.duration <= 0) {
        ex.fail(400, errors::kBadRequest, "The meeting needs a start and a duration above 0.");
        return std::nullopt;
    }
    if (s.confType != "MERTA" && s.confType != "TRADITIONAL") {
        ex.fail(400, errors::kBadRequest, "\"confType\" must be MERTA or TRADITIONAL.");
        return std::nullopt;
    }
    return s;
}

// Applies the schedule to the meeting; an error text when it names what the account
// may not use.
std::optional<std::string> apply(State::Data& data, int64_t account, const Schedule& s, Meeting& m)
{
    const int64_t start = s.startTime == 0 ? data.now() : s.startTime;
    if (start + s.duration <= data.now())
        return "The meeting would end before now.";
    if (s.groupId != 0 && !owned(data.groups, s.groupId, account))
        return std::to_string(s.groupId) + " is not one of your groups.";
    std::vector<Contact> contacts;
    std::vector<int64_t> users;
    for (int64_t id : s.contactIds) {
        const Contact* c = owned(data.contacts, id, account);
        if (!c)
            return std::to_string(id) + " is not one of your contacts.";
        if (std::none_of(contacts.begin(), contacts.end(), [id](const Contact& k) { return k.id == id; }))
            contacts.push_back(*c);
        int64_t user = c->userId;
        if (user > 0 && std::find(users.begin(), users.end(), user) == users.end())
            users.push_back(user);
    }
    for (int64_t id : s.endpointIds) {
        if (!data.endpoints.count(id))
            return "There is no endpoint " + std::to_string(id) + ".";
    }
    m.name = s.name;
    m.startTime = start;
    m.duration = s.duration;
    m.groupId = s.groupId;
    m.confType = s.confType;
    m.layout = s.layout;
    m.contacts = std::move(contacts);
    m.userIds = std::move(users);
    m.endpointIds = s.endpointIds;
    if (s.confPassword)
        m.confPassword = *s.confPassword;
    if (s.remarks)
        m.remarks = *s.remarks;
    bool started = start <= data.now();
    if (!started)
        m.participants.clear();
    m.status = started ? "ONGOING" : "APPROVED";
    m.lastModifiedTime = data.stamp();
    return std::nullopt;
}

int64_t companyOf(const State::Data& data, int64_t account)
{
    auto it = data.users.find(account);
    return it == data.users.end() ? 0 : it->second.company;
}

// The meeting when the account may see it (not cancelled, same company).
Meeting* visible(State::Data& data, int64_t id, int64_t account)
{
    auto it = data.meetings.find(id);
    if (it == data.meetings.end() || it->second.deleted || it->second.company != companyOf(data, account))
        return nullptr;
    return &it->second;
}

// The outcome of a change under the lock: an answer to give, or none for success.
struct Refusal {
    int status;
    int code;
    std::string info;
};

// Finds the meeting the account may change; a refusal otherwise.
std::optional<Refusal> changeable(State::Data& data, int64_t id, int64_t account, Meeting*& out)
{
    out = visible(data, id, account);
    if (!out)
        return Refusal { 404, errors::kNotFound, "No such meeting." };
    if (out->applicantId != account)
        return Refusal { 403, errors::kForbidden, "Only the person who scheduled the meeting may change it." };
    return std::nullopt;
}

void answer(Exchange& ex, const std::optional<Refusal>& refusal)
{
    if (refusal)
        ex.fail(refusal->status, refusal->code, refusal->info);
    else
        ex.ok();
}

// The people of a participants or invitation body.
struct People {
    std::vector<int64_t> userIds;
    std::vector<int64_t> contactIds;
    std::vector<std::string> callNumbers;
};

std::optional<People> readPeople(Exchange& ex)
{
    auto body = ex.objectBody();
    People p;
    if (!body || !ex.idList(*body, "userIds", p.userIds) || !ex.idList(*body, "contactIds", p.contactIds))
        return std::nullopt;
    if (auto it = body->find("callNumbers"); it != body->end() && !it->is_null()) {
        bool good = it->is_array();
        for (size_t i = 0; good && i < it->size(); ++i) {
            good = (*it)[i].is_string() && !(*it)[i].get<std::string>().empty();
            if (good)
                p.callNumbers.push_back((*it)[i].get<std::string>());
        }
        if (!good) {
            ex.fail(400, errors::kBadRequest, "\"callNumbers\" must be a list of numbers as text.");
            return std::nullopt;
        }
    }
    if (p.userIds.empty() && p.contactIds.empty() && p.callNumbers.empty()) {
        ex.fail(400, errors::kBadRequest, "Name someone in \"userIds\", \"contactIds\" or \"callNumbers\".");
        return std::nullopt;
    }
    return p;
}

// Checks the people against the directory and the applicant's contacts; adds them to
// the meeting's invitees and/or calls them in.
std::optional<Refusal> bringIn(State::Data& data, Meeting& m, const People& people, bool invite, bool callIn)
{
    std::vector<const User*> users;
    std::vector<const Contact*> contacts;
    for (int64_t id : people.userIds) {
        auto u = data.users.find(id);
        if (u == data.users.end())
            return Refusal { 400, errors::kBadRequest, "There is no user " + std::to_string(id) + "." };
        users.push_back(&u->second);
    }
    for (int64_t id : people.contactIds) {
        const Contact* c = owned(data.contacts, id, m.applicantId);
        if (!c)
            return Refusal { 400, errors::kBadRequest, std::to_string(id) + " is not one of your contacts." };
        contacts.push_back(c);
    }
    auto join = [&](int64_t userId, const std::string& name, const std::string& number) {
        Participant p;
        p.id = std::to_string(m.numericId) + "-" + std::to_string(data.nextParticipant++);
        p.userId = userId;
        p.name = name;
        p.callNumber = number;
        m.participants.push_back(p);
    };
    for (const User* u : users) {
        if (invite && std::find(m.userIds.begin(), m.userIds.end(), u->id) == m.userIds.end())
            m.userIds.push_back(u->id);
        if (callIn)
            join(u->id, u->displayName.empty() ? u->name : u->displayName, u->callNumber);
    }
    for (const Contact* c : contacts) {
        if (invite
            && std::none_of(m.contacts.begin(), m.contacts.end(), [c](const Contact& k) { return k.id == c->id; }))
            m.contacts.push_back(*c);
        if (callIn)
            join(c->userId, c->name, c->callNumber);
    }
    if (callIn) {
        for (const std::string& number : people.callNumbers)
            join(0, number, number);
    }
    if (invite)
        m.lastModifiedTime = data.stamp();
    return std::nullopt;
}

} // namespace

void addMeetingRoutes(Router& router)
{
    router.add("GET", kRest + "meetings", [](Exchange& ex) {
        auto account = ex.requireToken();
        if (!account)
            return;
        int64_t cursor = 0;
        nlohmann::json query = nlohmann::json::object();
        if (ex.request.has_param("lastModifiedTime"))
            query["lastModifiedTime"] = ex.query("lastModifiedTime");
        if (!ex.integer(query, "lastModifiedTime", cursor))
            return;
        if (ex.request.has_param("joinMode") && ex.query("joinMode") != "MERTA")
            return ex.fail(400, errors::kBadRequest, "\"joinMode\" must be MERTA.");
        ex.replyText(200, ex.state.locked([&](const State::Data& data) {
            int64_t company = companyOf(data, *account);
            JsonWriter out;
            out.beginArray();
            for (const auto& [id, m] : data.meetings) {
                if (m.company != company)
                    continue;
                if (cursor > 0 ? m.lastModifiedTime <= cursor : m.deleted)
                    continue;
                wire::meeting(out, data, m);
            }
            return out.endArray().take();
        }));
    });

    router.add("POST", kRest + "meetings", [](Exchange& ex) {
        auto account = ex.requireToken();
        if (!account)
            return;
        auto schedule = readSchedule(ex);
        if (!schedule)
            return;
        std::string made;
        auto refusal = ex.state.locked([&](State::Data& data) -> std::optional<std::string> {
            Meeting m;
            m.applicantId = *account;
            m.company = companyOf(data, *account);
            if (auto error = apply(data, *account, *schedule, m))
                return error;
            m.id = data.nextMeetingId++;
            m.numericId = data.takeNumericId();
            made = wire::text(wire::meeting, data, m);
            data.meetings[m.id] = std::move(m);
            return std::nullopt;
        });
        if (refusal)
            return ex.fail(400, errors::kBadRequest, *refusal);
        ex.replyText(201, made);
    });

    router.add("PUT", kRest + "meetings/{id}", [](Exchange& ex) {
        auto account = ex.requireToken();
        auto id = account ? ex.pathId(0, "meeting") : std::nullopt;
        if (!id)
            return;
        auto schedule = readSchedule(ex);
        if (!schedule)
            return;
        std::string changed;
        auto refusal = ex.state.locked([&](State::Data& data) -> std::optional<Refusal> {
            Meeting* m = nullptr;
            if (auto refused = changeable(data, *id, *account, m))
                return refused;
            if (m->status == "FINISHED")
                return Refusal { 409, errors::kConflict, "The meeting has finished." };
            Meeting next = *m;
            if (auto error = apply(data, *account, *schedule, next))
                return Refusal { 400, errors::kBadRequest, *error };
            *m = std::move(next);
            changed = wire::text(wire::meeting, data, *m);
            return std::nullopt;
        });
        if (refusal)
            return ex.fail(refusal->status, refusal->code, refusal->info);
        ex.replyText(200, changed);
    });

    router.add("DELETE", kRest + "meetings/{id}", [](Exchange& ex) {
        auto account = ex.requireToken();
        auto id = account ? ex.pathId(0, "meeting") : std::nullopt;
        if (!id)
            return;
        answer(ex, ex.state.locked([&](State::Data& data) -> std::optional<Refusal> {
            Meeting* m = nullptr;
            if (auto refused = changeable(data, *id, *account, m))
                return refused;
            m->deleted = true;
            m->participants.clear();
            m->lastModifiedTime = data.stamp();
            return std::nullopt;
        }));
    });

    router.add("PUT", kRest + "meetings/{id}/control/{type}", [](Exchange& ex) {
        auto account = ex.requireToken();
        auto id = account ? ex.pathId(0, "meeting") : std::nullopt;
        if (!id)
            return;
        const std::string& type = ex.args.at(1);
        if (type != "terminate" && type != "lock" && type != "unlock" && type != "muteAll" && type != "unmuteAll")
            return ex.fail(400, errors::kBadRequest, "Unknown control \"" + type + "\".");
        answer(ex, ex.state.locked([&](State::Data& data) -> std::optional<Refusal> {
            Meeting* m = nullptr;
            if (auto refused = changeable(data, *id, *account, m))
                return refused;
            if (m->status != "ONGOING")
                return Refusal { 409, errors::kConflict, "The meeting is not in progress." };
            if (type == "terminate") {
                m->status = "FINISHED";
                m->participants.clear();
                m->lastModifiedTime = data.stamp();
            } else if (type == "lock" || type == "unlock") {
                m->locked = type == "lock";
            } else {
                for (Participant& p : m->participants)
                    p.muted = type == "muteAll";
            }
            return std::nullopt;
        }));
    });

    auto people = [](bool invite) {
        return [invite](Exchange& ex) {
            auto account = ex.requireToken();
            auto id = account ? ex.pathId(0, "meeting") : std::nullopt;
            if (!id)
                return;
            auto who = readPeople(ex);
            if (!who)
                return;
            answer(ex, ex.state.locked([&](State::Data& data) -> std::optional<Refusal> {
                Meeting* m = nullptr;
                if (auto refused = changeable(data, *id, *account, m))
                    return refused;
                bool running = m->status == "ONGOING";
                if (!running && (!invite || m->status == "FINISHED"))
                    return Refusal { 409, errors::kConflict,
                        invite ? "The meeting has finished." : "The meeting is not in progress." };
                Meeting next = *m;
                if (auto refused = bringIn(data, next, *who, invite, running))
                    return refused;
                *m = std::move(next);
                return std::nullopt;
            }));
        };
    };
    router.add("POST", kRest + "meetings/{id}/participants", people(false));
    router.add("POST", kRest + "meetings/{id}/inviteParticipants", people(true));

    router.add("PUT", kRest + "meetings/{id}/participants/{part}/control/{type}", [](Exchange& ex) {
        auto account = ex.requireToken();
        auto id = account ? ex.pathId(0, "meeting") : std::nullopt;
        if (!id)
            return;
        const std::string& part = ex.args.at(1);
        const std::string& type = ex.args.at(2);
        if (type != "mute" && type != "unmute" && type != "remove")
            return ex.fail(400, errors::kBadRequest, "Unknown control \"" + type + "\".");
        answer(ex, ex.state.locked([&](State::Data& data) -> std::optional<Refusal> {
            Meeting* m = nullptr;
            if (auto refused = changeable(data, *id, *account, m))
                return refused;
            auto it = std::find_if(
                m->participants.begin(), m->participants.end(), [&](const Participant& p) { return p.id == part; });
            if (it == m->participants.end())
                return Refusal { 404, errors::kNotFound, "No such participant." };
            if (type == "remove")
                m->participants.erase(it);
            else
                it->muted = type == "mute";
            return std::nullopt;
        }));
    });

    router.add("GET", kRest + "meetings/{number}/simpleparticipants", [](Exchange& ex) {
        auto account = ex.requireToken();
        auto number = account ? ex.pathId(0, "meeting") : std::nullopt;
        if (!number)
            return;
        auto list = ex.state.locked([&](State::Data& data) -> std::optional<std::string> {
            for (auto& [id, m] : data.meetings) {
                if (m.numericId != *number || !visible(data, id, *account))
                    continue;
                JsonWriter out;
                out.beginArray();
                if (m.status == "ONGOING") {
                    for (const Participant& p : m.participants)
                        wire::participant(out, p);
                }
                return std::optional(out.endArray().take());
            }
            return std::optional<std::string>();
        });
        if (!list)
            return ex.fail(404, errors::kNotFound, "No such meeting.");
        ex.replyText(200, *list);
    });
}

} // namespace emulator
