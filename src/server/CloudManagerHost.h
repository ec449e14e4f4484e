#pragma once

#include <memory>
#include <string>

class ZREngineObj;

// What the server client asks of the layers above it: the engine the call manager made,
// the sign-in port it holds, and a few things to show or start on the screens. The top
// layer installs one at launch; with none installed the screens are left alone and no
// engine is known. Each request says the thread it is made on.
class CloudManagerHost {
public:
    virtual ~CloudManagerHost() = default;

    // The engine, from any thread; none when there is none.
    virtual std::shared_ptr<ZREngineObj> engine() = 0;
    // The server port as typed at sign-in, from any thread.
    virtual std::string signInPort() = 0;
    // The sign-out clears the call manager's signed-out mark (any thread).
    virtual void setIsLogOff(bool value) = 0;

    // Main thread: a hint with only a confirm button over the main window.
    virtual void showHint(const std::string& detail) = 0;
    // Main thread: an alert with no title and the message.
    virtual void showAlert(const std::string& message) = 0;
    // Main thread: the dashboard's SIP registration timer starts again, when a dashboard
    // was ever shown.
    virtual void beginRegister() = 0;

    static std::shared_ptr<CloudManagerHost> installed();
    static void install(std::shared_ptr<CloudManagerHost> host);
};
