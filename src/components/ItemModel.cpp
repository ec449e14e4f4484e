#include "components/ItemModel.h"

#include "components/Contact.h"
#include "components/User.h"
#include "server/CloudManager.h"

ModelsOrNone<Contact> ItemModel::getContacts()
{
    auto cloud = CloudManager::sharedInstance();
    auto contacts = cloud->getContacts();
    if (!contacts || contacts->empty())
        cloud->asyncGetContacts();
    return contacts;
}

ModelsOrNone<User> ItemModel::getUsers()
{
    auto cloud = CloudManager::sharedInstance();
    auto users = cloud->cacheUsers();
    if (!users || users->empty())
        cloud->asyncGetUsers(0);
    return users;
}

std::shared_ptr<User> ItemModel::getUserById(int64_t userId)
{
    if (auto users = getUsers()) {
        for (const auto& user : *users) {
            if (user->userId() == userId)
                return user;
        }
    }
    return nullptr;
}
