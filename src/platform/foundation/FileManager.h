#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace foundation {

// Single-file operations. None of them throws: failures answer false, 0 or none, and the
// writing ones log what went wrong.
class FileManager {
public:
    // False for an empty path.
    static bool exists(const std::filesystem::path& path);
    // Size in bytes of a regular file; 0 when it is missing or unreadable.
    static uint64_t size(const std::filesystem::path& path);
    // Copies a file, replacing the target.
    static bool copy(const std::filesystem::path& from, const std::filesystem::path& to);
    // Removes a file or a whole folder. True for an empty path and for a path that is
    // already gone.
    static bool remove(const std::filesystem::path& path);
    // Makes the folder and its missing parents; true when it exists afterwards.
    static bool makeFolder(const std::filesystem::path& path);
    // The whole content of a file; none when it cannot be read.
    static std::optional<std::string> read(const std::filesystem::path& path);

    // Writes a temporary file beside the target, flushes it to disk and renames it over the
    // target, so a reader (or the next launch after a crash) sees either the old content or
    // the new one, never a mix. The file gets the given mode.
    static bool writeAtomically(const std::filesystem::path& path, std::string_view data, unsigned mode = 0600);

    // Keeps a copy of a damaged file beside it as "<name>.corrupt-<time>" and answers its
    // path; none when the copy failed.
    static std::optional<std::filesystem::path> keepAside(const std::filesystem::path& path);

    // Test hook: while set, writeAtomically stops after the temporary file is on disk and
    // before the rename, as a crash there would, and answers false.
    static void setStopBeforeRenameForTesting(bool stop);
};

} // namespace foundation
