/*
 * Holds the data of one meeting terminal as plain members with getters and setters. The static
 * class description ties field names to these members, and the two derived methods read the number
 * and the name afresh on each call, so they follow later changes. Setters store what they are
 * given without checking it.
 */
#pragma once

#include "components/BaseModel.h"

#include <cstdint>
#include <memory>
#include <string>

// A terminal of a meeting.
class Endpoint : public Model<Endpoint> {
public:
    // One description shared by every Endpoint; its entries must keep step with the private
    // members below.
    static const ModelClass& modelClass();

    // Text getters return references into the object: they show later changes and must not outlive
    // it.
    const std::string& imageURL() const { return imageURL_; }
    // Text setters take their argument by value and move it in, so a caller passing a temporary
    // avoids a copy.
    void setImageURL(std::string value) { imageURL_ = std::move(value); }
    int64_t endpointId() const { return endpointId_; }
    void setEndpointId(int64_t value) { endpointId_ = value; }
    const std::string& name() const { return name_; }
    void setName(std::string value) { name_ = std::move(value); }
    const std::string& type() const { return type_; }
    void setType(std::string value) { type_ = std::move(value); }
    int64_t unitId() const { return unitId_; }
    void setUnitId(int64_t value) { unitId_ = value; }
    bool available() const { return available_; }
    void setAvailable(bool value) { available_ = value; }
    const std::string& ip() const { return ip_; }
    void setIp(std::string value) { ip_ = std::move(value); }
    const std::string& deviceStatus() const { return deviceStatus_; }
    void setDeviceStatus(std::string value) { deviceStatus_ = std::move(value); }
    const std::string& callType() const { return callType_; }
    void setCallType(std::string value) { callType_ = std::move(value); }
    const std::string& e164() const { return e164_; }
    void setE164(std::string value) { e164_ = std::move(value); }
    const std::string& callNumber() const { return callNumber_; }
    void setCallNumber(std::string value) { callNumber_ = std::move(value); }
    const std::string& sipUrl() const { return sipUrl_; }
    void setSipUrl(std::string value) { sipUrl_ = std::move(value); }
    int64_t callSpeed() const { return callSpeed_; }
    void setCallSpeed(int64_t value) { callSpeed_ = value; }
    const std::string& unitName() const { return unitName_; }
    void setUnitName(std::string value) { unitName_ = std::move(value); }

    // YES when e164 is set and not empty.
    bool hasE164() const;
    // Index letter of the name, always upper case.
    std::string getFirLetter() const;

private:
    std::string imageURL_;
    // Numbers start at 0, so an id that was not set looks the same as one set to 0.
    int64_t endpointId_ = 0;
    std::string name_;
    std::string type_;
    int64_t unitId_ = 0;
    bool available_ = false;
    std::string ip_;
    std::string deviceStatus_;
    std::string callType_;
    // Empty means there is no number, which is what hasE164 tests.
    std::string e164_;
    std::string callNumber_;
    std::string sipUrl_;
    int64_t callSpeed_ = 0;
    std::string unitName_;
};
