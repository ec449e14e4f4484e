/*
 * Reads and changes the account's contact groups on the server. Each request carries the
 * percent-encoded token in its query, and a failed reply goes through reportFailure() or
 * reportTokenFailure(). The blocking methods do the work and return the result; the async ones run
 * them as tasks, holding a shared pointer to the manager so that it outlives the task. Groups are
 * not kept in the local database, so a read always depends on the server's answer.
 */
#include "server/CloudManager.h"

#include "components/Conference.h"
#include "components/Contact.h"
#include "components/Group.h"
#include "components/MultiSelectItem.h"
#include "components/QNLogWrapper.h"

namespace {

using json = nlohmann::json;

// A change the server reports as done.
bool isOk(const CloudManager::Reply& reply)
{
    if (!reply.body.is_object())
        return false;
    auto it = reply.body.find("result");
    // The type is checked before get_ref, which throws when the value is no string. A "result" of
    // true or 1 therefore counts as not ok.
    return it != reply.body.end() && it->is_string() && it->get_ref<const std::string&>() == "ok";
}

// A Group from a server object, its members turned into Contact records; members that are
// no object or point at no directory user are left out.
std::shared_ptr<Group> groupFromServer(const json& object)
{
    auto group = Group::createModelFromDic(object);
    if (!group)
        return nullptr;
    std::vector<std::shared_ptr<Contact>> members;
    if (auto it = object.find("contacts"); it != object.end() && it->is_array()) {
        for (const auto& member : *it) {
            auto contact = member.is_object() ? Contact::createModelFromDic(member) : nullptr;
            // The null check comes first because a member that is no object has become nullptr one
            // line above.
            if (contact && contact->userId() > 0)
                members.push_back(std::move(contact));
        }
    }
    // Set even when "contacts" is absent or no array, so the group then holds an empty member
    // list.
    group->setContacts(ModelList::of(members));
    return group;
}

} // namespace

// An empty list and none mean different things. No answer (status 0) gives an empty list; a
// failure such as status 500, an empty array or a body that is no array gives none.
ModelsOrNone<Group> CloudManager::getGroups()
{
    const Reply reply = send(Method::Get, urlBaseV2() + "groups?token=" + percentEncoded(token()));
    if (!reply.succeeded()) {
        // Groups are not stored, so an answered failure has nothing to fall back on; no
        // answer at all gives an empty list.
        ModelsOrNone<Group> result;
        // emplace() turns none into a present but empty list.
        if (reply.status == 0)
            result.emplace();
        reportFailure(reply);
        return result;
    }
    if (!reply.body.is_array() || reply.body.empty())
        return std::nullopt;
    std::vector<std::shared_ptr<Group>> groups;
    groups.reserve(reply.body.size());
    for (const auto& element : reply.body) {
        // Elements that yield no group are skipped, so the result can be shorter than the server's
        // array, or even empty without being none.
        if (auto group = groupFromServer(element))
            groups.push_back(std::move(group));
    }
    return groups;
}

void CloudManager::asyncGetGroups()
{
    async([self = shared_from_this()] { return self->getGroups(); },
        [](CloudManagerDelegate& listener, const ModelsOrNone<Group>& groups) { listener.didGetGroups(groups); });
}

// Unlike groupFromServer(), this keeps members without a directory user. An object without a
// "contacts" array gives an empty list, not none.
ModelsOrNone<Contact> CloudManager::getGroupById(const Group& group)
{
    const Reply reply = send(
        Method::Get, urlBaseV2() + "groups/" + std::to_string(group.groupId()) + "?token=" + percentEncoded(token()));
    // A successful reply whose body is no object also ends here, so reportTokenFailure() can be
    // handed a reply that did succeed.
    if (!reply.succeeded() || !reply.body.is_object()) {
        reportTokenFailure(reply);
        return std::nullopt;
    }
    // Every member, as the server lists it; one that is no object gives an empty record.
    std::vector<std::shared_ptr<Contact>> members;
    if (auto it = reply.body.find("contacts"); it != reply.body.end() && it->is_array()) {
        for (const auto& member : *it) {
            auto contact = Contact::createModelFromDic(member);
            // The placeholder keeps the result as long as the server's array, with each member at
            // its original position.
            members.push_back(contact ? std::move(contact) : std::make_shared<Contact>());
        }
    }
    return members;
}

void CloudManager::asyncGetGroupById(const std::shared_ptr<Group>& group)
{
    if (!group)
        return;
    foundation::dispatchGlobal([self = shared_from_this(), group] { self->getGroupById(*group); });
}

// Sends only the group's name; changes to its members go through the add and delete requests
// below.
std::optional<std::string> CloudManager::updateGroup(const Group& group)
{
    const Reply reply = send(Method::Put,
        urlBaseV2() + "groups/" + std::to_string(group.groupId()) + "?token=" + percentEncoded(token()),
        { { "name", group.name() } });
    if (reply.succeeded())
        return std::nullopt;
    return reportFailure(reply);
}

void CloudManager::asyncUpdateGroups(const std::shared_ptr<Group>& group)
{
    // A null group ends here before anything is queued, so no callback follows. The dereference
    // inside the task relies on this check.
    if (!group)
        return;
    // The group is captured as a shared pointer, which keeps it alive until the task has run. The
    // task reads the name and id only then, so changes made to the group in the meantime are sent
    // too.
    async([self = shared_from_this(), group] { return self->updateGroup(*group); },
        [](CloudManagerDelegate& listener, const std::optional<std::string>& message, int32_t status) {
            listener.didUpdateGroup(message, status);
        });
}

std::optional<std::string> CloudManager::delGroup(int64_t groupId)
{
    const Reply reply
        = send(Method::Delete, urlBaseV2() + "groups/" + std::to_string(groupId) + "?token=" + percentEncoded(token()));
    if (reply.succeeded())
        return std::nullopt; // groups are not stored: nothing to delete here
    return reportFailure(reply);
}

void CloudManager::asyncDelGroup(int64_t groupId)
{
    async([self = shared_from_this(), groupId] { return self->delGroup(groupId); },
        [](CloudManagerDelegate& listener, const std::optional<std::string>& message, int32_t status) {
            listener.didDelGroup(message, status);
        });
}

// A given conference takes precedence and selectItems is then ignored. If its contactIds() is no
// array, ids stays empty and the request is still sent with an empty list.
std::optional<std::string> CloudManager::addContantsToGroup(const std::shared_ptr<Conference>& conference,
    const Group& group, const std::vector<std::shared_ptr<MultiSelectItem>>& selectItems)
{
    json ids = json::array();
    if (conference) {
        if (conference->contactIds().is_array())
            ids = conference->contactIds();
    } else {
        for (const auto& item : selectItems) {
            // Ids are sent as texts: items 7 and 9 with a null between them give ["7","9"].
            if (item)
                ids.push_back(std::to_string(item->itemId()));
        }
    }
    const Reply reply = send(Method::Post,
        urlBaseV2() + "groups/" + std::to_string(group.groupId()) + "/contacts?token=" + percentEncoded(token()),
        { { "contactIds", ids } });
    // Failure is decided by the reply's status alone; a successful reply whose "result" is not
    // "ok" still returns none, meaning success.
    if (!reply.succeeded())
        return reportFailure(reply);
    if (isOk(reply))
        getGroups();
    return std::nullopt;
}

void CloudManager::asyncAddContantsToGroup(const std::shared_ptr<Conference>& conference,
    const std::shared_ptr<Group>& group, const std::vector<std::shared_ptr<MultiSelectItem>>& selectItems)
{
    if (!group)
        return;
    // The list is copied into both lambdas: the task builds the ids from it, and the callback
    // hands the same items back to the listener.
    asyncUnless([self = shared_from_this(), conference, group,
                    selectItems] { return self->addContantsToGroup(conference, *group, selectItems); },
        [](const std::optional<std::string>& message) { return isTokenFailureMessage(message); },
        [selectItems](CloudManagerDelegate& listener, const std::optional<std::string>& message, int32_t status) {
            listener.didAddContantsToGroup(message, selectItems, status);
        });
}

std::optional<std::string> CloudManager::delContactFromGroup(const Group& group, int64_t contactId)
{
    const Reply reply = send(Method::Delete,
        urlBaseV2() + "groups/" + std::to_string(group.groupId()) + "/contacts/" + std::to_string(contactId)
            + "?token=" + percentEncoded(token()));
    if (!reply.succeeded())
        return reportFailure(reply);
    if (isOk(reply))
        getGroups();
    return std::nullopt;
}

void CloudManager::asyncDelContactFromGroup(const std::shared_ptr<Group>& group, int64_t contactId)
{
    // As with the other group calls, a null group means no request and no callback.
    if (!group)
        return;
    async([self = shared_from_this(), group, contactId] { return self->delContactFromGroup(*group, contactId); },
        [](CloudManagerDelegate& listener, const std::optional<std::string>& message, int32_t status) {
            listener.didDelContactFromGroup(message, status);
        });
}

// Returns nothing and calls no listener itself: a failure is logged and passed to reportFailure(),
// whose message is dropped, so the caller cannot tell the outcome.
void CloudManager::delContactGroup(const std::string& groupId, const std::string& contactId)
{
    // The ids arrive as texts: encoded, so that they stay one path segment each.
    const Reply reply = send(Method::Delete,
        urlBaseV2() + "groups/" + percentEncoded(groupId) + "/contacts/" + percentEncoded(contactId)
            + "?token=" + percentEncoded(token()));
    if (reply.succeeded())
        return;
    QNLogWrapper::logInfo("------------delContactGroup---------------");
    reportFailure(reply);
}
