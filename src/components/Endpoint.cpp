/*
 * Describes Endpoint to the model framework and derives two small facts from its fields.
 */
#include "components/Endpoint.h"

#include "components/IndexLetter.h"

// The table pairs each field name with its member and is built once, on the first call; later
// calls return the same object. A member added to the class needs an entry here to be part of the
// description. "endpointId" is named as the key.
const ModelClass& Endpoint::modelClass()
{
    static const ModelClass cls(ModelDescription("Endpoint").key("endpointId"),
        {
            field("imageURL", &Endpoint::imageURL_),
            field("endpointId", &Endpoint::endpointId_),
            field("name", &Endpoint::name_),
            field("type", &Endpoint::type_),
            field("unitId", &Endpoint::unitId_),
            field("available", &Endpoint::available_),
            field("ip", &Endpoint::ip_),
            field("deviceStatus", &Endpoint::deviceStatus_),
            field("callType", &Endpoint::callType_),
            field("e164", &Endpoint::e164_),
            field("callNumber", &Endpoint::callNumber_),
            field("sipUrl", &Endpoint::sipUrl_),
            field("callSpeed", &Endpoint::callSpeed_),
            field("unitName", &Endpoint::unitName_),
        },
        &make<Endpoint>);
    return cls;
}

bool Endpoint::hasE164() const { return !e164_.empty(); }

std::string Endpoint::getFirLetter() const { return IndexLetter::upperLetter(name_); }
