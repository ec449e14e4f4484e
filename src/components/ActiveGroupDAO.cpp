/*
 * Builds the class description on the first call to modelClass() and returns the same object
 * afterwards, so references to it stay valid until static objects are destroyed.
 */
#include "components/ActiveGroupDAO.h"

const ModelClass& ActiveGroupDAO::modelClass()
{
    static const ModelClass cls(ModelDescription("ActiveGroupDAO").table("ActiveGroupDAO").key("groupId"),
        {
            field("groupId", &ActiveGroupDAO::groupId_),
            field("name", &ActiveGroupDAO::name_),
            field("lastMessage", &ActiveGroupDAO::lastMessage_),
            field("tip", &ActiveGroupDAO::tip_),
            field("ownerId", &ActiveGroupDAO::ownerId_),
            field("orderMark", &ActiveGroupDAO::orderMark_),
        },
        &make<ActiveGroupDAO>);
    return cls;
}
