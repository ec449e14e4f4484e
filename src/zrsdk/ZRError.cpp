/*
 * Builds shared error records and lists code before msg for a property walk.
 */
#include "zrsdk/ZRError.h"

std::shared_ptr<ZRError> ZRError::make(int32_t code, std::string msg)
{
    return std::make_shared<ZRError>(code, std::move(msg));
}

std::vector<ZRProperty> ZRError::properties() const
{
    return { { "code", code_, nullptr }, { "msg", msg_, nullptr } };
}
