#pragma once

#include <filesystem>
#include <string>

namespace services {

// A picture of the photo library: its identifier (the file's name) and where it is.
struct PhotoAsset {
    std::string localIdentifier;
    std::filesystem::path path;
    bool operator==(const PhotoAsset& other) const { return localIdentifier == other.localIdentifier; }
};

} // namespace services
