#pragma once

#include "zrsdk/ZRObject.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// One entry of the engine's call log.
// status: 0 connected, 1 not connected (cancelled, refused or failed), 2 missed.
// dir: 0 outgoing, 1 incoming. startTime: seconds since 1970; duration: seconds connected,
// a started second counted (0 only for a call that never connected).
class ZRCallLogEntry : public ZRObject {
public:
    static constexpr int32_t kConnected = 0;
    static constexpr int32_t kNotConnected = 1;
    static constexpr int32_t kMissed = 2;
    static constexpr int32_t kOutgoing = 0;
    static constexpr int32_t kIncoming = 1;

    // Without an id the entry cannot be removed.
    const std::optional<int64_t>& id() const { return id_; }
    void setId(std::optional<int64_t> id) { id_ = id; }
    const std::string& peer() const { return peer_; }
    void setPeer(std::string peer) { peer_ = std::move(peer); }
    const std::string& displayName() const { return displayName_; }
    void setDisplayName(std::string name) { displayName_ = std::move(name); }
    uint64_t startTime() const { return startTime_; }
    void setStartTime(uint64_t seconds) { startTime_ = seconds; }
    int64_t duration() const { return duration_; }
    void setDuration(int64_t seconds) { duration_ = seconds; }
    int32_t status() const { return status_; }
    void setStatus(int32_t status) { status_ = status; }
    int32_t dir() const { return dir_; }
    void setDir(int32_t dir) { dir_ = dir; }
    bool isAudioOnly() const { return isAudioOnly_; }
    void setIsAudioOnly(bool audioOnly) { isAudioOnly_ = audioOnly; }

    std::vector<ZRProperty> properties() const override;

private:
    std::optional<int64_t> id_;
    std::string peer_;
    std::string displayName_;
    uint64_t startTime_ = 0;
    int64_t duration_ = 0;
    int32_t status_ = kConnected;
    int32_t dir_ = kOutgoing;
    bool isAudioOnly_ = false;
};
