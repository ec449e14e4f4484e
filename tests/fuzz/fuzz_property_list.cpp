// Property lists, XML or binary: the settings, --config and the bundle's lists.
#include "FuzzSupport.h"

#include "platform/foundation/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto value = foundation::PropertyList::parse(fenwa::fuzz::bytesOf(data, size));
    if (!value)
        return 0;
    // What was read can be written again, and that is read back.
    if (auto xml = foundation::PropertyList::toXml(*value))
        (void)foundation::PropertyList::parse(*xml);
    return 0;
}
