/*
 * Record of a token and two edge addresses, each a string that starts empty and is replaced whole
 * by its setter.
 */
#pragma once

#include "components/BaseModel.h"

#include <cstdint>
#include <memory>
#include <string>

// The whiteboard server's access data; held in memory by the server client.
class AcsInfo : public Model<AcsInfo> {
public:
    static const ModelClass& modelClass();

    // The getters return references into the record: copy the string if it must outlast the record
    // or a later set.
    const std::string& acsJsonWebToken() const { return acsJsonWebToken_; }
    void setAcsJsonWebToken(std::string value) { acsJsonWebToken_ = std::move(value); }
    const std::string& internalEdgeIp() const { return internalEdgeIp_; }
    void setInternalEdgeIp(std::string value) { internalEdgeIp_ = std::move(value); }
    const std::string& externalEdgeIp() const { return externalEdgeIp_; }
    void setExternalEdgeIp(std::string value) { externalEdgeIp_ = std::move(value); }

private:
    std::string acsJsonWebToken_;
    std::string internalEdgeIp_;
    std::string externalEdgeIp_;
};
