/*
 * Edits a text and its attribute runs together, so that the runs stay sorted, gapless and counted
 * in UTF-16 units while the text itself is stored as UTF-8. Attribute changes split runs at the
 * ends of the range and alter the runs between; text changes rebuild the run list around the new
 * text. Both finish in normalize, which expects sorted runs and joins equal neighbours again.
 */
#include "platform/ui/AttributedString.h"

#include "platform/foundation/Utf16.h"

#include <algorithm>

namespace ui {

StringAttributes StringAttributes::mergedOver(const StringAttributes& base) const
{
    // Starting from the base lets the attributes set here win: kern 2 over a base with a font and
    // kern 1 gives that font with kern 2.
    StringAttributes out = base;
    out.add(*this);
    return out;
}

// Only presence counts, so an underline style of None or a kern of 0 still replaces an earlier
// value.
void StringAttributes::add(const StringAttributes& o)
{
    if (o.font)
        font = o.font;
    if (o.foregroundColor)
        foregroundColor = o.foregroundColor;
    if (o.backgroundColor)
        backgroundColor = o.backgroundColor;
    if (o.underlineStyle)
        underlineStyle = o.underlineStyle;
    if (o.underlineColor)
        underlineColor = o.underlineColor;
    if (o.paragraphStyle)
        paragraphStyle = o.paragraphStyle;
    if (o.kern)
        kern = o.kern;
}

AttributedString::AttributedString(std::string text, StringAttributes attributes)
    : text_(std::move(text))
    , length_(foundation::utf16Length(text_))
{
    // An empty text has no runs at all, so attributes given with it are dropped.
    if (length_ > 0)
        runs_.push_back({ { 0, length_ }, std::move(attributes) });
}

StringAttributes AttributedString::attributesAt(size_t index) const
{
    for (auto& r : runs_)
        if (index >= r.range.location && index < r.range.end())
            return r.attributes;
    return {};
}

namespace {

// Splits the runs so that a run boundary falls at the unit.
void splitAt(std::vector<AttributedString::Run>& runs, size_t at)
{
    for (size_t i = 0; i < runs.size(); ++i) {
        auto& r = runs[i];
        if (at > r.range.location && at < r.range.end()) {
            // The tail is built before the run is shortened because its length comes from the old
            // end. A unit already on a boundary splits nothing.
            AttributedString::Run tail { { at, r.range.end() - at }, r.attributes };
            r.range.length = at - r.range.location;
            runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(i) + 1, tail);
            return;
        }
    }
}

} // namespace

void AttributedString::changeAttributes(Range range, const std::function<void(StringAttributes&)>& change)
{
    size_t start = std::min(range.location, length_);
    // Capping the length first keeps a huge "to the end" length from overflowing the sum.
    size_t end = std::min(range.location + std::min(range.length, length_), length_);
    if (start >= end)
        return;
    // After both splits each run lies wholly inside or outside the range. The change is called
    // once per inside run, possibly several times.
    splitAt(runs_, start);
    splitAt(runs_, end);
    for (auto& r : runs_)
        if (r.range.location >= start && r.range.end() <= end)
            change(r.attributes);
    normalize();
}

void AttributedString::setAttributes(const StringAttributes& attributes, Range range)
{
    changeAttributes(range, [&](StringAttributes& a) { a = attributes; });
}

void AttributedString::addAttributes(const StringAttributes& attributes, Range range)
{
    changeAttributes(range, [&](StringAttributes& a) { a.add(attributes); });
}

void AttributedString::replaceCharacters(Range range, const std::string& text)
{
    size_t start = std::min(range.location, length_);
    size_t end = std::min(start + std::min(range.length, length_ - start), length_);
    size_t added = foundation::utf16Length(text);
    // The new text takes the attributes of the unit it replaces or follows.
    StringAttributes attrs = attributesAt(start < length_ ? start : (start > 0 ? start - 1 : 0));
    // Units become byte offsets here, as the text is cut in UTF-8.
    size_t b0 = foundation::utf8OffsetOfUtf16(text_, start), b1 = foundation::utf8OffsetOfUtf16(text_, end);
    text_ = text_.substr(0, b0) + text + text_.substr(b1);
    std::vector<Run> out;
    // Runs before the cut stay, runs after it shift, and a run across it keeps what sticks out.
    // Replacing units 2 to 4 of a run 0 to 6 with three units leaves 0 to 2 and 5 to 7, and the
    // new run fills 2 to 5.
    for (auto r : runs_) {
        size_t rs = r.range.location, re = r.range.end();
        auto keep = [&](size_t s, size_t e) {
            if (e > s)
                out.push_back({ { s, e - s }, r.attributes });
        };
        if (re <= start)
            keep(rs, re);
        else if (rs >= end)
            keep(rs - (end - start) + added, re - (end - start) + added);
        else {
            keep(rs, std::max(rs, start));
            if (re > end)
                keep(start + added, re - (end - start) + added);
        }
    }
    if (added > 0)
        out.push_back({ { start, added }, attrs });
    // The new run was added last; normalize joins only neighbours in the list.
    std::sort(out.begin(), out.end(), [](const Run& a, const Run& b) { return a.range.location < b.range.location; });
    runs_ = std::move(out);
    length_ = length_ - (end - start) + added;
    normalize();
}

void AttributedString::append(const AttributedString& other)
{
    size_t base = length_;
    text_ += other.text_;
    length_ += other.length_;
    for (auto r : other.runs_) {
        r.range.location += base;
        runs_.push_back(r);
    }
    normalize();
}

Range AttributedString::rangeOf(const std::string& text) const
{
    if (text.empty())
        return { 0, 0 };
    size_t at = text_.find(text);
    if (at == std::string::npos)
        return { 0, 0 };
    // The search works on bytes, so the hit is converted: in "éa" the "a" is at byte 2 but at unit
    // 1.
    return { foundation::utf16Length(text_.substr(0, at)), foundation::utf16Length(text) };
}

// Equality compares the run lists, so texts that look alike would differ if equal neighbours
// stayed separate.
void AttributedString::normalize()
{
    std::vector<Run> out;
    for (auto& r : runs_) {
        if (r.range.length == 0)
            continue;
        if (!out.empty() && out.back().attributes == r.attributes && out.back().range.end() == r.range.location)
            out.back().range.length += r.range.length;
        else
            out.push_back(r);
    }
    runs_ = std::move(out);
}

} // namespace ui
