/*
 * Builds a device from its type and name, and lists both as named properties for ZRObject.
 */
#include "zrsdk/ZRDevice.h"

std::shared_ptr<ZRDevice> ZRDevice::make(int32_t type, std::string name)
{
    auto device = std::make_shared<ZRDevice>();
    device->type_ = type;
    device->name_ = std::move(name);
    return device;
}

std::vector<ZRProperty> ZRDevice::properties() const
{
    return { { "type", type_, nullptr }, { "name", name_, nullptr } };
}
