#pragma once

// Told the invitee header's new height.
class MyChooseButtonDelegate {
public:
    virtual ~MyChooseButtonDelegate() = default;
    virtual void changeTableHeaderViewHight(double height) = 0;
};
