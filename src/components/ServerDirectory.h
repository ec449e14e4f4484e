#pragma once

#include "components/ModelsOrNone.h"

#include <memory>
#include <string>

class Contact;
class Group;
class User;

// What the utilities ask of the server client: its address bases and the directory
// requests behind the contact and user lists. The server client installs itself when it
// is made; with none installed nothing is fetched and no base is known. Any thread.
class ServerDirectory {
public:
    virtual ~ServerDirectory() = default;

    // "https://host[:port]" and the base that avatar paths are completed with.
    virtual std::string rootHttpsUrlBase() const = 0;
    virtual std::string rootUrlBase() const = 0;
    // The user's contacts, waiting on the calling thread for the server's answer.
    virtual ModelsOrNone<Contact> getContacts() = 0;
    // The background fetches that fill the caches below and tell the server's listeners.
    virtual void asyncGetContacts() = 0;
    virtual void asyncGetUsers() = 0;
    // The user's groups, waiting on the calling thread.
    virtual ModelsOrNone<Group> getGroups() = 0;

    static std::shared_ptr<ServerDirectory> installed();
    static void install(std::shared_ptr<ServerDirectory> directory);
};

// The last contact and user lists the server client fetched, for every reader of the
// directory. In memory only; any thread.
class DirectoryCache {
public:
    static ModelsOrNone<Contact> contacts();
    static void setContacts(ModelsOrNone<Contact> contacts);
    static ModelsOrNone<User> users();
    static void setUsers(ModelsOrNone<User> users);
    // Both lists to none.
    static void clear();
};
