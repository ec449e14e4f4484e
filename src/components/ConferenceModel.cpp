/*
 * Describes the table that holds meetings, one column for each listed member, with confId as its
 * key. DBManager creates and updates the per-account table from this list.
 */
#include "components/ConferenceModel.h"

const ModelClass& ConferenceModel::modelClass()
{
    // Changing this list changes the stored table at the next preparation. A new field is added as
    // a column; a removed field, or one whose column type changed, makes DBManager rebuild the
    // table, and the values of that column are not carried over. A renamed field counts as one
    // removed and one added.
    static const ModelClass cls(ModelDescription("ConferenceModel").key("confId"),
        {
            field("confId", &ConferenceModel::confId_),
            field("name", &ConferenceModel::name_),
            field("startTime", &ConferenceModel::startTime_),
            field("duration", &ConferenceModel::duration_),
            field("lastModifiedTime", &ConferenceModel::lastModifiedTime_),
            field("masterEndpointId", &ConferenceModel::masterEndpointId_),
            field("applicantId", &ConferenceModel::applicantId_),
            field("applicantImageUrl", &ConferenceModel::applicantImageUrl_),
            field("applicantName", &ConferenceModel::applicantName_),
            field("confPassword", &ConferenceModel::confPassword_),
            field("layout", &ConferenceModel::layout_),
            field("status", &ConferenceModel::status_),
            field("autoRedialing", &ConferenceModel::autoRedialing_),
            field("contactNum", &ConferenceModel::contactNum_),
            field("confStatus", &ConferenceModel::confStatus_),
            field("remarks", &ConferenceModel::remarks_),
            field("groupId", &ConferenceModel::groupId_),
            field("numericId", &ConferenceModel::numericId_),
            field("confType", &ConferenceModel::confType_),
            field("contactIds", &ConferenceModel::contactIds_),
            field("userIds", &ConferenceModel::userIds_),
            field("endpointNames", &ConferenceModel::endpointNames_),
            field("confDefinition", &ConferenceModel::confDefinition_),
        },
        &make<ConferenceModel>);
    return cls;
}
