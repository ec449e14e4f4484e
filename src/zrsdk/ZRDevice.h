#pragma once

#include "zrsdk/ZRObject.h"

#include <cstdint>
#include <memory>
#include <string>

// A media device of the engine. Types: 0 loudspeaker, 1 microphone, 2 camera. Cameras are
// named "in_video:<index>".
class ZRDevice : public ZRObject {
public:
    static constexpr int32_t kSpeaker = 0;
    static constexpr int32_t kMicrophone = 1;
    static constexpr int32_t kCamera = 2;

    static std::shared_ptr<ZRDevice> make(int32_t type, std::string name);

    int32_t type() const { return type_; }
    void setType(int32_t type) { type_ = type; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    std::vector<ZRProperty> properties() const override;

private:
    int32_t type_ = 0;
    std::string name_;
};
