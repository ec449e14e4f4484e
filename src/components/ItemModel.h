#pragma once

#include "components/ModelsOrNone.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Contact;
class MultiSelectItem;
class User;

// Builds the rows of the people and group pickers and offers the two list accessors
// through which the rest of the client reads contacts and users, with a fetch started when
// nothing is cached.
class ItemModel {
public:
    // The user's contacts, waiting on the calling thread for the server's answer (the
    // stored contacts when the request fails). An answer of none or no contacts also starts
    // the background fetch that fills the server client's cache and tells its listeners.
    static ModelsOrNone<Contact> getContacts();
    // The enterprise directory as the server client caches it, never waiting. An empty
    // cache also starts the full directory fetch in the background.
    static ModelsOrNone<User> getUsers();
    // The first user of getUsers with that id; none when there is none.
    static std::shared_ptr<User> getUserById(int64_t userId);

    // --- Picker rows ---

    // The type under which the contact picker asks for a fresh list after a contact was added.
    static constexpr const char* kAddContactBackType = "addContactBack";

    // One row per contact, in the contacts' order, nothing sorted or left out. A row of the
    // same person as a chosen item is selected and takes that item's disabled flag (the
    // last such item decides); see markChosen. With the type "addContactBack" the contacts are fetched afresh and
    // become the server client's cache; otherwise they come from getContacts. A contact's
    // bare avatar path is completed with the server root on the contact itself.
    std::vector<std::shared_ptr<MultiSelectItem>> getAllContacts(
        const std::optional<std::vector<std::shared_ptr<MultiSelectItem>>>& chosen,
        const std::optional<std::string>& type) const;
    // Whether a chosen item stands for the person of a contact row: the same contact id,
    // else the same directory user. Names are never compared, so two people of one name
    // stay apart.
    static bool isSamePerson(const MultiSelectItem& chosen, const MultiSelectItem& row);
    // Selects every row of a chosen item's person and gives it that item's disabled flag.
    static void markChosen(const std::vector<std::shared_ptr<MultiSelectItem>>& rows,
        const std::vector<std::shared_ptr<MultiSelectItem>>& chosen);

    // One row per group of the server client's blocking groups request: its name, id and
    // member contacts.
    std::vector<std::shared_ptr<MultiSelectItem>> getAllGroups() const;
};
