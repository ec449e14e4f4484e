#pragma once

#include <cstdint>

class MLLetterIndexNavigationView;

// Told which row of the letter index bar the finger is on.
class MLLetterIndexNavigationViewDelegate {
public:
    virtual ~MLLetterIndexNavigationViewDelegate() = default;
    // 0 is the search icon when the bar shows it; the letters follow in key order.
    virtual void mlLetterIndexNavigationView(MLLetterIndexNavigationView& view, int64_t index) = 0;
};
