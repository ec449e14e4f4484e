/*
 * Keeps a few process-wide values behind static functions. The window is guarded by a mutex, the
 * others are separate atomics, so each call is consistent by itself but two calls in a row are not
 * one step.
 */
#include "components/ClientState.h"

#include <atomic>
#include <mutex>

namespace {

// Never destroyed: worker threads may read them while the process ends.
std::mutex& gWindowMutex = *new std::mutex;
std::shared_ptr<ui::Window>& gMainWindow = *new std::shared_ptr<ui::Window>;
std::atomic<int64_t> gLastModifiedTime { 0 };
std::atomic<bool> gIsClickLoginBtn { false };
std::atomic<bool> gIsClickVideoCall { false };

} // namespace

std::shared_ptr<ui::Window> ClientState::mainWindow()
{
    // A shared_ptr must not be copied while another thread assigns it. The caller gets its own
    // reference, which keeps the window alive after the lock is released.
    std::lock_guard lock(gWindowMutex);
    return gMainWindow;
}

void ClientState::setMainWindow(std::shared_ptr<ui::Window> window)
{
    std::lock_guard lock(gWindowMutex);
    gMainWindow = std::move(window);
}

int64_t ClientState::lastModifiedTime()
{
    return gLastModifiedTime.load();
}
void ClientState::setLastModifiedTime(int64_t millis)
{
    gLastModifiedTime.store(millis);
}

bool ClientState::isClickLoginBtn()
{
    return gIsClickLoginBtn.load();
}
void ClientState::setIsClickLoginBtn(bool value)
{
    gIsClickLoginBtn.store(value);
}

bool ClientState::isClickVideoCall()
{
    return gIsClickVideoCall.load();
}
void ClientState::setIsClickVideoCall(bool value)
{
    gIsClickVideoCall.store(value);
}
