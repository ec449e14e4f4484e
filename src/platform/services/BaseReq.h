#pragma once

#include <string>

// The share kit's requests (a third-party kit: its own names, outside the platform's).
class BaseReq {
public:
    virtual ~BaseReq() = default;
    int type = 0;
    std::string openID;
};
