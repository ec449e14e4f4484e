// Block animations of View: the stand-in applies the final state at once and runs the
// completion when the animation would have ended, on the main run loop's clock.
#include "platform/foundation/RunLoop.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/View.h"

namespace ui {

namespace {

// Read once by each run() call, so changing it later does not move completions that are already
// posted. It affects timing only: with animations off, the block still runs and the record is
// still kept.
bool gAnimationsEnabled = true;
std::vector<AnimationRecord> gRecords;
// Only the latest are kept: a long session animates without end.
constexpr size_t kMaxRecords = 1024;

void run(AnimationRecord record, const View::Animations& animations, View::Completion completion)
{
    assertMainThread();
    // The flag and the total are read here because the record is moved away below. The total is
    // also fixed before the block runs: a delay of 0.1 and a duration of 0.3 post the completion
    // 0.4 seconds ahead.
    bool endless = (record.options & AnimationOption::Repeat) != 0;
    double total = gAnimationsEnabled ? record.delay + record.duration : 0;
    // At 1024 records the oldest 512 go and the new one makes 513, so the vector is shifted once
    // in many calls, not on every one.
    if (gRecords.size() >= kMaxRecords)
        gRecords.erase(gRecords.begin(), gRecords.begin() + kMaxRecords / 2);
    // Logged before the block runs, so animations started inside it come after this one.
    gRecords.push_back(std::move(record));
    if (animations)
        animations();
    // A repeating animation has no end, so its completion is dropped.
    if (completion && !endless)
        foundation::RunLoop::main().postAfter(total, [completion = std::move(completion)] { completion(true); });
}

} // namespace

void View::animate(double duration, const Animations& animations, Completion completion)
{
    animate(duration, 0, 0, animations, std::move(completion));
}

void View::animate(double duration, double delay, AnimationOptions options, const Animations& animations,
    Completion completion)
{
    AnimationRecord r;
    r.duration = duration;
    r.delay = delay;
    r.options = options;
    run(std::move(r), animations, std::move(completion));
}

void View::animateWithSpring(double duration, double delay, double damping, double velocity, AnimationOptions options,
    const Animations& animations, Completion completion)
{
    AnimationRecord r;
    r.kind = AnimationRecord::Kind::Spring;
    r.duration = duration;
    r.delay = delay;
    r.options = options;
    r.springDamping = damping;
    r.springVelocity = velocity;
    run(std::move(r), animations, std::move(completion));
}

void View::transition(View& view, double duration, AnimationOptions options, const Animations& animations,
    Completion completion)
{
    AnimationRecord r;
    r.kind = AnimationRecord::Kind::Transition;
    r.duration = duration;
    r.options = options;
    // Gives null for a view that no shared pointer owns, where shared_from_this would throw.
    r.view = std::static_pointer_cast<View>(view.weak_from_this().lock());
    run(std::move(r), animations, std::move(completion));
}

void View::performWithoutAnimation(const Animations& animations)
{
    // Restoring the earlier value, not true, lets calls nest: an inner call leaves animations off
    // for the rest of the outer block.
    bool was = gAnimationsEnabled;
    gAnimationsEnabled = false;
    if (animations)
        animations();
    gAnimationsEnabled = was;
}

void View::setAnimationsEnabled(bool enabled) { gAnimationsEnabled = enabled; }

bool View::areAnimationsEnabled() { return gAnimationsEnabled; }

// This is the live log, so the next animation or a clear changes it; copy it to keep a snapshot.
const std::vector<AnimationRecord>& View::recordedAnimations() { return gRecords; }

void View::clearRecordedAnimations() { gRecords.clear(); }

} // namespace ui
