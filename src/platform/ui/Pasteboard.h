#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace ui {

// The general pasteboard: the text that was copied last. Any thread.
class Pasteboard {
public:
    static Pasteboard& general();

    std::optional<std::string> string() const;
    void setString(std::string text);
    // Grows with every change, as the platform's count does.
    uint64_t changeCount() const;
    void reset();

private:
    Pasteboard() = default;

    mutable std::mutex mutex_;
    std::optional<std::string> text_;
    uint64_t changes_ = 0;
};

} // namespace ui
