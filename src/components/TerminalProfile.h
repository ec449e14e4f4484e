/*
 * Carries a profile's identifier, its internal and external server settings and its sign-in values
 * between the model layer and its readers. Accessors copy or move plain members without checks or
 * locking, so threads that share an object must do their own locking.
 */
#pragma once

#include "components/BaseModel.h"

#include <cstdint>
#include <memory>
#include <string>

// The SIP terminal profile that the server hands out with the session. Its table is in
// neither database.
class TerminalProfile : public Model<TerminalProfile> {
public:
    // Holds pointers to the private members below, so a member added there is unknown to the model
    // layer until it is listed in this method too.
    static const ModelClass& modelClass();

    int64_t terminalProfileId() const { return terminalProfileId_; }
    void setTerminalProfileId(int64_t value) { terminalProfileId_ = value; }
    // Refers to the stored text, as the other text getters do: copy it if it must outlive the
    // object or the next set.
    const std::string& internalSipServer() const { return internalSipServer_; }
    void setInternalSipServer(std::string value) { internalSipServer_ = std::move(value); }
    const std::string& internalSipProtocol() const { return internalSipProtocol_; }
    void setInternalSipProtocol(std::string value) { internalSipProtocol_ = std::move(value); }
    const std::string& externalSipServer() const { return externalSipServer_; }
    void setExternalSipServer(std::string value) { externalSipServer_ = std::move(value); }
    const std::string& externalSipProtocol() const { return externalSipProtocol_; }
    void setExternalSipProtocol(std::string value) { externalSipProtocol_ = std::move(value); }
    const std::string& sipUserName() const { return sipUserName_; }
    void setSipUserName(std::string value) { sipUserName_ = std::move(value); }
    const std::string& sipAuthName() const { return sipAuthName_; }
    void setSipAuthName(std::string value) { sipAuthName_ = std::move(value); }
    const std::string& sipPassword() const { return sipPassword_; }
    void setSipPassword(std::string value) { sipPassword_ = std::move(value); }

private:
    // 0 until set; the texts start empty.
    int64_t terminalProfileId_ = 0;
    std::string internalSipServer_;
    std::string internalSipProtocol_;
    std::string externalSipServer_;
    std::string externalSipProtocol_;
    std::string sipUserName_;
    std::string sipAuthName_;
    std::string sipPassword_;
};
