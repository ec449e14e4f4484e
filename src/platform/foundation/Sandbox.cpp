/*
 * Picks one root folder for the process and derives the store folders from it by appending fixed
 * names. setUp() publishes the chosen path through an atomic pointer and then creates the folders;
 * root() runs setUp() itself when no root has been chosen yet. The folder getters build their
 * paths afresh from root(), so after another setUp() they point under the new root.
 */
#include "platform/foundation/Sandbox.h"

#include <spdlog/spdlog.h>

#include <atomic>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace foundation {

namespace fs = std::filesystem;

namespace {

std::mutex gMutex;
// Every root ever chosen stays alive, so a reference handed out by root() never dangles
// when a test switches sandboxes.
std::deque<fs::path> gRoots;
std::atomic<const fs::path*> gRoot { nullptr };

fs::path defaultRoot()
{
    // An empty variable counts as unset and falls through to the next choice. In the last one the
    // user id keeps two users' folders apart in a shared temporary folder.
    if (const char* env = std::getenv("FENWA_SANDBOX"); env && *env)
        return env;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return fs::path(xdg) / "fenwa";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "fenwa";
    return fs::temp_directory_path() / ("fenwa-" + std::to_string(getuid()));
}

void makeFolder(const fs::path& path)
{
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec)
        spdlog::error("sandbox: cannot create {}: {}", path.string(), ec.message());
}

} // namespace

bool Sandbox::ensurePrivateFolder(const fs::path& path)
{
    std::error_code ec;
    fs::create_directories(path, ec);
    // The creation error is not read, since this look at the path decides. lstat does not follow a
    // link, so a symbolic link is refused even when it leads to a folder.
    struct stat st { };
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        spdlog::error("sandbox: {} is not a folder", path.string());
        return false;
    }
    if (st.st_uid != ::geteuid()) {
        spdlog::error("sandbox: {} belongs to another user", path.string());
        return false;
    }
    // The mask takes in the setuid, setgid and sticky bits: 0755, 0500 and 02700 all differ from
    // 0700 and are changed.
    if ((st.st_mode & 07777) != 0700 && ::chmod(path.c_str(), 0700) != 0) {
        spdlog::error("sandbox: cannot make {} private", path.string());
        return false;
    }
    return true;
}

void Sandbox::setUp(const fs::path& root)
{
    fs::path chosen = root.empty() ? defaultRoot() : root;
    std::error_code ec;
    fs::path absolute = fs::absolute(chosen, ec);
    if (!ec)
        chosen = absolute.lexically_normal();
    {
        std::lock_guard lock(gMutex);
        // A deque's push_back leaves the existing elements where they are, which the references
        // from root() rely on.
        gRoots.push_back(chosen);
        // Must come before the getters below: they call root(), which on a null pointer would
        // enter call_once, possibly from inside that same call.
        gRoot.store(&gRoots.back());
    }
    ensurePrivateFolder(chosen);
    for (const auto& folder : { documents(), library(), caches(), temporary(), preferences() })
        makeFolder(folder);
    ensurePrivateFolder(keychainFolder());
}

const fs::path& Sandbox::root()
{
    if (const fs::path* current = gRoot.load())
        return *current;
    static std::once_flag once;
    std::call_once(once, [] {
        // Another thread may have run setUp() since the first load; its choice is then kept.
        if (!gRoot.load())
            setUp();
    });
    return *gRoot.load();
}

fs::path Sandbox::documents()
{
    return root() / "Documents";
}
fs::path Sandbox::library()
{
    return root() / "Library";
}
fs::path Sandbox::caches()
{
    return root() / "Library" / "Caches";
}
fs::path Sandbox::temporary()
{
    return root() / "tmp";
}
fs::path Sandbox::preferences()
{
    return root() / "Library" / "Preferences";
}
fs::path Sandbox::keychainFolder()
{
    return root() / "Keychain";
}

} // namespace foundation
