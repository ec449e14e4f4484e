/*
 * Turns a picture into a running animation. A load replaces the current picture, sets the frame
 * count and starts a repeating timer whose ticks put the next frame into the layer. The timer
 * reaches the view through a weak pointer, so it does not keep the view alive; it ends on a new
 * load, on removal from the superview or with the view.
 */
#include "controls/GifView.h"

#include "components/QNLogWrapper.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/Image.h"

namespace {
// The decoding options: the GIF group with a loop count of 0 (for ever).
nlohmann::json gifOptions()
{
    return { { "GIF", { { "LoopCount", 0 } } } };
}
} // namespace

GifView::~GifView()
{
    QNLogWrapper::logVerbose("dealloc");
    if (timer_)
        timer_->invalidate();
}

std::shared_ptr<GifView> GifView::initWithFrame(const ui::Rect& frame, const std::filesystem::path& filePath)
{
    // start() needs a view that a shared pointer already owns, so loading happens here and not in
    // the constructor.
    auto view = std::make_shared<GifView>(frame);
    view->loadImagefilePath(filePath);
    return view;
}

std::shared_ptr<GifView> GifView::initWithFrameData(const ui::Rect& frame, const std::string& data)
{
    auto view = std::make_shared<GifView>(frame);
    view->loadImageData(data);
    return view;
}

void GifView::loadImagefilePath(const std::filesystem::path& filePath)
{
    start(ui::Image::fromFile(filePath));
}

void GifView::loadImageData(const std::string& data)
{
    start(ui::Image::fromData(data));
}

void GifView::stop()
{
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
    gif_.reset();
}

void GifView::start(std::shared_ptr<ui::Image> source)
{
    // A second picture replaces the first: its timer must not keep stepping through the
    // new picture's frames.
    stop();
    gifProperties_ = gifOptions();
    gif_ = std::move(source);
    index_ = 0;
    if (!gif_)
        count_ = 0;
    else
        count_ = gif_->frames().empty() ? 1 : gif_->frames().size();
    std::weak_ptr<GifView> weak = std::static_pointer_cast<GifView>(sharedFromThis());
    timer_ = foundation::Timer::scheduled(frameInterval, true, [weak](foundation::Timer& timer) {
        if (auto self = weak.lock())
            self->play();
        else
            timer.invalidate();
    });
    // Shows a frame at once instead of after the first interval.
    timer_->fire();
}

void GifView::play()
{
    // With 3 frames the index runs 1, 2, 0, 1; with a single one it stays 0. Without a picture the
    // count is 0, and the modulo has to be skipped because it would divide by zero.
    index_ += 1;
    if (count_ != 0)
        index_ %= count_;
    if (!gif_ || index_ >= count_)
        return;
    const auto& frames = gif_->frames();
    layer().setContents(frames.empty() ? gif_ : frames[index_]);
}

void GifView::removeFromSuperview()
{
    QNLogWrapper::logVerbose("removeFromSuperview");
    // The picture and the index stay, but only another load starts a timer again.
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
    ui::View::removeFromSuperview();
}
