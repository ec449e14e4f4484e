/*
 * Lists the four fields of ConnectModel without declaring a key; DBManager's default table set
 * does not include this class.
 */
#include "components/ConnectModel.h"

const ModelClass& ConnectModel::modelClass()
{
    static const ModelClass cls(ModelDescription("ConnectModel"),
        {
            field("imageURL", &ConnectModel::imageURL_),
            field("name", &ConnectModel::name_),
            field("callNumber", &ConnectModel::callNumber_),
            field("args", &ConnectModel::args_),
        },
        &make<ConnectModel>);
    return cls;
}
