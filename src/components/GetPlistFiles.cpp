/*
 * Loads the user's property list, substituting an empty object when loading yields nothing.
 */
#include "components/GetPlistFiles.h"

#include "components/PlistUtils.h"

nlohmann::json GetPlistFiles::getUserPlist()
{
    return PlistUtils::loadPlistFilewithFileName("userPlist").value_or(nlohmann::json::object());
}
