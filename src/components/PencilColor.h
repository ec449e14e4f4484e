#pragma once

// One colour of the whiteboard's pen tables, as the board page takes it.
struct PencilColor {
    int r = 0;
    int g = 0;
    int b = 0;

    bool operator==(const PencilColor&) const = default;
};
