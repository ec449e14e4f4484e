#pragma once

#include <functional>

namespace ui {

// A length of an interface file's layout that its screen may change after loading: the
// screen that built the layout reads the constant when it lays out, and is told of each
// change so that it can lay out again.
class LayoutConstraint {
public:
    explicit LayoutConstraint(double constant = 0) : constant_(constant) {}

    double constant() const { return constant_; }
    void setConstant(double constant)
    {
        constant_ = constant;
        if (changed_)
            changed_();
    }
    void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

private:
    double constant_;
    std::function<void()> changed_;
};

} // namespace ui
