/*
 * Maps the members of Conference to field names, with confId as the key. The description is built
 * on the first call to modelClass() and shared by later calls.
 */
#include "components/Conference.h"

const ModelClass& Conference::modelClass()
{
    // DBManager's default table set lists ConferenceModel and not this class, so a Conference has
    // no table there. The two lists overlap but differ: this one has endpoints, endpointIds,
    // contacts, users and connectImageUrl, while ConferenceModel has userIds. A field needed both
    // here and in the stored copy has to be added to both lists.
    static const ModelClass cls(ModelDescription("Conference").key("confId"),
        {
            field("confId", &Conference::confId_),
            field("name", &Conference::name_),
            field("startTime", &Conference::startTime_),
            field("duration", &Conference::duration_),
            field("lastModifiedTime", &Conference::lastModifiedTime_),
            field("masterEndpointId", &Conference::masterEndpointId_),
            field("applicantId", &Conference::applicantId_),
            field("applicantImageUrl", &Conference::applicantImageUrl_),
            field("applicantName", &Conference::applicantName_),
            field("confPassword", &Conference::confPassword_),
            field("layout", &Conference::layout_),
            field("status", &Conference::status_),
            field("autoRedialing", &Conference::autoRedialing_),
            field("contactNum", &Conference::contactNum_),
            field("confStatus", &Conference::confStatus_),
            field("remarks", &Conference::remarks_),
            field("groupId", &Conference::groupId_),
            field("numericId", &Conference::numericId_),
            field("confType", &Conference::confType_),
            field("endpoints", &Conference::endpoints_),
            field("endpointNames", &Conference::endpointNames_),
            field("endpointIds", &Conference::endpointIds_),
            field("contacts", &Conference::contacts_),
            field("users", &Conference::users_),
            field("contactIds", &Conference::contactIds_),
            field("connectImageUrl", &Conference::connectImageUrl_),
            field("confDefinition", &Conference::confDefinition_),
        },
        &make<Conference>);
    return cls;
}
