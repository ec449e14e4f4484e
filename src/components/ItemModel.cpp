/*
 * Supplies contacts, users and groups from the installed server directory or the cache, and turns
 * contacts and groups into rows for a picker. The plain getters return at once with what is there
 * and start a background request when that is nothing, so a caller may get an empty answer first
 * and must ask again later. Contact rows are built in order, then matched against the earlier
 * choice. Without an installed directory, the directory-backed lists come back as none or empty.
 */
#include "components/ItemModel.h"

#include "components/Contact.h"
#include "components/Group.h"
#include "components/MultiSelectItem.h"
#include "components/ServerDirectory.h"
#include "components/User.h"

ModelsOrNone<Contact> ItemModel::getContacts()
{
    auto directory = ServerDirectory::installed();
    if (!directory)
        return std::nullopt;
    auto contacts = directory->getContacts();
    // The request does not alter the value returned below; it only prepares a later call.
    if (!contacts || contacts->empty())
        directory->asyncGetContacts();
    return contacts;
}

ModelsOrNone<User> ItemModel::getUsers()
{
    auto users = DirectoryCache::users();
    // The cache is read first, so cached users are available even with no directory installed.
    if (!users || users->empty())
        if (auto directory = ServerDirectory::installed())
            directory->asyncGetUsers();
    return users;
}

std::shared_ptr<User> ItemModel::getUserById(int64_t userId)
{
    // Goes through getUsers, so a lookup on an empty cache also starts a request and returns null
    // for now.
    if (auto users = getUsers()) {
        for (const auto& user : *users) {
            if (user->userId() == userId)
                return user;
        }
    }
    return nullptr;
}

// --- Picker rows ---

bool ItemModel::isSamePerson(const MultiSelectItem& chosen, const MultiSelectItem& row)
{
    // Ids of 0 or less never match, so two rows lacking an id are not taken for the same person.
    // Item ids 5 and 0 with user id 12 on both sides still match through the second test.
    if (chosen.itemId() > 0 && row.itemId() > 0 && chosen.itemId() == row.itemId())
        return true;
    return chosen.userId() > 0 && row.userId() > 0 && chosen.userId() == row.userId();
}

void ItemModel::markChosen(const std::vector<std::shared_ptr<MultiSelectItem>>& rows,
    const std::vector<std::shared_ptr<MultiSelectItem>>& chosen)
{
    for (const auto& row : rows) {
        if (!row)
            continue;
        // Rows without a match keep their state, as nothing is cleared here. If several chosen
        // items match one row, the last decides whether it is disabled.
        for (const auto& item : chosen) {
            if (item && isSamePerson(*item, *row)) {
                row->setDisabled(item->disabled());
                row->setSelected(true);
            }
        }
    }
}

std::vector<std::shared_ptr<MultiSelectItem>> ItemModel::getAllContacts(
    const std::optional<std::vector<std::shared_ptr<MultiSelectItem>>>& chosen,
    const std::optional<std::string>& type) const
{
    const std::vector<std::shared_ptr<MultiSelectItem>> chosenItems = chosen.value_or(
        std::vector<std::shared_ptr<MultiSelectItem>> {});
    auto directory = ServerDirectory::installed();
    ModelsOrNone<Contact> contacts;
    // For this type the directory is read directly, no background request is started, and the
    // answer replaces the cached contacts, even when it is none. Other types use getContacts,
    // which requests missing data.
    if (type == std::optional<std::string>(kAddContactBackType)) {
        contacts = directory ? directory->getContacts() : std::nullopt;
        DirectoryCache::setContacts(contacts);
    } else {
        contacts = getContacts();
    }

    std::vector<std::shared_ptr<MultiSelectItem>> rows;
    if (!contacts)
        return rows;
    rows.reserve(contacts->size());
    for (const auto& contact : *contacts) {
        if (!contact)
            continue;
        // The contact itself takes the completed address, for every later reader.
        if (!contact->imageURL().empty() && contact->imageURL().find("http") == std::string::npos)
            contact->setImageURL((directory ? directory->rootUrlBase() : std::string()) + contact->imageURL());

        auto row = std::make_shared<MultiSelectItem>();
        // An address that fails the check is left out, so the row keeps its default image address.
        if (MultiSelectItem::isValidURL(contact->imageURL()))
            row->setImageURL(contact->imageURL());
        row->setName(contact->name());
        row->setItemId(contact->contactId());
        row->setUserId(contact->userId());
        row->setCallNumber(contact->callNumber());
        row->setUserName(contact->userName());
        row->setStatus(contact->status());
        rows.push_back(std::move(row));
    }
    // Runs after all rows exist and changes them in place, so order and count stay as built.
    markChosen(rows, chosenItems);
    return rows;
}

std::vector<std::shared_ptr<MultiSelectItem>> ItemModel::getAllGroups() const
{
    std::vector<std::shared_ptr<MultiSelectItem>> rows;
    auto directory = ServerDirectory::installed();
    const auto groups = directory ? directory->getGroups() : std::nullopt;
    if (!groups)
        return rows;
    rows.reserve(groups->size());
    for (const auto& group : *groups) {
        if (!group)
            continue;
        auto row = std::make_shared<MultiSelectItem>();
        row->setName(group->name());
        row->setItemId(group->groupId());
        // The row carries the group's members along; unlike contact rows, group rows are not
        // matched against an earlier choice.
        row->setContacts(group->contacts().models<Contact>());
        rows.push_back(std::move(row));
    }
    return rows;
}
