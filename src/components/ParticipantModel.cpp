/*
 * Supplies the model description of a participant: its class name, its key, three fields and the
 * factory.
 */
#include "components/ParticipantModel.h"

const ModelClass& ParticipantModel::modelClass()
{
    // Created once, on the first call, and then shared.
    static const ModelClass cls(ModelDescription("ParticipantModel").key("partId"),
        {
            field("name", &ParticipantModel::name_),
            field("videoMode", &ParticipantModel::videoMode_),
            field("imageURL", &ParticipantModel::imageURL_),
        },
        &make<ParticipantModel>);
    return cls;
}
