/*
 * Creates stream records: the factory forwards to the constructor, moving the name along, and
 * returns the shared_ptr form that the layout delegate's stream lists hold.
 */
#include "call/SVCVideoInfo.h"

SVCVideoInfo::SVCVideoInfo(int32_t viewId, int32_t videoType, std::string displayName, int32_t ssrcId)
    : ssrcId_(ssrcId)
    , displayName_(std::move(displayName))
    , viewId_(viewId)
    , eVideoType_(videoType)
{
}

std::shared_ptr<SVCVideoInfo> SVCVideoInfo::initWithViewId(
    int32_t viewId, int32_t videoType, std::string displayName, int32_t ssrcId)
{
    return std::make_shared<SVCVideoInfo>(viewId, videoType, std::move(displayName), ssrcId);
}
