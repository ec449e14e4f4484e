/*
 * Builds a shared registration record from its five values and lists them by name in declaration
 * order. Nothing is checked against the enums.
 */
#include "zrsdk/ZRRegisterInfo.h"

std::shared_ptr<ZRRegisterInfo> ZRRegisterInfo::make(int32_t state, int32_t transProtocol, bool useInternalServer,
    std::string internalServer, std::string externalServer)
{
    auto info = std::make_shared<ZRRegisterInfo>();
    info->state_ = state;
    info->transProtocol_ = transProtocol;
    info->useInternalServer_ = useInternalServer;
    info->internalServer_ = std::move(internalServer);
    info->externalServer_ = std::move(externalServer);
    return info;
}

std::vector<ZRProperty> ZRRegisterInfo::properties() const
{
    // Plain values fill the value slot; the null in the record slot marks that no nested record
    // follows.
    return {
        { "state", state_, nullptr },
        { "transProtocol", transProtocol_, nullptr },
        { "useInternalServer", useInternalServer_, nullptr },
        { "internalServer", internalServer_, nullptr },
        { "externalServer", externalServer_, nullptr },
    };
}
