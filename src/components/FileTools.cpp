/*
 * Wraps sandbox folders, bundle lookup and simple file operations behind text paths. Failures come
 * back as 0, false or no value, not as exceptions from the file system queries here.
 */
#include "components/FileTools.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Sandbox.h"

#include <sys/stat.h>

#include <filesystem>

namespace fs = std::filesystem;

std::string FileTools::getDocumentsFailePath()
{
    return foundation::Sandbox::documents().string();
}

std::string FileTools::getCacheFilePath()
{
    return foundation::Sandbox::caches().string();
}

std::string FileTools::getTmpFilePath()
{
    return foundation::Sandbox::temporary().string();
}

uint64_t FileTools::getFileSize(const std::string& path)
{
    struct stat info { };
    if (path.empty() || ::stat(path.c_str(), &info) != 0)
        return 0;
    return uint64_t(info.st_size);
}

std::optional<std::string> FileTools::bundleFile(const std::string& fileName)
{
    // Splits at the last dot: "a.tar.gz" becomes name "a.tar" and type "gz". Without a dot the
    // type is empty, and ".plist" has an empty name and finds nothing.
    const size_t dot = fileName.rfind('.');
    const std::string name = dot == std::string::npos ? fileName : fileName.substr(0, dot);
    const std::string type = dot == std::string::npos ? std::string() : fileName.substr(dot + 1);
    if (name.empty())
        return std::nullopt;
    if (auto path = foundation::Bundle::main().pathForResource(name, type))
        return path->string();
    return std::nullopt;
}

bool FileTools::isExistWithFile(const std::string& path)
{
    if (path.empty())
        return false;
    // The error_code overload does not throw for a failed query; an unreadable path then counts as
    // absent.
    std::error_code ec;
    return fs::exists(path, ec);
}

bool FileTools::deleteTheFileWithFilePath(const std::string& path)
{
    if (path.empty())
        return true;
    std::error_code ec;
    // symlink_status looks at the link itself, so a link whose target is gone can still be
    // deleted.
    if (!fs::exists(fs::symlink_status(path, ec)))
        return false;
    return foundation::FileManager::remove(path);
}
