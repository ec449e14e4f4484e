/*
 * Lists the members that take part as columns. The row position is left out, so dictionaries and
 * access by name do not reach it.
 */
#include "components/CallRecordModel.h"

const ModelClass& CallRecordModel::modelClass()
{
    static const ModelClass cls(ModelDescription("CallRecordModel").table("CallRecordModel").key("callRecordModelId"),
        {
            field("callRecordModelId", &CallRecordModel::callRecordModelId_),
            field("callNumber", &CallRecordModel::callNumber_),
            field("isAttached", &CallRecordModel::isAttached_),
        },
        &make<CallRecordModel>);
    return cls;
}
