/*
 * Keeps the last fetched contact and user lists in process-wide variables and hands the server
 * client's instance to Installed. Readers get their own ModelsOrNone, made while gMutex is held,
 * so a later set replaces the stored list and not theirs.
 */
#include "components/ServerDirectory.h"

#include "components/Installed.h"

#include <mutex>

namespace {

// Never destroyed: worker threads may read them while the process ends.
std::mutex& gMutex = *new std::mutex;
ModelsOrNone<Contact>& gContacts = *new ModelsOrNone<Contact>;
ModelsOrNone<User>& gUsers = *new ModelsOrNone<User>;

} // namespace

std::shared_ptr<ServerDirectory> ServerDirectory::installed()
{
    return Installed<ServerDirectory>::get();
}

void ServerDirectory::install(std::shared_ptr<ServerDirectory> directory)
{
    Installed<ServerDirectory>::set(std::move(directory));
}

ModelsOrNone<Contact> DirectoryCache::contacts()
{
    std::lock_guard lock(gMutex);
    return gContacts;
}

void DirectoryCache::setContacts(ModelsOrNone<Contact> contacts)
{
    std::lock_guard lock(gMutex);
    gContacts = std::move(contacts);
}

ModelsOrNone<User> DirectoryCache::users()
{
    std::lock_guard lock(gMutex);
    return gUsers;
}

void DirectoryCache::setUsers(ModelsOrNone<User> users)
{
    std::lock_guard lock(gMutex);
    gUsers = std::move(users);
}

// Both lists go under one hold of the lock, so no setter can land between the two resets.
void DirectoryCache::clear()
{
    std::lock_guard lock(gMutex);
    gContacts.reset();
    gUsers.reset();
}
