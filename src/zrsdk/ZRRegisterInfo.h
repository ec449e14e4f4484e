/*
 * Holds one registration state with its transport and server names, readable through typed getters
 * or as a property list. make() fills a record in one call and the setters change single fields.
 */
#pragma once

#include "zrsdk/ZRObject.h"

#include <cstdint>
#include <memory>
#include <string>

// The state of the engine's SIP registration.
// state: 0 none, 1 succeeded, 2 failed, 3 in progress, 4 cleared.
// transProtocol: 0 UDP, 1 TCP, 2 TLS.
class ZRRegisterInfo : public ZRObject {
public:
    // The numbers are spelled out because state travels as a plain int32_t and appears as that
    // number in properties(), so reordering the names must not shift them.
    enum State : int32_t {
        kStateNone = 0,
        kStateSucceeded = 1,
        kStateFailed = 2,
        kStateProgress = 3,
        kStateCleared = 4
    };
    enum Protocol : int32_t { kUDP = 0, kTCP = 1, kTLS = 2 };

    // Without the last three arguments, the record has the internal server off and both server
    // names empty.
    static std::shared_ptr<ZRRegisterInfo> make(int32_t state, int32_t transProtocol, bool useInternalServer = false,
        std::string internalServer = {}, std::string externalServer = {});

    int32_t state() const { return state_; }
    void setState(int32_t state) { state_ = state; }
    int32_t transProtocol() const { return transProtocol_; }
    void setTransProtocol(int32_t protocol) { transProtocol_ = protocol; }
    bool useInternalServer() const { return useInternalServer_; }
    void setUseInternalServer(bool use) { useInternalServer_ = use; }
    const std::string& internalServer() const { return internalServer_; }
    void setInternalServer(std::string server) { internalServer_ = std::move(server); }
    const std::string& externalServer() const { return externalServer_; }
    void setExternalServer(std::string server) { externalServer_ = std::move(server); }

    std::vector<ZRProperty> properties() const override;

private:
    // A default-built record reads as no registration over UDP.
    int32_t state_ = kStateNone;
    int32_t transProtocol_ = kUDP;
    bool useInternalServer_ = false;
    std::string internalServer_;
    std::string externalServer_;
};
