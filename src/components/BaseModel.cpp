/*
 * Finds a field through the virtual classInfo(), so one pair of functions serves every model; an
 * unknown name changes nothing.
 */
#include "components/BaseModel.h"

bool BaseModel::setValue(std::string_view fieldName, const SqlValue& value)
{
    const ModelField* f = classInfo().field(fieldName);
    if (!f)
        return false;
    f->setFromStored(*this, value);
    return true;
}

std::string BaseModel::storedText(std::string_view fieldName) const
{
    const ModelField* f = classInfo().field(fieldName);
    return f ? f->storedText(*this) : std::string();
}
