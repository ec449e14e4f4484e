#include "components/GetConfig.h"

#include "platform/foundation/Bundle.h"

nlohmann::json GetConfig::getInfoPlistString(const std::string& key)
{
    nlohmann::json value = foundation::Bundle::main().infoValue(key);
    return value.is_null() ? nlohmann::json("") : value;
}
