/*
 * Keeps a list of segments and the index of the selected one, and turns the end of a touch into a
 * selection and a value changed event. Each edit of the list also corrects the index, so it stays
 * on the same segment or becomes noSegment. Frames aren't stored: segmentFrame computes them from
 * the current bounds and widths, and segmentAt searches those frames. Changes made by the program
 * send no event; only endTracking does.
 */
#include "platform/ui/SegmentedControl.h"

#include "platform/ui/Label.h"
#include "platform/ui/Touch.h"

#include <algorithm>

namespace ui {

SegmentedControl::SegmentedControl(const std::vector<std::string>& titles) : Control(Rect(0, 0, 0, 32))
{
    for (auto& t : titles)
        segments_.push_back({t, nullptr, true, 0});
    // Starts with 70 points for each title, so three titles make the control 210 wide.
    setFrame(Rect(0, 0, 70.0 * static_cast<double>(titles.size()), 32));
}

void SegmentedControl::insertSegment(const std::string& title, size_t index, bool)
{
    // An index past the end appends.
    index = std::min(index, segments_.size());
    segments_.insert(segments_.begin() + static_cast<std::ptrdiff_t>(index), Segment{title, nullptr, true, 0});
    // Inserting at or before the selected segment moves it one place on: with 1 selected,
    // inserting at 1 makes it 2. noSegment is -1, below any index, so it stays.
    if (selected_ >= static_cast<int>(index))
        ++selected_;
}

void SegmentedControl::insertSegment(std::shared_ptr<Image> image, size_t index, bool)
{
    index = std::min(index, segments_.size());
    segments_.insert(segments_.begin() + static_cast<std::ptrdiff_t>(index), Segment{{}, std::move(image), true, 0});
    if (selected_ >= static_cast<int>(index))
        ++selected_;
}

void SegmentedControl::removeSegment(size_t index, bool)
{
    if (index >= segments_.size())
        return;
    segments_.erase(segments_.begin() + static_cast<std::ptrdiff_t>(index));
    // Removing the selected segment clears the selection rather than passing it to a neighbour;
    // removing an earlier one moves the index back by one.
    if (selected_ == static_cast<int>(index))
        selected_ = noSegment;
    else if (selected_ > static_cast<int>(index))
        --selected_;
}

void SegmentedControl::removeAllSegments()
{
    segments_.clear();
    selected_ = noSegment;
}

std::string SegmentedControl::titleForSegment(size_t index) const
{
    return index < segments_.size() ? segments_[index].title : std::string();
}

void SegmentedControl::setTitle(const std::string& title, size_t index)
{
    if (index < segments_.size())
        segments_[index].title = title;
}

std::shared_ptr<Image> SegmentedControl::imageForSegment(size_t index) const
{
    return index < segments_.size() ? segments_[index].image : nullptr;
}

void SegmentedControl::setImage(std::shared_ptr<Image> image, size_t index)
{
    if (index < segments_.size())
        segments_[index].image = std::move(image);
}

bool SegmentedControl::isEnabledForSegment(size_t index) const
{
    return index < segments_.size() && segments_[index].enabled;
}

void SegmentedControl::setEnabled(bool enabled, size_t index)
{
    if (index < segments_.size())
        segments_[index].enabled = enabled;
}

void SegmentedControl::setWidth(double width, size_t index)
{
    if (index < segments_.size())
        segments_[index].width = std::max(0.0, width);
}

double SegmentedControl::widthForSegment(size_t index) const
{
    return index < segments_.size() ? segments_[index].width : 0;
}

void SegmentedControl::setSelectedSegmentIndex(int index)
{
    // Any index outside the list, not just noSegment, clears the selection.
    selected_ = index >= 0 && index < static_cast<int>(segments_.size()) ? index : noSegment;
}

std::optional<Font> SegmentedControl::titleFont(ControlStates state) const
{
    // Only the exact state is looked up; a state without an entry gives nothing rather than the
    // font of the normal state.
    auto it = titleFonts_.find(state);
    if (it == titleFonts_.end())
        return std::nullopt;
    return it->second;
}

std::optional<Color> SegmentedControl::titleColor(ControlStates state) const
{
    auto it = titleColors_.find(state);
    if (it == titleColors_.end())
        return std::nullopt;
    return it->second;
}

Rect SegmentedControl::segmentFrame(size_t index) const
{
    if (index >= segments_.size())
        return Rect();
    double fixed = 0;
    size_t flexible = 0;
    for (auto& s : segments_) {
        fixed += s.width;
        if (s.width == 0)
            ++flexible;
    }
    // Segments of width 0 split what the fixed ones leave: in a control 300 wide with widths 100,
    // 0 and 0, each gets 100 and the last starts at 200. If the fixed widths fill the control, the
    // share is 0.
    double share = flexible ? std::max(0.0, bounds().width() - fixed) / static_cast<double>(flexible) : 0;
    double x = 0;
    for (size_t i = 0; i < index; ++i)
        x += segments_[i].width > 0 ? segments_[i].width : share;
    double w = segments_[index].width > 0 ? segments_[index].width : share;
    return Rect(x, 0, w, bounds().height());
}

int SegmentedControl::segmentAt(Point point) const
{
    for (size_t i = 0; i < segments_.size(); ++i)
        if (segmentFrame(i).contains(point))
            return static_cast<int>(i);
    return noSegment;
}

void SegmentedControl::endTracking(const Touch* touch, const Event* event)
{
    if (!touch)
        return;
    int index = segmentAt(touch->locationIn(this));
    // A touch that ends outside the segments or on a disabled one changes nothing and sends
    // nothing.
    if (index == noSegment || !segments_[static_cast<size_t>(index)].enabled)
        return;
    // A momentary control reports the tap but leaves selected_ as it was, so a handler can't read
    // the tapped segment from it.
    if (momentary_) {
        sendActions(ControlEvent::ValueChanged, event);
        return;
    }
    if (index == selected_)
        return;
    // Set before the event goes out, so handlers read the new index.
    selected_ = index;
    sendActions(ControlEvent::ValueChanged, event);
}

std::string SegmentedControl::visibleText() const
{
    std::string out;
    for (auto& s : segments_)
        out += (out.empty() ? "" : "|") + s.title;
    return out;
}

void SegmentedControl::describe(std::vector<std::string>& out) const
{
    out.push_back(quoteText(visibleText()));
    out.push_back("selected=" + std::to_string(selected_));
    Control::describe(out);
}

} // namespace ui
