#pragma once

#include <mutex>
#include <optional>
#include <string>

namespace foundation {

enum class DeviceIdiom { phone, pad };

// Facts about the device. On Linux: the machine identifier and system version come from
// uname, the device name from the host name; the model name follows the idiom ("iPhone"
// or "iPad"). Every fact can be set (tests, a tablet layout); resetForTesting() brings
// back the machine's own.
class Device {
public:
    static Device& current();

    std::string model() const; // "iPhone" or "iPad" unless set
    std::string machineIdentifier() const; // uname machine, e.g. "x86_64"
    std::string systemName() const; // uname sysname, e.g. "Linux"
    std::string systemVersion() const; // the leading numbers of the kernel release, e.g. "6.1.0"
    std::string name() const; // the host name
    DeviceIdiom idiom() const;

    void setModel(std::string model);
    void setMachineIdentifier(std::string machine);
    void setSystemName(std::string name);
    void setSystemVersion(std::string version);
    void setName(std::string name);
    void setIdiom(DeviceIdiom idiom);
    void resetForTesting();

private:
    Device() = default;
    mutable std::mutex mutex_;
    std::optional<std::string> model_, machine_, systemName_, systemVersion_, name_;
    DeviceIdiom idiom_ = DeviceIdiom::phone;
};

} // namespace foundation
