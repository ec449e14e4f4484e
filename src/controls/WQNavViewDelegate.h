#pragma once

// What a screen hears from its drawn navigation bar. Both optional.
class WQNavViewDelegate {
public:
    virtual ~WQNavViewDelegate() = default;
    virtual void touchLeftButtonClick() { }
    virtual void touchRightButtonClick() { }
};
