/*
 * Holds the figures of one media stream as plain fields behind getters and setters, and offers
 * them as a property list. Nothing is computed or checked here: whoever fills the record supplies
 * finished values in the units noted beside the getters.
 */
#pragma once

#include "zrsdk/ZRObject.h"

#include <cstdint>
#include <memory>
#include <string>

// A plain value, copied whole; 0 by 0 is the default.
struct ZRResolution {
    int32_t width = 0;
    int32_t height = 0;
    // Equal only if both sides match, so 1280 by 720 differs from 720 by 1280.
    bool operator==(const ZRResolution&) const = default;
};

// The statistics of one media stream of a call.
// type: 0 audio, 1 video, 2 content; dir: 0 sent by this end, 1 received.
class ZRStatisticsEntry : public ZRObject {
public:
    // Type and direction are separate numberings that share 0 and 1, so a value makes sense only
    // with its field: 1 is video as a type but received as a direction.
    static constexpr int32_t kAudio = 0;
    static constexpr int32_t kVideo = 1;
    static constexpr int32_t kContent = 2;
    static constexpr int32_t kSent = 0;
    static constexpr int32_t kReceived = 1;

    bool is_encrypted() const { return is_encrypted_; }
    void setIs_encrypted(bool encrypted) { is_encrypted_ = encrypted; }
    int32_t type() const { return type_; }
    void setType(int32_t type) { type_ = type; }
    int32_t dir() const { return dir_; }
    void setDir(int32_t dir) { dir_ = dir; }
    const std::string& payload_type() const { return payload_type_; }
    void setPayload_type(std::string codec) { payload_type_ = std::move(codec); }
    float real_bandwidth() const { return real_bandwidth_; } // kbps
    void setReal_bandwidth(float kbps) { real_bandwidth_ = kbps; }
    // Returns a copy, so changing the result leaves the record as it was; use setResolution() to
    // store a new size.
    ZRResolution resolution() const { return resolution_; }
    void setResolution(ZRResolution resolution) { resolution_ = resolution; }
    float fps() const { return fps_; }
    void setFps(float fps) { fps_ = fps; }
    float packet_loss_rate() const { return packet_loss_rate_; } // per cent
    void setPacket_loss_rate(float rate) { packet_loss_rate_ = rate; }
    int64_t cum_packet_loss() const { return cum_packet_loss_; }
    void setCum_packet_loss(int64_t lost) { cum_packet_loss_ = lost; }

    std::vector<ZRProperty> properties() const override;

private:
    bool is_encrypted_ = false;
    int32_t type_ = kAudio;
    int32_t dir_ = kSent;
    std::string payload_type_;
    float real_bandwidth_ = 0;
    ZRResolution resolution_;
    float fps_ = 0;
    float packet_loss_rate_ = 0;
    int64_t cum_packet_loss_ = 0;
};
