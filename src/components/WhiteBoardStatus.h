#pragma once

#include "components/BaseModel.h"

#include <cstdint>
#include <memory>
#include <string>

// Whether the whiteboard server has a whiteboard started for the meeting.
class WhiteBoardStatus : public Model<WhiteBoardStatus> {
public:
    static const ModelClass& modelClass();

    bool isstarted() const { return isstarted_; }
    void setIsstarted(bool value) { isstarted_ = value; }

private:
    bool isstarted_ = false;
};
