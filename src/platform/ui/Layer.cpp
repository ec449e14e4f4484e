/*
 * Keeps a layer's sublayers and its keyed animations, and hands frame and transform over to the
 * view when there is one. Parents own sublayers through shared pointers while children point back
 * with raw ones, so insertion, removal and destruction must update both sides. An animation is
 * stored at once and, if it has an end, a main run loop timer leads to finishAnimation; removal is
 * the other way out, and the stopped flag keeps a finished entry from being told again.
 */
#include "platform/ui/Layer.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>

namespace ui {

Layer::~Layer()
{
    // Sublayers may be held elsewhere and outlive this layer, so their raw back pointers are
    // cleared.
    for (auto& s : sublayers_)
        s->superlayer_ = nullptr;
}

Rect Layer::frame() const { return view_ ? view_->frame() : frame_; }

void Layer::setFrame(const Rect& frame)
{
    if (view_)
        view_->setFrame(frame);
    else
        frame_ = frame;
}

AffineTransform Layer::affineTransform() const { return view_ ? view_->transform() : transform_; }

void Layer::setAffineTransform(const AffineTransform& t)
{
    if (view_)
        view_->setTransform(t);
    else
        transform_ = t;
}

void Layer::addSublayer(const std::shared_ptr<Layer>& layer) { insertSublayer(layer, sublayers_.size()); }

void Layer::insertSublayer(const std::shared_ptr<Layer>& layer, size_t index)
{
    assertMainThread();
    if (!layer || layer.get() == this)
        return;
    // The caller's reference may be the very element in the old parent's list that the removal
    // erases, so a copy is held.
    auto keep = layer;
    layer->removeFromSuperlayer();
    // Clamped after the removal, which may shorten this same list: moving the last of three to
    // index 3 finds two left and inserts at 2.
    index = std::min(index, sublayers_.size());
    sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(index), keep);
    keep->superlayer_ = this;
}

void Layer::removeFromSuperlayer()
{
    Layer* parent = superlayer_;
    if (!parent)
        return;
    // Cleared before the erase, which may drop the last reference and destroy this layer.
    superlayer_ = nullptr;
    auto& list = parent->sublayers_;
    list.erase(
        std::remove_if(list.begin(), list.end(), [&](const std::shared_ptr<Layer>& l) { return l.get() == this; }),
        list.end());
}

void Layer::addAnimation(std::shared_ptr<LayerAnimation> animation, const std::string& key)
{
    assertMainThread();
    if (!animation)
        return;
    // An empty key replaces nothing, so several unnamed animations can coexist.
    if (!key.empty())
        removeAnimationForKey(key);
    animations_.push_back({key, animation, false});
    double total = animation->activeDuration();
    if (total == LayerAnimation::infinity)
        return;
    std::weak_ptr<Layer> self = weak_from_this();
    if (self.expired())
        return; // a layer outside a shared_ptr keeps its animations until they are removed
    const LayerAnimation* raw = animation.get();
    foundation::RunLoop::main().postAfter(total, [self, key, raw] {
        if (auto layer = self.lock())
            layer->finishAnimation(key, raw);
    });
}

void Layer::finishAnimation(const std::string& key, const LayerAnimation* animation)
{
    // The key may belong to a newer animation by the time the timer fires, so the object must
    // match too; the raw pointer is only compared.
    auto it = std::find_if(animations_.begin(), animations_.end(),
        [&](const AnimationEntry& e) { return e.key == key && e.animation.get() == animation; });
    if (it == animations_.end() || it->stopped)
        return;
    // This copy keeps the animation alive after the erase. The handler runs last, when the
    // iterator is no longer needed, so it may add or remove animations.
    auto anim = it->animation;
    if (anim->removedOnCompletion)
        animations_.erase(it);
    else
        it->stopped = true;
    if (anim->didStop)
        anim->didStop(true);
}

std::shared_ptr<LayerAnimation> Layer::animationForKey(const std::string& key) const
{
    for (auto& e : animations_)
        if (e.key == key && !key.empty())
            return e.animation;
    return nullptr;
}

void Layer::removeAnimationForKey(const std::string& key)
{
    auto it
        = std::find_if(animations_.begin(), animations_.end(), [&](const AnimationEntry& e) { return e.key == key; });
    if (it == animations_.end())
        return;
    AnimationEntry entry = *it;
    animations_.erase(it);
    if (!entry.stopped && entry.animation->didStop)
        entry.animation->didStop(false);
}

void Layer::removeAllAnimations()
{
    // The list is emptied before the handlers run, so one that adds an animation neither disturbs
    // this loop nor loses the new entry.
    auto all = std::move(animations_);
    animations_.clear();
    for (auto& e : all)
        if (!e.stopped && e.animation->didStop)
            e.animation->didStop(false);
}

std::vector<std::string> Layer::animationKeys() const
{
    std::vector<std::string> keys;
    for (auto& e : animations_)
        if (!e.key.empty())
            keys.push_back(e.key);
    return keys;
}

} // namespace ui
