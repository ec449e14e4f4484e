/*
 * Normalises colour stops so that both lists have equal length and each location is finite and
 * within 0 to 1. fromComponents unpacks flat numbers and hands them to the same constructor.
 */
#include "platform/ui/Gradient.h"

#include <algorithm>
#include <cmath>

namespace ui {

Gradient::Gradient(std::vector<Color> colors, std::vector<double> locations)
    : colors_(std::move(colors))
    , locations_(std::move(locations))
{
    if (locations_.empty()) {
        // Three colours get 0, 0.5 and 1; a single colour gets 0, which avoids dividing by zero.
        size_t n = colors_.size();
        for (size_t i = 0; i < n; ++i)
            locations_.push_back(n == 1 ? 0.0 : double(i) / double(n - 1));
    }
    size_t n = std::min(colors_.size(), locations_.size());
    colors_.resize(n);
    locations_.resize(n);
    for (double& l : locations_)
        l = std::isfinite(l) ? std::clamp(l, 0.0, 1.0) : 0.0;
}

Gradient Gradient::fromComponents(const std::vector<double>& rgba, const std::vector<double>& locations, size_t count)
{
    // Only complete groups of four count: 10 components with a count of 3 give 2 stops.
    count = std::min(count, rgba.size() / 4);
    std::vector<Color> colors;
    for (size_t i = 0; i < count; ++i)
        colors.push_back(Color::rgba(rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2], rgba[i * 4 + 3]));
    std::vector<double> locs(locations.begin(), locations.begin() + std::min(count, locations.size()));
    if (!locations.empty() && locs.size() < count)
        colors.resize(locs.size());
    return Gradient(std::move(colors), std::move(locs));
}

} // namespace ui
