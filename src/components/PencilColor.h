#pragma once

#include <string>

// One named colour of the whiteboard's pen tables, as the board page takes it.
struct PencilColor {
    int r = 0;
    int g = 0;
    int b = 0;
    std::string name;

    bool operator==(const PencilColor&) const = default;
};
