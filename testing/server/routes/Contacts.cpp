// The account's personal contacts.
//
//   GET    contacts?token              -> [contact] by ascending id (Wire.h); a contact
//                                         outside the directory has "userId" 0 and null
//                                         e-mail, telephones and status
//   GET    contacts/{id}?token         -> contact; 404 4004 (also for another's contact)
//   POST   contacts?token {"userId"}   (text or number) -> 201 the new contact;
//          404 4004 no such user, 409 4009 already a contact, 400 4000 the account itself
//   DELETE contacts/{id}?token         -> {"result": "ok"}; the contact also leaves the
//                                         account's groups; 404 4004
#include "server/Emulator.h"
#include "server/Router.h"
#include "server/Wire.h"
#include "server/routes/Routes.h"

namespace emulator {

namespace {

// Lets an account list, read, add and remove its own contacts over REST. Each handler settles the
// token first, then reads the path or body, and touches the shared store only inside
// ex.state.locked. The locked lambda hands back finished text or an outcome, and the HTTP reply
// goes out after that call returns. Removing a contact also edits the account's groups, because
// they refer to contacts by id.
const std::string kRest = kRestBase;

} // namespace

void addContactRoutes(Router& router)
{
    router.add("GET", kRest + "contacts", [](Exchange& ex) {
        // Without an account the handler returns with no reply of its own, leaving the refusal to
        // requireToken; the returns after pathId, objectBody and integer work the same way.
        auto account = ex.requireToken();
        if (!account)
            return;
        ex.replyText(200, ex.state.locked([&](const State::Data& data) {
            return ownedList(data, data.contacts, *account, wire::contact);
        }));
    });

    router.add("GET", kRest + "contacts/{id}", [](Exchange& ex) {
        auto account = ex.requireToken();
        if (!account)
            return;
        auto id = ex.pathId(0, "contact");
        if (!id)
            return;
        // The contact becomes text while the lock is held, so the pointer from owned stays inside
        // the lambda and a delete on another thread cannot remove the entry halfway through.
        auto contact = ex.state.locked([&](const State::Data& data) -> std::optional<std::string> {
            const Contact* c = owned(data.contacts, *id, *account);
            return c ? std::optional(wire::text(wire::contact, data, *c)) : std::nullopt;
        });
        if (!contact)
            return ex.fail(404, errors::kNotFound, "No such contact.");
        ex.replyText(200, *contact);
    });

    router.add("POST", kRest + "contacts", [](Exchange& ex) {
        auto account = ex.requireToken();
        if (!account)
            return;
        auto body = ex.objectBody();
        int64_t userId = 0;
        if (!body || !ex.integer(*body, "userId", userId, true))
            return;
        if (userId == *account)
            return ex.fail(400, errors::kBadRequest, "You cannot add yourself as a contact.");
        // Starts without a value, so every path through the lambda must set it before it is read
        // below.
        enum { Added, NoUser, Known } outcome;
        std::string added;
        ex.state.locked([&](State::Data& data) {
            auto user = data.users.find(userId);
            if (user == data.users.end()) {
                outcome = NoUser;
                return;
            }
            // The map is keyed by contact id, not user id, so finding a duplicate takes a scan. If
            // this account already holds user 7 as contact 3, adding 7 again ends in Known;
            // another account's entry for user 7 does not count.
            for (const auto& [id, c] : data.contacts) {
                if (c.ownerId == *account && c.userId == userId) {
                    outcome = Known;
                    return;
                }
            }
            const User& u = user->second;
            // The id is drawn only after both checks have passed, so a refused request uses none
            // up. The name falls back to the user's name when displayName is empty.
            Contact c { data.nextContactId++, *account, userId, u.displayName.empty() ? u.name : u.displayName, "" };
            data.contacts[c.id] = c;
            added = wire::text(wire::contact, data, c);
            outcome = Added;
        });
        if (outcome == NoUser)
            return ex.fail(404, errors::kNotFound, "No such user.");
        if (outcome == Known)
            return ex.fail(409, errors::kConflict, "The user is already one of your contacts.");
        ex.replyText(201, added);
    });

    router.add("DELETE", kRest + "contacts/{id}", [](Exchange& ex) {
        auto account = ex.requireToken();
        if (!account)
            return;
        auto id = ex.pathId(0, "contact");
        if (!id)
            return;
        bool removed = ex.state.locked([&](State::Data& data) {
            if (!owned(data.contacts, *id, *account))
                return false;
            data.contacts.erase(*id);
            // Done under the same lock as the erase, so no reader sees a group that still lists
            // the removed id. Only the account's own groups are searched, since a group accepts
            // only its owner's contacts.
            for (auto& [gid, group] : data.groups) {
                if (group.ownerId == *account)
                    std::erase(group.contactIds, *id);
            }
            return true;
        });
        if (!removed)
            return ex.fail(404, errors::kNotFound, "No such contact.");
        ex.ok();
    });
}

} // namespace emulator
