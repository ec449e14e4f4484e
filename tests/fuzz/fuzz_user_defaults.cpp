// The user-defaults file as found on disk at start.
#include "FuzzSupport.h"

#include "platform/foundation/FileManager.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fenwa::fuzz::setUpProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& defaults = foundation::UserDefaults::standard();
    const auto path = defaults.filePath();
    foundation::FileManager::writeAtomically(path, std::string(fenwa::fuzz::bytesOf(data, size)));
    defaults.reload();
    const nlohmann::json all = defaults.dictionaryRepresentation();
    for (const auto& [key, value] : all.items()) {
        (void)defaults.string(key);
        (void)defaults.integer(key);
        (void)defaults.boolean(key);
        (void)defaults.real(key);
        (void)defaults.array(key);
        (void)defaults.dictionary(key);
    }
    defaults.setString("fuzz", "written");
    // Damaged files are kept aside; their copies would fill the disk over a long run.
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path()))
        if (entry.path() != path)
            std::filesystem::remove(entry.path());
    return 0;
}
