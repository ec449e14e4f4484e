/*
 * Holds a fixed table of pen colours and searches it by exact name, so "Red" does not find "RED"
 * and gives black.
 */
#include "call/whiteboard/PencilColorMode.h"

// Black has to stay first, because BLACK() returns entry 0 and unknown names end there.
PencilColorMode::PencilColorMode()
    : colors_ {
        { 0, 0, 0, "BLACK" },
        { 255, 255, 255, "WHITE" },
        { 0, 0, 255, "BLUE" },
        { 0, 249, 0, "GREEN" },
        { 255, 252, 0, "YELLOW" },
        { 255, 133, 23, "ORANGE" },
        { 255, 0, 0, "RED" },
        { 255, 64, 255, "PURPLE" },
        { 0, 253, 255, "LAKE" },
        { 170, 228, 100, "LIGHT_GREEN" },
        { 169, 216, 255, "LIGHT_BLUE" },
        { 255, 172, 223, "PINK" },
    }
{
}

const PencilColor& PencilColorMode::getColorModeByName(const std::optional<std::string>& name) const
{
    if (name)
        for (const auto& color : colors_)
            if (color.name == *name)
                return color;
    return BLACK();
}
