/*
 * Spins the picture with a repeating timer; each tick animates an eighth of a turn over the
 * timer's own interval, so a full turn takes 1 s.
 */
#include "controls/customActivityIndicator.h"

#include "platform/foundation/Timer.h"

#include <numbers>

customActivityIndicator::~customActivityIndicator()
{
    if (indicatorTimer_)
        indicatorTimer_->invalidate();
}

void customActivityIndicator::startAnimating()
{
    // A second timer would double the speed, and the first could no longer be stopped through
    // indicatorTimer_.
    if (indicatorTimer_ && indicatorTimer_->isValid())
        return;
    // The timer's block holds the view weakly, so a running timer does not keep it alive.
    std::weak_ptr<customActivityIndicator> weak = std::static_pointer_cast<customActivityIndicator>(sharedFromThis());
    indicatorTimer_ = foundation::Timer::scheduled(0.125, true, [weak](foundation::Timer& timer) {
        if (auto self = weak.lock())
            self->rotateIndicatorImage(timer);
        else
            timer.invalidate();
    });
}

void customActivityIndicator::rotateIndicatorImage(foundation::Timer&)
{
    ui::View::animate(0.125, 0, ui::AnimationOption::BeginFromCurrentState,
        [this] { setTransform(transform().rotated(std::numbers::pi / 4)); });
}

void customActivityIndicator::stopAnimating()
{
    if (indicatorTimer_ && indicatorTimer_->isValid())
        indicatorTimer_->invalidate();
    setTransform(ui::AffineTransform::rotation(0));
}
