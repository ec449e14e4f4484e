#include "components/ServerDirectory.h"

#include <mutex>

namespace {

// Never destroyed: worker threads may read them while the process ends.
std::mutex& gMutex = *new std::mutex;
std::shared_ptr<ServerDirectory>& gDirectory = *new std::shared_ptr<ServerDirectory>;
ModelsOrNone<Contact>& gContacts = *new ModelsOrNone<Contact>;
ModelsOrNone<User>& gUsers = *new ModelsOrNone<User>;

} // namespace

std::shared_ptr<ServerDirectory> ServerDirectory::installed()
{
    std::lock_guard lock(gMutex);
    return gDirectory;
}

void ServerDirectory::install(std::shared_ptr<ServerDirectory> directory)
{
    std::lock_guard lock(gMutex);
    gDirectory = std::move(directory);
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

void DirectoryCache::clear()
{
    std::lock_guard lock(gMutex);
    gContacts.reset();
    gUsers.reset();
}
