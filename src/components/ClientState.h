#pragma once

#include <cstdint>
#include <memory>

namespace ui {
class Window;
}

// Process-wide values that the screens set and lower layers and worker threads read. The
// screens' own accessors read and write them here. Any thread.
class ClientState {
public:
    // The application's main window, in which the utilities and shared views look for the
    // current screen; none before launch made one.
    static std::shared_ptr<ui::Window> mainWindow();
    static void setMainWindow(std::shared_ptr<ui::Window> window);

    // The meetings synchronisation's cursor (ms since 1970); 0 makes the next fetch a full
    // one. In memory only.
    static int64_t lastModifiedTime();
    static void setLastModifiedTime(int64_t millis);

    // Whether the login button started the sign-in in progress.
    static bool isClickLoginBtn();
    static void setIsClickLoginBtn(bool value);

    // Whether the contact card's last call action was its video call.
    static bool isClickVideoCall();
    static void setIsClickVideoCall(bool value);
};
