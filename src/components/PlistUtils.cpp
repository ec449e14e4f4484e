/*
 * Maps a bare name to a property list in the documents folder, and writes or reads it there. Both
 * directions build the path through the same helper, so a name saved is found again under that
 * name.
 */
#include "components/PlistUtils.h"

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"

namespace {

std::filesystem::path plistPath(const std::string& fileName)
{
    return foundation::Sandbox::documents() / (fileName + ".plist");
}

} // namespace

void PlistUtils::savePlistFile(const nlohmann::json& value, const std::string& fileName)
{
    foundation::PropertyList::writeFile(plistPath(fileName), value);
}

std::optional<nlohmann::json> PlistUtils::loadPlistFilewithFileName(const std::string& fileName)
{
    nlohmann::json value = foundation::PropertyList::readFile(plistPath(fileName));
    if (!value.is_object())
        return std::nullopt;
    return value;
}
