/*
 * Describes the conference model to the model layer: a table ties each field name to the member
 * that holds it, and a factory goes with it.
 */
#include "components/OngoingConference.h"

const ModelClass& OngoingConference::modelClass()
{
    // Built on the first call and shared by all later ones; the language makes this initialisation
    // happen once even when threads race. A member left out of the table is unknown to the
    // description, so a new member needs its own entry here.
    static const ModelClass cls(ModelDescription("OngoingConference"),
        {
            field("scheduledId", &OngoingConference::scheduledId_),
            field("confName", &OngoingConference::confName_),
            field("startTime", &OngoingConference::startTime_),
            field("duration", &OngoingConference::duration_),
            field("masterEndpointId", &OngoingConference::masterEndpointId_),
            field("numericId", &OngoingConference::numericId_),
            field("applicant", &OngoingConference::applicant_),
            field("voiceActivation", &OngoingConference::voiceActivation_),
            field("videoLayout", &OngoingConference::videoLayout_),
            field("autoLayout", &OngoingConference::autoLayout_),
            field("participants", &OngoingConference::participants_),
            field("userParticipants", &OngoingConference::userParticipants_),
            field("bridges", &OngoingConference::bridges_),
            field("lecturerParticipant", &OngoingConference::lecturerParticipant_),
        },
        &make<OngoingConference>);
    return cls;
}
