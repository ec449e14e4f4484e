/*
 * Collects a mail draft, shows it as text in one label and, on a successful send, appends a copy
 * to an in-memory outbox shared by the process. The setters change the draft and call refresh,
 * which does nothing until viewDidLoad has made the label. send, save and cancel leave through
 * finish, which lets only the first outcome reach the delegate. A shared switch and a shared
 * pending error decide whether a send fails.
 */
#include "platform/ui/MailComposeViewController.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/Screen.h"

#include <mutex>
#include <utility>

namespace ui {

namespace {
// Held wherever canSend or nextSendError is read or written, and while the outbox is filled or
// cleared.
std::mutex mailMutex;
bool canSend = true;
std::optional<std::string> nextSendError;
std::vector<MailComposeViewController::Mail>& outboxStore()
{
    static std::vector<MailComposeViewController::Mail> mails;
    return mails;
}

std::string joined(const std::vector<std::string>& parts)
{
    std::string out;
    // The separator depends on what is already written: "a" and "b" give "a, b", with no comma in
    // front.
    for (const auto& p : parts)
        out += (out.empty() ? "" : ", ") + p;
    return out;
}
} // namespace

bool MailComposeViewController::canSendMail()
{
    std::lock_guard lock(mailMutex);
    return canSend;
}

void MailComposeViewController::setCanSendMail(bool can)
{
    std::lock_guard lock(mailMutex);
    canSend = can;
}

const std::vector<MailComposeViewController::Mail>& MailComposeViewController::outbox() { return outboxStore(); }

void MailComposeViewController::failNextSend(std::string error)
{
    std::lock_guard lock(mailMutex);
    nextSendError = std::move(error);
}

void MailComposeViewController::resetForTesting()
{
    std::lock_guard lock(mailMutex);
    canSend = true;
    nextSendError.reset();
    outboxStore().clear();
}

void MailComposeViewController::setToRecipients(std::vector<std::string> recipients)
{
    mail_.toRecipients = std::move(recipients);
    refresh();
}

void MailComposeViewController::setCcRecipients(std::vector<std::string> recipients)
{
    mail_.ccRecipients = std::move(recipients);
    refresh();
}

void MailComposeViewController::setSubject(std::string subject)
{
    mail_.subject = std::move(subject);
    refresh();
}

void MailComposeViewController::setMessageBody(std::string body, bool isHTML)
{
    mail_.body = std::move(body);
    mail_.bodyIsHTML = isHTML;
    refresh();
}

void MailComposeViewController::addAttachmentData(std::string data, std::string mimeType, std::string fileName)
{
    mail_.attachments.push_back({std::move(data), std::move(mimeType), std::move(fileName)});
    refresh();
}

void MailComposeViewController::send()
{
    std::optional<std::string> error;
    {
        // Covers only the decision and is released before finish, so a delegate may call the
        // static setters without deadlocking on this non-recursive mutex.
        std::lock_guard lock(mailMutex);
        // Tested here as well as in finish, so a repeated send neither stores the mail twice nor
        // uses up a pending error.
        if (finished_)
            return;
        // The missing account is checked first, so a pending error survives such a send and meets
        // the next one that gets past this test.
        if (!canSend)
            error = "no mail account";
        else if (nextSendError)
            error = std::exchange(nextSendError, std::nullopt);
        else
            outboxStore().push_back(mail_);
    }
    finish(error ? MailComposeResult::Failed : MailComposeResult::Sent, error);
}

void MailComposeViewController::save() { finish(MailComposeResult::Saved, std::nullopt); }

void MailComposeViewController::cancel() { finish(MailComposeResult::Cancelled, std::nullopt); }

void MailComposeViewController::finish(MailComposeResult result, const std::optional<std::string>& error)
{
    assertMainThread();
    if (finished_)
        return;
    // Set before the delegate is told, so a handler that calls cancel or save returns at once.
    finished_ = true;
    if (auto d = delegate_.lock())
        d->didFinish(*this, result, error);
}

void MailComposeViewController::viewDidLoad()
{
    view()->setBackgroundColor(Color::white(1));
    summary_ = std::make_shared<Label>();
    summary_->setNumberOfLines(0);
    summary_->setFont(Font::systemFont(15));
    // The height of 300 is provisional; refresh replaces it with the fitted one.
    summary_->setFrame(Rect(16, Screen::main().statusBarHeight() + 8, view()->bounds().width() - 32, 300));
    view()->addSubview(summary_);
    // Shows what was set before the view loaded, when refresh had no label to fill.
    refresh();
}

void MailComposeViewController::refresh()
{
    if (!summary_)
        return;
    std::string text = "To: " + joined(mail_.toRecipients);
    if (!mail_.ccRecipients.empty())
        text += "\nCc: " + joined(mail_.ccRecipients);
    text += "\nSubject: " + mail_.subject + "\n\n" + mail_.body;
    for (const auto& a : mail_.attachments)
        text += "\n[" + a.fileName + ", " + std::to_string(a.data.size()) + " bytes]";
    summary_->setText(text);
    Rect f = summary_->frame();
    // The label ignores the height given here and breaks its lines by width alone. It also centres
    // text vertically, so a frame left taller than the text would push it down from the top.
    Size fit = summary_->sizeThatFits({f.width(), 10000});
    summary_->setFrame(Rect(f.minX(), f.minY(), f.width(), fit.height));
}

} // namespace ui
