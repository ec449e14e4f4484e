// The account's personal contacts.
#include "server/CloudManager.h"

#include "components/Contact.h"
#include "components/DBManager.h"
#include "components/LoginInfo.h"
#include "server/BulkAnswer.h"

namespace {

using json = nlohmann::json;

// Replaces the stored contacts with the list, all or nothing.
void storeContacts(const std::vector<std::shared_ptr<Contact>>& contacts)
{
    // The transaction has to be open before the table is cleared, since the clearing is part of
    // what a missing commit must not leave behind.
    auto db = DBManager::sharedInstance();
    DBManager::Transaction transaction(*db, Contact::modelClass());
    // The order of the two calls matters: saving runs only after the old rows were cleared, and a
    // false from either skips commit().
    if (db->cleanTableData<Contact>() && db->saveData(contacts))
        transaction.commit();
}

} // namespace

// A failed reply falls back to the rows in the local table. A successful reply that is no list, or
// an empty one, gives none instead and leaves the stored rows as they are.
ModelsOrNone<Contact> CloudManager::getContacts()
{
    std::vector<std::shared_ptr<Contact>> read;
    const BulkAnswer answer = BulkAnswer::get(urlBaseV2() + "contacts?" + tokenQuery(), read);
    const Reply& reply = answer.reply;
    if (!reply.succeeded()) {
        reportTokenFailure(reply);
        return DBManager::sharedInstance()->loadTableData<Contact>();
    }
    if (!answer.isList || answer.size == 0)
        return std::nullopt;

    // 0 stands for no login info and switches off the own-contact match in the loop.
    const int64_t accountId = [&] {
        auto info = currentLoginInfo();
        return info ? info->accountId() : 0;
    }();
    std::vector<std::shared_ptr<Contact>> contacts;
    contacts.reserve(read.size());
    // Stays none unless the account's own contact is in the list, so an own contact with an empty
    // URL still overwrites the held image, while a missing one leaves it alone.
    std::optional<std::string> ownImage;
    for (auto& contact : read) {
        // Only contacts behind a directory user are kept: the others cannot be called or
        // shown from the directory.
        if (contact->userId() <= 0)
            continue;
        if (accountId > 0 && contact->userId() == accountId)
            ownImage = contact->imageURL();
        // The move empties the pointer, so userId() and imageURL() have to be read before it.
        contacts.push_back(std::move(contact));
    }
    if (ownImage)
        updateHeldLoginInfo([&](LoginInfo& info) { info.setImageURL(*ownImage); });
    storeContacts(contacts);
    return contacts;
}

void CloudManager::asyncGetContacts()
{
    auto self = shared_from_this();
    async(
        [self] {
            // The cache is set inside the task, before its result is returned for the listener. It
            // receives none as well when getContacts() gives none.
            auto contacts = self->getContacts();
            self->setCacheContacts(contacts);
            return contacts;
        },
        [](CloudManagerDelegate& listener, const ModelsOrNone<Contact>& contacts) {
            listener.didGetContacts(contacts);
        });
}

std::shared_ptr<Contact> CloudManager::getContactById(int64_t contactId)
{
    const Reply reply = send(Method::Get, urlBaseV2() + "contacts/" + std::to_string(contactId) + "?" + tokenQuery());
    if (!reply.succeededWithBody()) {
        reportTokenFailure(reply);
        return nullptr;
    }
    auto contact = Contact::createModelFromDic(reply.body);
    // A record whose id is 0 counts as not found, just like a body that gives no record.
    if (!contact || contact->contactId() == 0)
        return nullptr;
    return contact;
}

// Success is an empty string here, whereas delContact() returns none for it; callers must not take
// a present value for a failure.
std::optional<std::string> CloudManager::addContact(int64_t userId)
{
    // The id travels as JSON text: 42 is sent as "42".
    const Reply reply
        = send(Method::Post, urlBaseV2() + "contacts?" + tokenQuery(), { { "userId", std::to_string(userId) } });
    if (reply.succeeded())
        return std::string();
    return reportFailure(reply);
}

void CloudManager::asyncAddContact(int64_t userId)
{
    auto self = shared_from_this();
    async([self, userId] { return self->addContact(userId); },
        [](CloudManagerDelegate& listener, const std::optional<std::string>& message, int32_t status) {
            listener.didAddContact(message, status);
        });
}

std::optional<std::string> CloudManager::delContact(int64_t contactId)
{
    const Reply reply
        = send(Method::Delete, urlBaseV2() + "contacts/" + std::to_string(contactId) + "?" + tokenQuery());
    if (!reply.succeeded())
        return reportFailure(reply);
    // The local row is touched only once the server has confirmed the deletion, so after a failed
    // request the contact stays stored.
    DBManager::sharedInstance()->cleanTableData<Contact>(contactId);
    return std::nullopt;
}

void CloudManager::asyncDelContact(int64_t contactId)
{
    auto self = shared_from_this();
    async([self, contactId] { return self->delContact(contactId); },
        [](CloudManagerDelegate& listener, const std::optional<std::string>& message, int32_t status) {
            listener.didDelContact(message, status);
        });
}
