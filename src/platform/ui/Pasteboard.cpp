/*
 * Keeps one process-wide text with a change counter, guarding both with one mutex and handing the
 * text out as a copy.
 */
#include "platform/ui/Pasteboard.h"

namespace ui {

Pasteboard& Pasteboard::general()
{
    // Deliberately never deleted, so it stays usable while other statics are destroyed at exit.
    static Pasteboard* board = new Pasteboard();
    return *board;
}

std::optional<std::string> Pasteboard::string() const
{
    std::lock_guard lock(mutex_);
    return text_;
}

void Pasteboard::setString(std::string text)
{
    std::lock_guard lock(mutex_);
    text_ = std::move(text);
    ++changes_;
}

uint64_t Pasteboard::changeCount() const
{
    std::lock_guard lock(mutex_);
    return changes_;
}

void Pasteboard::reset()
{
    std::lock_guard lock(mutex_);
    text_.reset();
    changes_ = 0;
}

} // namespace ui
