#include "components/ItemModel.h"

ModelsOrNone<Contact> ItemModel::getContacts() { return std::nullopt; }

ModelsOrNone<User> ItemModel::getUsers() { return std::nullopt; }
