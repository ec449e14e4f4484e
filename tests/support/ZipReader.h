#pragma once

#include <minizip/unzip.h>

#include <map>
#include <string>
#include <vector>

namespace fenwa::test {

// Every entry of a zip archive, name to content; empty when the archive cannot be read.
inline std::map<std::string, std::string> readZip(const std::string& path)
{
    std::map<std::string, std::string> entries;
    unzFile zip = unzOpen64(path.c_str());
    if (!zip)
        return entries;
    for (int at = unzGoToFirstFile(zip); at == UNZ_OK; at = unzGoToNextFile(zip)) {
        char name[512] = {};
        unz_file_info64 info {};
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        if (unzOpenCurrentFile(zip) != UNZ_OK)
            break;
        std::string content;
        char buffer[8192];
        for (int n; (n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0;)
            content.append(buffer, static_cast<size_t>(n));
        unzCloseCurrentFile(zip);
        entries[name] = content;
    }
    unzClose(zip);
    return entries;
}

// The secrets found in any entry of the archive, by entry and secret.
inline std::vector<std::string> secretsInZip(const std::string& path, const std::vector<std::string>& secrets)
{
    std::vector<std::string> found;
    for (const auto& [name, content] : readZip(path))
        for (const auto& secret : secrets)
            if (!secret.empty() && content.find(secret) != std::string::npos)
                found.push_back(name + ": " + secret);
    return found;
}

} // namespace fenwa::test
