/*
 * Describes the record's single field to the model layer, once, on the first call.
 */
#include "components/WhiteBoardStatus.h"

const ModelClass& WhiteBoardStatus::modelClass()
{
    static const ModelClass cls(ModelDescription("WhiteBoardStatus"),
        {
            field("isstarted", &WhiteBoardStatus::isstarted_),
        },
        &make<WhiteBoardStatus>);
    return cls;
}
