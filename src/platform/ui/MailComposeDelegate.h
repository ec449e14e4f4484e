#pragma once

#include <optional>
#include <string>

namespace ui {

class MailComposeViewController;

enum class MailComposeResult { Cancelled = 0, Saved = 1, Sent = 2, Failed = 3 };

// Told how the user left the mail composer; the composer stays on screen until its
// presenter dismisses it.
class MailComposeDelegate {
public:
    virtual ~MailComposeDelegate() = default;
    virtual void didFinish(MailComposeViewController& controller, MailComposeResult result,
        const std::optional<std::string>& error) {}
};

} // namespace ui
