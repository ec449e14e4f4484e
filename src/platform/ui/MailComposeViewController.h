#pragma once

#include "platform/ui/DelegateRef.h"
#include "platform/ui/MailComposeDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class Label;

// The system's mail composer: the application fills in a mail, the user sends, saves or
// cancels it. There is no mail service behind it: whether the device can send mail is a
// setting (a mail account is set up by default), and a sent mail is kept in the outbox
// that tests read. Main thread.
class MailComposeViewController : public ViewController {
public:
    struct Attachment {
        std::string data;
        std::string mimeType;
        std::string fileName;
        bool operator==(const Attachment&) const = default;
    };
    struct Mail {
        std::vector<std::string> toRecipients, ccRecipients;
        std::string subject, body;
        bool bodyIsHTML = false;
        std::vector<Attachment> attachments;
    };

    static bool canSendMail();
    static void setCanSendMail(bool can);
    static const std::vector<Mail>& outbox();
    static void resetForTesting(); // can send, empty outbox

    MailComposeDelegate* mailComposeDelegate() const { return delegate_.get(); }
    void setMailComposeDelegate(MailComposeDelegate* d) { delegate_.set(d); }
    void setMailComposeDelegate(const std::shared_ptr<MailComposeDelegate>& d) { delegate_.set(d); }

    void setToRecipients(std::vector<std::string> recipients);
    void setCcRecipients(std::vector<std::string> recipients);
    void setSubject(std::string subject);
    void setMessageBody(std::string body, bool isHTML);
    void addAttachmentData(std::string data, std::string mimeType, std::string fileName);
    const Mail& mail() const { return mail_; }

    // The user's part (driver, tests): sending fails with the error a test set for the
    // next send, else the mail goes to the outbox. Tells the delegate once.
    void send();
    void save();
    void cancel();
    static void failNextSend(std::string error);

    void viewDidLoad() override;

private:
    void finish(MailComposeResult result, const std::optional<std::string>& error);
    void refresh();

    Mail mail_;
    DelegateRef<MailComposeDelegate> delegate_;
    bool finished_ = false;
    std::shared_ptr<Label> summary_;
};

} // namespace ui
