/*
 * Describes the class once, on first use, tying each property name to its member, with itemName as
 * key.
 */
#include "components/Informations.h"

const ModelClass& Informations::modelClass()
{
    static const ModelClass cls(ModelDescription("Informations").key("itemName"),
        {
            field("itemName", &Informations::itemName_),
            field("itemValue", &Informations::itemValue_),
        },
        &make<Informations>);
    return cls;
}
