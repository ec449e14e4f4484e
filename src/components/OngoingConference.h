#pragma once

#include "components/BaseModel.h"

// A meeting in progress as the server describes it. Only named by the server client's
// listener protocol so far; its fields come with the records that use them.
class OngoingConference : public Model<OngoingConference> {
public:
    static const ModelClass& modelClass();
};
