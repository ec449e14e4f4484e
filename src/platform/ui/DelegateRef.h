#pragma once

#include "platform/ui/Responder.h"

#include <memory>
#include <type_traits>

namespace ui {

// A non-owning reference to a delegate or action target. When the object lives in a
// shared_ptr (a view, a controller, anything given as a shared_ptr), the reference
// notices its end and answers none from then on; otherwise it is a plain pointer that
// its owner keeps valid, as the platform's unretained delegates are.
template <class D>
class DelegateRef {
public:
    DelegateRef() = default;
    DelegateRef(D* d) { set(d); }
    DelegateRef(const std::shared_ptr<D>& d) { set(d); }

    void set(D* d)
    {
        ptr_ = d;
        owner_.reset();
        tracked_ = false;
        if (!d)
            return;
        const Responder* r = nullptr;
        if constexpr (std::is_base_of_v<Responder, D>)
            r = d;
        else if constexpr (std::is_polymorphic_v<D>)
            r = dynamic_cast<const Responder*>(d);
        if (r) {
            owner_ = r->weak_from_this();
            tracked_ = !owner_.expired();
        }
    }
    void set(const std::shared_ptr<D>& d)
    {
        ptr_ = d.get();
        owner_ = d;
        tracked_ = d != nullptr;
    }
    void reset() { set(static_cast<D*>(nullptr)); }

    // The delegate, kept alive for the caller's use; none when unset or gone.
    std::shared_ptr<D> lock() const
    {
        if (!ptr_)
            return {};
        if (!tracked_)
            return std::shared_ptr<D>(std::shared_ptr<D>(), ptr_);
        auto owner = owner_.lock();
        if (!owner)
            return {};
        return std::shared_ptr<D>(owner, ptr_);
    }
    D* get() const { return lock().get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool refersTo(const void* p) const { return ptr_ && static_cast<const void*>(ptr_) == p; }

private:
    D* ptr_ = nullptr;
    std::weak_ptr<const void> owner_;
    bool tracked_ = false;
};

} // namespace ui
