#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Font.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class Image;

// A row of segments, each with a title or an image; tapping a segment selects it and
// sends value changed. A momentary control selects nothing lasting.
class SegmentedControl : public Control {
public:
    static constexpr int noSegment = -1;

    SegmentedControl() = default;
    explicit SegmentedControl(const std::vector<std::string>& titles);

    size_t numberOfSegments() const { return segments_.size(); }
    void insertSegment(const std::string& title, size_t index, bool animated = false);
    void insertSegment(std::shared_ptr<Image> image, size_t index, bool animated = false);
    void removeSegment(size_t index, bool animated = false);
    void removeAllSegments();
    std::string titleForSegment(size_t index) const;
    void setTitle(const std::string& title, size_t index);
    std::shared_ptr<Image> imageForSegment(size_t index) const;
    void setImage(std::shared_ptr<Image> image, size_t index);
    bool isEnabledForSegment(size_t index) const;
    void setEnabled(bool enabled, size_t index);
    // 0 means an equal share of the width.
    void setWidth(double width, size_t index);
    double widthForSegment(size_t index) const;

    int selectedSegmentIndex() const { return selected_; }
    void setSelectedSegmentIndex(int index);
    bool isMomentary() const { return momentary_; }
    void setMomentary(bool momentary) { momentary_ = momentary; }

    // Title font and colour per state (normal, selected).
    void setTitleFont(const Font& font, ControlStates state) { titleFonts_[state] = font; }
    void setTitleColor(const Color& color, ControlStates state) { titleColors_[state] = color; }
    std::optional<Font> titleFont(ControlStates state) const;
    std::optional<Color> titleColor(ControlStates state) const;

    // The segment under a point of the control's bounds; noSegment outside.
    int segmentAt(Point point) const;
    Rect segmentFrame(size_t index) const;

    std::string visibleText() const override;
    void describe(std::vector<std::string>& properties) const override;

protected:
    void endTracking(const Touch* touch, const Event* event) override;

private:
    struct Segment {
        std::string title;
        std::shared_ptr<Image> image;
        bool enabled = true;
        double width = 0;
    };
    std::vector<Segment> segments_;
    int selected_ = noSegment;
    bool momentary_ = false;
    std::map<ControlStates, Font> titleFonts_;
    std::map<ControlStates, Color> titleColors_;
};

} // namespace ui
