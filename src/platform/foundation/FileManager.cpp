/*
 * Wraps file system calls so that errors come back as return values, through error codes or errno.
 * The atomic write goes through fixed stages: temporary file, mode, content, flush, rename, folder
 * flush. A failure before the rename leaves the target untouched. The copy of a damaged file gets
 * a name of its own, so earlier copies survive.
 */
#include "platform/foundation/FileManager.h"

#include <spdlog/spdlog.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace foundation {

namespace fs = std::filesystem;

namespace {

std::atomic<bool> gStopBeforeRename { false };

bool writeAll(int fd, std::string_view data)
{
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        // write may take fewer bytes than asked: of 10 bytes it may take 4, and the next round
        // offers the other 6. A call interrupted by a signal is repeated.
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

void syncFolder(const fs::path& folder)
{
    // A bare file name has an empty parent path, which stands for the current folder.
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

bool FileManager::exists(const fs::path& path)
{
    if (path.empty())
        return false;
    std::error_code ec;
    return fs::exists(path, ec);
}

uint64_t FileManager::size(const fs::path& path)
{
    std::error_code ec;
    auto n = fs::file_size(path, ec);
    // On error file_size answers the largest value, not 0, so the code must be checked.
    return ec ? 0 : static_cast<uint64_t>(n);
}

bool FileManager::copy(const fs::path& from, const fs::path& to)
{
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        spdlog::error("files: cannot copy {} to {}: {}", from.string(), to.string(), ec.message());
        return false;
    }
    return true;
}

bool FileManager::remove(const fs::path& path)
{
    if (path.empty())
        return true;
    std::error_code ec;
    fs::remove_all(path, ec);
    if (ec) {
        spdlog::error("files: cannot remove {}: {}", path.string(), ec.message());
        return false;
    }
    return true;
}

bool FileManager::makeFolder(const fs::path& path)
{
    std::error_code ec;
    fs::create_directories(path, ec);
    // The folder's presence decides, not the error of the creation, so a folder that already
    // exists counts as success.
    if (fs::is_directory(path, ec))
        return true;
    spdlog::error("files: cannot make folder {}", path.string());
    return false;
}

std::optional<std::string> FileManager::read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    // An empty file sets a failure flag on out only, so it gives an empty string and not none.
    if (in.bad())
        return std::nullopt;
    return std::move(out).str();
}

bool FileManager::writeAtomically(const fs::path& path, std::string_view data, unsigned mode)
{
    const fs::path folder = path.parent_path();
    // Beside the target because rename cannot cross file systems. mkstemp replaces the X's in
    // place and fails when the folder is missing, so the folder must exist beforehand.
    std::string temp = (path.string() + ".tmp-XXXXXX");
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        spdlog::error("files: cannot write {}: {}", path.string(), std::strerror(errno));
        return false;
    }
    // The mode is set before any content is written. The flush comes before the rename, else a
    // crash could leave the new name on incomplete data.
    bool ok = ::fchmod(fd, static_cast<mode_t>(mode)) == 0 && writeAll(fd, data) && ::fsync(fd) == 0;
    // Saved because close and unlink may overwrite errno before it is logged.
    int savedErrno = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        spdlog::error("files: cannot write {}: {}", path.string(), std::strerror(savedErrno));
        return false;
    }
    if (gStopBeforeRename.load())
        return false; // the temporary file stays, as after a crash
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        savedErrno = errno;
        ::unlink(temp.c_str());
        spdlog::error("files: cannot replace {}: {}", path.string(), std::strerror(savedErrno));
        return false;
    }
    // The rename is an entry in the folder, so the folder is flushed too for it to survive a power
    // loss. A failure here does not change the answer.
    syncFolder(folder);
    return true;
}

std::optional<fs::path> FileManager::keepAside(const fs::path& path)
{
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm {};
    ::localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    fs::path aside = path.string() + ".corrupt-" + stamp;
    // Two copies within one second get different names: "a.db.corrupt-20240102-030405", then the
    // same with "-2".
    for (int n = 2; exists(aside); ++n)
        aside = path.string() + ".corrupt-" + stamp + "-" + std::to_string(n);
    std::error_code ec;
    // Without an overwrite option the copy fails if the name was taken since the check.
    fs::copy_file(path, aside, fs::copy_options::none, ec);
    if (ec) {
        spdlog::error("files: cannot keep a copy of {}: {}", path.string(), ec.message());
        return std::nullopt;
    }
    return aside;
}

void FileManager::setStopBeforeRenameForTesting(bool stop)
{
    gStopBeforeRename.store(stop);
}

} // namespace foundation
