#include "components/OngoingConference.h"

const ModelClass& OngoingConference::modelClass()
{
    static const ModelClass cls(ModelDescription("OngoingConference"), {}, &make<OngoingConference>);
    return cls;
}
