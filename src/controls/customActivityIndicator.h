#pragma once

#include "controls/RoundImageView.h"

#include <memory>

namespace foundation {
class Timer;
}

// A round picture that turns 45 degrees every 0.125 s while animating.
class customActivityIndicator : public RoundImageView {
public:
    customActivityIndicator() = default;
    explicit customActivityIndicator(const ui::Rect& frame)
        : RoundImageView(frame)
    {
    }
    ~customActivityIndicator() override;

    // Starts the turning timer unless one is running.
    void startAnimating();
    void rotateIndicatorImage(foundation::Timer& timer);
    // Stops the timer and sets the picture upright.
    void stopAnimating();
    const std::shared_ptr<foundation::Timer>& indicatorTimer() const { return indicatorTimer_; }

private:
    std::shared_ptr<foundation::Timer> indicatorTimer_;
};
