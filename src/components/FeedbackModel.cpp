/*
 * Describes FeedbackModel to the model framework by pairing field names with members.
 */
#include "components/FeedbackModel.h"

const ModelClass& FeedbackModel::modelClass()
{
    // Built once and then shared. Unlike Endpoint and Group, this description names no key field.
    static const ModelClass cls(ModelDescription("FeedbackModel"),
        {
            field("FeedBackId", &FeedbackModel::FeedBackId_),
            field("userId", &FeedbackModel::userId_),
            field("userName", &FeedbackModel::userName_),
            field("appType", &FeedbackModel::appType_),
            field("appVersion", &FeedbackModel::appVersion_),
            field("content", &FeedbackModel::content_),
            field("createTime", &FeedbackModel::createTime_),
        },
        &make<FeedbackModel>);
    return cls;
}
