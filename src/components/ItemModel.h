#pragma once

#include "server/CloudManagerDelegate.h"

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
    // The user's contacts. The server fetch behind it comes with the server client's
    // contacts; until then it answers none.
    static ModelsOrNone<Contact> getContacts();
    // The enterprise directory, never waiting. The cache read and the fetch of an empty
    // cache come with the server client's users; until then it answers none.
    static ModelsOrNone<User> getUsers();

    // --- Picker rows ---

    // The type under which the contact picker asks for a fresh list after a contact was added.
    static constexpr const char* kAddContactBackType = "addContactBack";

    // One row per contact, in the contacts' order, nothing sorted or left out. A row named
    // exactly like a chosen item is selected and takes that item's disabled flag (the last
    // such item decides). With the type "addContactBack" the contacts are fetched afresh and
    // become the server client's cache; otherwise they come from getContacts. A contact's
    // bare avatar path is completed with the server root on the contact itself.
    std::vector<std::shared_ptr<MultiSelectItem>> getAllContacts(
        const std::optional<std::vector<std::shared_ptr<MultiSelectItem>>>& chosen,
        const std::optional<std::string>& type) const;
    // One row per group of the server client's blocking groups request: its name, id and
    // member contacts.
    std::vector<std::shared_ptr<MultiSelectItem>> getAllGroups() const;
};
