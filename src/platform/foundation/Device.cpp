/*
 * Answers each fact from a value that was set, or from the system when none was. The optional
 * members hold the set values, and one mutex guards them and the idiom in getters and setters
 * alike. uname is asked once per process and its answer kept, while the host name is read again on
 * each call that needs it. Clearing the optionals is therefore enough to bring the system's
 * answers back.
 */
#include "platform/foundation/Device.h"

#include <sys/utsname.h>
#include <unistd.h>

namespace foundation {

namespace {

struct Machine {
    std::string machine = "unknown";
    std::string sysname = "Linux";
    std::string release = "0";
};

const Machine& machine()
{
    // Initialised on the first call, which the language makes safe between threads. When uname
    // fails, the defaults of the struct stay.
    static const Machine m = [] {
        Machine out;
        struct utsname u { };
        if (::uname(&u) == 0) {
            out.machine = u.machine;
            out.sysname = u.sysname;
            std::string release = u.release;
            // "6.1.0-18-amd64" -> "6.1.0"
            size_t end = release.find_first_not_of("0123456789.");
            // With only digits and dots, end is npos and the whole text is kept.
            release = release.substr(0, end);
            // A cut can leave a dot at the end: "6.1.-rc" gives "6.1." and then "6.1".
            while (!release.empty() && release.back() == '.')
                release.pop_back();
            if (!release.empty())
                out.release = release;
        }
        return out;
    }();
    return m;
}

std::string hostName()
{
    char buffer[1024] = {};
    // One byte is held back so that a truncated name still ends in a zero.
    if (::gethostname(buffer, sizeof buffer - 1) != 0 || buffer[0] == '\0')
        return "localhost";
    return buffer;
}

} // namespace

Device& Device::current()
{
    static Device* device = new Device();
    return *device;
}

std::string Device::model() const
{
    std::lock_guard lock(mutex_);
    return model_ ? *model_ : idiom_ == DeviceIdiom::pad ? "iPad" : "iPhone";
}

std::string Device::machineIdentifier() const
{
    std::lock_guard lock(mutex_);
    return machine_ ? *machine_ : machine().machine;
}

std::string Device::systemName() const
{
    std::lock_guard lock(mutex_);
    return systemName_ ? *systemName_ : machine().sysname;
}

std::string Device::systemVersion() const
{
    std::lock_guard lock(mutex_);
    return systemVersion_ ? *systemVersion_ : machine().release;
}

std::string Device::name() const
{
    {
        // The lock ends with this block, so the host name is looked up without holding it.
        std::lock_guard lock(mutex_);
        if (name_)
            return *name_;
    }
    return hostName();
}

DeviceIdiom Device::idiom() const
{
    std::lock_guard lock(mutex_);
    return idiom_;
}

void Device::setModel(std::string model)
{
    std::lock_guard lock(mutex_);
    model_ = std::move(model);
}

void Device::setMachineIdentifier(std::string machine)
{
    std::lock_guard lock(mutex_);
    machine_ = std::move(machine);
}

void Device::setSystemName(std::string name)
{
    std::lock_guard lock(mutex_);
    systemName_ = std::move(name);
}

void Device::setSystemVersion(std::string version)
{
    std::lock_guard lock(mutex_);
    systemVersion_ = std::move(version);
}

void Device::setName(std::string name)
{
    std::lock_guard lock(mutex_);
    name_ = std::move(name);
}

void Device::setIdiom(DeviceIdiom idiom)
{
    std::lock_guard lock(mutex_);
    idiom_ = idiom;
}

void Device::resetForTesting()
{
    std::lock_guard lock(mutex_);
    model_.reset();
    machine_.reset();
    systemName_.reset();
    systemVersion_.reset();
    name_.reset();
    idiom_ = DeviceIdiom::phone;
}

} // namespace foundation
