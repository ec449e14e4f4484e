#pragma once

#include "call/whiteboard/WhiteBoardJSDelegate.h"

#include <memory>

// Relays the board page's events to a delegate, writing each to the console.
class AcsJSInterface : public WhiteBoardJSDelegate {
public:
    const std::weak_ptr<WhiteBoardJSDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<WhiteBoardJSDelegate> delegate) { delegate_ = std::move(delegate); }

    void showBoard(const std::optional<std::string>& argument) override;
    void hideBoard() override;
    void boardConnected() override;

private:
    std::weak_ptr<WhiteBoardJSDelegate> delegate_;
};
