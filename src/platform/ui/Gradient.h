#pragma once

#include "platform/ui/Color.h"

#include <cstddef>
#include <vector>

namespace ui {

// Colour stops in device RGB, locations from 0 to 1.
class Gradient {
public:
    // Without locations the stops are spread evenly from 0 to 1; with fewer locations than
    // colours (or the other way round) the extra entries are dropped.
    explicit Gradient(std::vector<Color> colors, std::vector<double> locations = {});
    // count stops from flat RGBA components (four per stop) and count locations.
    static Gradient fromComponents(const std::vector<double>& rgba, const std::vector<double>& locations, size_t count);

    const std::vector<Color>& colors() const { return colors_; }
    const std::vector<double>& locations() const { return locations_; }

private:
    std::vector<Color> colors_;
    std::vector<double> locations_;
};

} // namespace ui
