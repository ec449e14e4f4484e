#pragma once

#include <string>

// The web page a message links to.
class WXWebpageObject {
public:
    std::string webpageUrl;
};
