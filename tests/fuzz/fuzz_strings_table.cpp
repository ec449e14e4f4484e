// String tables of the bundle and of a language folder.
#include "FuzzSupport.h"

#include "platform/foundation/StringsTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    (void)foundation::StringsTable::parse(fenwa::fuzz::bytesOf(data, size));
    return 0;
}
