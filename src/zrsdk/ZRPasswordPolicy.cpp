/*
 * Fills a shared record of password rules and lists its three numbers for a property walk; make()
 * stores them as given, without comparing the bounds.
 */
#include "zrsdk/ZRPasswordPolicy.h"

std::shared_ptr<ZRPasswordPolicy> ZRPasswordPolicy::make(int32_t minLength, int32_t maxLength, int32_t typeCount)
{
    auto policy = std::make_shared<ZRPasswordPolicy>();
    policy->minLength_ = minLength;
    policy->maxLength_ = maxLength;
    policy->typeCount_ = typeCount;
    return policy;
}

std::vector<ZRProperty> ZRPasswordPolicy::properties() const
{
    return { { "minLength", minLength_, nullptr }, { "maxLength", maxLength_, nullptr },
        { "typeCount", typeCount_, nullptr } };
}
