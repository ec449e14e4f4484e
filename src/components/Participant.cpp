/*
 * Builds the participant's model description, which pairs field names with members and supplies
 * the factory.
 */
#include "components/Participant.h"

const ModelClass& Participant::modelClass()
{
    // One description serves every caller; it is made on the first call and stays unchanged, since
    // it is const.
    static const ModelClass cls(ModelDescription("Participant"),
        {
            field("epId", &Participant::epId_),
            field("name", &Participant::name_),
            field("ip", &Participant::ip_),
            field("type", &Participant::type_),
            field("available", &Participant::available_),
            field("unitId", &Participant::unitId_),
            field("confId", &Participant::confId_),
        },
        &make<Participant>);
    return cls;
}
