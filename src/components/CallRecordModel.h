#pragma once

#include "components/BaseModel.h"
#include "platform/ui/IndexPath.h"

#include <cstdint>
#include <memory>
#include <string>

// A row of the call history as the history screens once marked it. Its table is never
// created; no record is stored.
class CallRecordModel : public Model<CallRecordModel> {
public:
    static const ModelClass& modelClass();

    int64_t callRecordModelId() const { return callRecordModelId_; }
    void setCallRecordModelId(int64_t value) { callRecordModelId_ = value; }
    const std::string& callNumber() const { return callNumber_; }
    void setCallNumber(std::string value) { callNumber_ = std::move(value); }
    bool isAttached() const { return isAttached_; }
    void setIsAttached(bool value) { isAttached_ = value; }
    // The row on screen; not a column.
    const std::shared_ptr<ui::IndexPath>& IndexPath() const { return indexPath_; }
    void setIndexPath(std::shared_ptr<ui::IndexPath> value) { indexPath_ = std::move(value); }

private:
    int64_t callRecordModelId_ = 0;
    std::string callNumber_;
    bool isAttached_ = false;
    std::shared_ptr<ui::IndexPath> indexPath_;
};
