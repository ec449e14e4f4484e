#pragma once

#include "zrsdk/ZRError.h"

#include <memory>

// Events every delegate of the engine may answer. All events arrive on the engine's own
// thread; an operation a delegate does not override does nothing.
class ZRCommonDelegate {
public:
    virtual ~ZRCommonDelegate() = default;

    virtual void onError(const std::shared_ptr<ZRError>& error) { }
    virtual void onWarn(const std::shared_ptr<ZRError>& warning) { }
};
