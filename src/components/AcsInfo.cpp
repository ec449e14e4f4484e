/*
 * Ties the access record's three strings to their field names for the model base.
 */
#include "components/AcsInfo.h"

const ModelClass& AcsInfo::modelClass()
{
    // Built on the first call, then shared.
    static const ModelClass cls(ModelDescription("AcsInfo"),
        {
            field("acsJsonWebToken", &AcsInfo::acsJsonWebToken_),
            field("internalEdgeIp", &AcsInfo::internalEdgeIp_),
            field("externalEdgeIp", &AcsInfo::externalEdgeIp_),
        },
        &make<AcsInfo>);
    return cls;
}
