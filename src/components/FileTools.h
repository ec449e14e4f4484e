#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Sandbox paths and single-file operations.
class FileTools {
public:
    static std::string getDocumentsFailePath();
    static std::string getCacheFilePath();
    static std::string getTmpFilePath();
    // Size in bytes; 0 when the file's attributes cannot be read.
    static uint64_t getFileSize(const std::string& path);
    // The bundle resource named by the text before its last extension, of the type after
    // it ("rootca.pem"); none when there is no such resource.
    static std::optional<std::string> bundleFile(const std::string& fileName);
    // NO for an empty path; otherwise whether a file or folder is there.
    static bool isExistWithFile(const std::string& path);
    // YES for an empty path; otherwise removes the file or folder and answers whether
    // that succeeded (NO when nothing was there).
    static bool deleteTheFileWithFilePath(const std::string& path);
};
