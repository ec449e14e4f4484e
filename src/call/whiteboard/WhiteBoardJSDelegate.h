#pragma once

#include <optional>
#include <string>

// What the board page's messages ask of the whiteboard screen.
class WhiteBoardJSDelegate {
public:
    virtual ~WhiteBoardJSDelegate() = default;
    virtual void showBoard(const std::optional<std::string>& argument) { }
    virtual void hideBoard() { }
    virtual void boardConnected() { }
};
