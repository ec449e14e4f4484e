#pragma once

#include "platform/ui/ActivityIndicatorView.h"

#include <memory>

// The application's one loading spinner (grey), moved into whichever view shows the
// loading indicator.
class LYActivityView : public ui::ActivityIndicatorView {
public:
    LYActivityView() = default;
    explicit LYActivityView(const ui::Rect& frame) { setFrame(frame); }

    static const std::shared_ptr<LYActivityView>& shareActivityView();
};
