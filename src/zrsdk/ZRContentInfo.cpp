/*
 * Builds a content object in one call and lists its two fields under fixed names for ZRObject's
 * property interface.
 */
#include "zrsdk/ZRContentInfo.h"

std::shared_ptr<ZRContentInfo> ZRContentInfo::make(bool enabled, int32_t type)
{
    auto content = std::make_shared<ZRContentInfo>();
    content->enabled_ = enabled;
    content->type_ = type;
    return content;
}

std::vector<ZRProperty> ZRContentInfo::properties() const
{
    return { { "enabled", enabled_, nullptr }, { "type", type_, nullptr } };
}
