/*
 * Builds call records and lists their fields by name, plain values going in the second slot of a
 * property and the nested error object in the third, with null in the slot not used.
 */
#include "zrsdk/ZRCallInfo.h"

std::shared_ptr<ZRCallInfo> ZRCallInfo::make(
    std::string conferenceNumber, std::string password, bool isAudioOnly, std::shared_ptr<ZRError> err)
{
    auto call = std::make_shared<ZRCallInfo>();
    call->conference_number_ = std::move(conferenceNumber);
    call->password_ = std::move(password);
    call->isAudioOnly_ = isAudioOnly;
    call->err_ = std::move(err);
    return call;
}

std::vector<ZRProperty> ZRCallInfo::properties() const
{
    return {
        { "conference_number", conference_number_, nullptr },
        { "password", password_, nullptr },
        { "isAudioOnly", isAudioOnly_, nullptr },
        { "err", nullptr, err_ },
    };
}
