#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

// The root navigation of the main window: the sign-in screen or the dashboard.
class RootNavigationViewController {
public:
    // The one root navigation, made on first use.
    static std::shared_ptr<RootNavigationViewController> sharedInstance();

    // The meetings synchronisation's cursor (ms since 1970); 0 makes the next fetch a full
    // one. In memory only.
    int64_t lastModifiedTime() const { return lastModifiedTime_.load(); }
    void setLastModifiedTime(int64_t millis) { lastModifiedTime_.store(millis); }

    // Whether the login button started the sign-in in progress.
    bool isClickLoginBtn() const { return isClickLoginBtn_.load(); }
    void setIsClickLoginBtn(bool value) { isClickLoginBtn_.store(value); }

private:
    std::atomic<int64_t> lastModifiedTime_ { 0 };
    std::atomic<bool> isClickLoginBtn_ { false };
};
