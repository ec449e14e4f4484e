#pragma once

#include <memory>
#include <mutex>

// The one process-wide implementation of an interface that a layer above installs for the
// layer that declares it. Any thread; the slot is never destroyed, so that worker tasks may
// still ask for it at exit.
template <class Interface> class Installed {
public:
    static std::shared_ptr<Interface> get()
    {
        std::lock_guard lock(slot().mutex);
        return slot().value;
    }
    static void set(std::shared_ptr<Interface> value)
    {
        std::lock_guard lock(slot().mutex);
        slot().value = std::move(value);
    }

private:
    struct Slot {
        std::mutex mutex;
        std::shared_ptr<Interface> value;
    };
    static Slot& slot()
    {
        static Slot* const made = new Slot;
        return *made;
    }
};
