#pragma once

#include <cstdint>

// A picture size in samples.
struct VideoSize {
    int32_t width = 0;
    int32_t height = 0;
    int64_t pixels() const { return int64_t(width) * height; }
    bool operator==(const VideoSize&) const = default;
};
