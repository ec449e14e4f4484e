/*
 * Gathers the regular files below a folder as sorted relative names, and packs a given list of
 * files into a zip with minizip. A caller turns the names into path-and-name entries; the writer
 * then passes each entry to a helper that opens, fills and closes one archive member. Nothing is
 * remembered between calls.
 */
#include "app/settings/DiagnosticArchive.h"

#include <minizip/zip.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

std::vector<std::string> DiagnosticArchive::listFolder(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    if (ec)
        return names;
    for (const auto& item : it) {
        std::error_code typeError;
        if (item.is_regular_file(typeError))
            names.push_back(item.path().lexically_relative(folder).generic_string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

bool addFile(zipFile zip, const DiagnosticArchive::Entry& entry)
{
    std::error_code ec;
    if (!fs::is_regular_file(entry.path, ec))
        return false;
    std::ifstream in(entry.path, std::ios::binary);
    if (!in)
        return false;
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return false;
    zip_fileinfo info {};
    // A member of 0xffffffff bytes or more needs the zip64 form, which has to be chosen before its
    // first byte is written.
    if (zipOpenNewFileInZip64(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
            Z_DEFAULT_COMPRESSION, data.size() >= 0xffffffffu ? 1 : 0)
        != ZIP_OK)
        return false;
    bool written = true;
    size_t offset = 0;
    while (offset < data.size() && written) {
        // The length goes to minizip as an unsigned int, so data is passed in slices of at most 1
        // MiB: 2.5 MiB is written as 1, 1 and 0.5.
        const size_t chunk = std::min<size_t>(data.size() - offset, 1u << 20);
        written = zipWriteInFileInZip(zip, data.data() + offset, static_cast<unsigned>(chunk)) == ZIP_OK;
        offset += chunk;
    }
    // The close comes first in the condition so that the member is closed even after a failed
    // write.
    return zipCloseFileInZip(zip) == ZIP_OK && written;
}

} // namespace

bool DiagnosticArchive::write(const std::string& zipPath, const std::vector<Entry>& entries)
{
    std::error_code ec;
    fs::remove(zipPath, ec);
    zipFile zip = zipOpen64(zipPath.c_str(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    for (const auto& entry : entries)
        addFile(zip, entry);
    return zipClose(zip, nullptr) == ZIP_OK;
}
