#pragma once

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace foundation {

// A list of listeners held weakly: gone listeners are skipped and pruned.
template <class T>
class WeakList {
public:
    void add(const std::shared_ptr<T>& item)
    {
        std::lock_guard lock(mutex_);
        prune();
        for (auto& w : items_)
            if (w.lock() == item)
                return;
        items_.push_back(item);
    }

    void remove(const T* item)
    {
        std::lock_guard lock(mutex_);
        std::erase_if(items_, [&](const std::weak_ptr<T>& w) {
            auto p = w.lock();
            return !p || p.get() == item;
        });
    }

    // The live listeners, in the order they were added.
    std::vector<std::shared_ptr<T>> snapshot() const
    {
        std::lock_guard lock(mutex_);
        std::vector<std::shared_ptr<T>> out;
        for (auto& w : items_)
            if (auto p = w.lock())
                out.push_back(std::move(p));
        return out;
    }

    template <class F>
    void forEach(F&& f) const
    {
        for (auto& p : snapshot())
            f(*p);
    }

    size_t size() const { return snapshot().size(); }
    void clear()
    {
        std::lock_guard lock(mutex_);
        items_.clear();
    }

private:
    void prune()
    {
        std::erase_if(items_, [](const std::weak_ptr<T>& w) { return w.expired(); });
    }
    mutable std::mutex mutex_;
    std::vector<std::weak_ptr<T>> items_;
};

// A weak delegate reference: calls go nowhere once the delegate is gone.
template <class T>
using WeakRef = std::weak_ptr<T>;

template <class T, class F>
void ifAlive(const std::weak_ptr<T>& ref, F&& f)
{
    if (auto p = ref.lock())
        f(*p);
}

} // namespace foundation
