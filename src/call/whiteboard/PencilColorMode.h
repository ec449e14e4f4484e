#pragma once

#include "components/PencilColor.h"

#include <optional>
#include <string>
#include <vector>

// The whiteboard's named pen colours.
class PencilColorMode {
public:
    PencilColorMode();

    // The colour of that name; BLACK for none or an unknown name.
    const PencilColor& getColorModeByName(const std::optional<std::string>& name) const;
    const std::vector<PencilColor>& colors() const { return colors_; }

    const PencilColor& BLACK() const { return colors_[0]; }

private:
    std::vector<PencilColor> colors_;
};
