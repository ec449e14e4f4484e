// The account's groups of contacts. Only the owner sees and changes a group; another
// account's group answers 404 like a missing one.
//
//   GET    groups?token                         -> [group] by ascending id: {"id", "name",
//                                                  "ownerId", "contacts": [contact]}
//   GET    groups/{id}?token                    -> group
//   PUT    groups/{id}?token {"name"}           -> {"result": "ok"}; 400 4000 empty name
//   DELETE groups/{id}?token                    -> {"result": "ok"}
//   POST   groups/{id}/contacts?token {"contactIds": [ids as text or numbers]}
//          -> {"result": "ok"}; members already in stay once; 400 4000 for an empty list
//             or an id that is not one of the owner's contacts (nothing is added then)
//   DELETE groups/{id}/contacts/{contactId}?token -> {"result": "ok"}; 404 4004 not a member
#include "server/Emulator.h"
#include "server/Router.h"
#include "server/Wire.h"
#include "server/routes/Routes.h"

#include <algorithm>

namespace emulator {

namespace {

// Manages an account's contact groups and their membership over REST. A group stores contact ids
// rather than contacts, so adding members checks each id against the owner's contacts. Handlers
// read the token, path and body first, then look up the group and change it within a single
// ex.state.locked call. What happened is carried out of the lambda in a bool, an optional or an
// enum, and turned into a reply afterwards.
const std::string kRest = kRestBase;

} // namespace

void addGroupRoutes(Router& router)
{
    router.add("GET", kRest + "groups", [](Exchange& ex) {
        auto account = ex.requireToken();
        if (!account)
            return;
        ex.replyText(200, ex.state.locked([&](const State::Data& data) {
            return ownedList(data, data.groups, *account, wire::group);
        }));
    });

    router.add("GET", kRest + "groups/{id}", [](Exchange& ex) {
        auto account = ex.requireToken();
        // pathId runs only when there is an account, so a request gets at most one refusal and the
        // single test of id covers both failures.
        auto id = account ? ex.pathId(0, "group") : std::nullopt;
        if (!id)
            return;
        // Lookup and conversion to text share one lock, so the group cannot change or vanish
        // between them. An empty result stands for both a missing group and one owned by somebody
        // else.
        auto group = ex.state.locked([&](State::Data& data) -> std::optional<std::string> {
            Group* g = owned(data.groups, *id, *account);
            return g ? std::optional(wire::text(wire::group, data, *g)) : std::nullopt;
        });
        if (!group)
            return ex.fail(404, errors::kNotFound, "No such group.");
        ex.replyText(200, *group);
    });

    router.add("PUT", kRest + "groups/{id}", [](Exchange& ex) {
        auto account = ex.requireToken();
        auto id = account ? ex.pathId(0, "group") : std::nullopt;
        if (!id)
            return;
        auto body = ex.objectBody();
        std::string name;
        if (!body || !ex.text(*body, "name", name, true))
            return;
        // Refuses a name made up only of spaces and tabs. The test does not trim: " Team " passes
        // and is stored with its spaces.
        if (name.find_first_not_of(" \t") == std::string::npos)
            return ex.fail(400, errors::kBadRequest, "The group needs a name.");
        // The ownership check and the assignment stay under one lock, because the pointer from
        // owned is good only while the entry is in the map.
        bool renamed = ex.state.locked([&](State::Data& data) {
            Group* g = owned(data.groups, *id, *account);
            if (g)
                g->name = name;
            return g != nullptr;
        });
        if (!renamed)
            return ex.fail(404, errors::kNotFound, "No such group.");
        ex.ok();
    });

    router.add("DELETE", kRest + "groups/{id}", [](Exchange& ex) {
        auto account = ex.requireToken();
        auto id = account ? ex.pathId(0, "group") : std::nullopt;
        if (!id)
            return;
        bool removed = ex.state.locked([&](State::Data& data) {
            if (!owned(data.groups, *id, *account))
                return false;
            // Removes the group alone: its members stay in the account's contacts, and a meeting
            // scheduled with this group keeps its groupId.
            data.groups.erase(*id);
            return true;
        });
        if (!removed)
            return ex.fail(404, errors::kNotFound, "No such group.");
        ex.ok();
    });

    router.add("POST", kRest + "groups/{id}/contacts", [](Exchange& ex) {
        auto account = ex.requireToken();
        auto id = account ? ex.pathId(0, "group") : std::nullopt;
        if (!id)
            return;
        auto body = ex.objectBody();
        std::vector<int64_t> ids;
        if (!body || !ex.idList(*body, "contactIds", ids, true))
            return;
        // A missing list is already refused by idList, whose last argument marks the field as
        // required; this catches a list that is present but empty.
        if (ids.empty())
            return ex.fail(400, errors::kBadRequest, "\"contactIds\" is empty.");
        // Starts as Added, so the lambda only has to record failures.
        enum { Added, NoGroup, NotAContact } outcome = Added;
        int64_t stranger = 0;
        ex.state.locked([&](State::Data& data) {
            Group* g = owned(data.groups, *id, *account);
            if (!g) {
                outcome = NoGroup;
                return;
            }
            // All ids are checked before the first is added, which keeps the request all or
            // nothing. With [3, 99], where 99 is not a contact of the account, the loop stops at
            // 99, stranger carries it into the error text and 3 is not added either.
            for (int64_t contactId : ids) {
                if (!owned(data.contacts, contactId, *account)) {
                    outcome = NotAContact;
                    stranger = contactId;
                    return;
                }
            }
            for (int64_t contactId : ids) {
                // The search sees ids pushed earlier in this loop, so [5, 5] adds 5 once, and an
                // existing member keeps its place. The DELETE route below counts on this
                // uniqueness.
                if (std::find(g->contactIds.begin(), g->contactIds.end(), contactId) == g->contactIds.end())
                    g->contactIds.push_back(contactId);
            }
        });
        if (outcome == NoGroup)
            return ex.fail(404, errors::kNotFound, "No such group.");
        if (outcome == NotAContact)
            return ex.fail(400, errors::kBadRequest, std::to_string(stranger) + " is not one of your contacts.");
        ex.ok();
    });

    router.add("DELETE", kRest + "groups/{id}/contacts/{contactId}", [](Exchange& ex) {
        auto account = ex.requireToken();
        auto id = account ? ex.pathId(0, "group") : std::nullopt;
        // Index 1 is the second placeholder in the route. The chain carries on from id, so testing
        // contactId alone covers a failed token, group id or member id.
        auto contactId = id ? ex.pathId(1, "member") : std::nullopt;
        if (!contactId)
            return;
        // Two separate failures are kept apart because both answer 404 but with different texts.
        enum { Removed, NoGroup, NoMember } outcome = Removed;
        ex.state.locked([&](State::Data& data) {
            Group* g = owned(data.groups, *id, *account);
            if (!g) {
                outcome = NoGroup;
                return;
            }
            // Only membership is looked up here, not whether the contact itself still exists.
            auto it = std::find(g->contactIds.begin(), g->contactIds.end(), *contactId);
            if (it == g->contactIds.end()) {
                outcome = NoMember;
                return;
            }
            // Erasing one entry is enough, since the POST route adds an id only when it is absent.
            // The contact stays in the account's list.
            g->contactIds.erase(it);
        });
        if (outcome == NoGroup)
            return ex.fail(404, errors::kNotFound, "No such group.");
        if (outcome == NoMember)
            return ex.fail(404, errors::kNotFound, "The contact is not a member of the group.");
        ex.ok();
    });
}

} // namespace emulator
