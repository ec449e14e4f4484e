#pragma once

#include "server/CloudManagerDelegate.h"

#include <cstdint>
#include <memory>

class Contact;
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
};
