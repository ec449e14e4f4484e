#pragma once

#include "server/CloudManagerDelegate.h"

class Contact;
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
};
