#pragma once

#include "platform/ui/ViewController.h"

#include <memory>

class Contact;
class User;

// The contact card: a contact's details, with its audio and video call actions.
class ContactDetailViewController : public ui::ViewController {
public:
    // The card whose view loaded last (kept until another card's view loads); none when no
    // card has been shown since launch. Never made on demand. Any thread.
    static std::shared_ptr<ContactDetailViewController> sharedInstance();

    // Every card records itself as the shared one when its view loads, having started no
    // call yet.
    void viewDidLoad() override;

    // YES after the card's video-call action started a call, NO after its audio-call
    // action; NO on a card that started no call. Held in ClientState, where the server
    // client reads it from any thread.
    bool isClickVideoCall() const;
    void setIsClickVideoCall(bool value);

    // What the card shows: a contact of the account, or a directory user.
    const std::shared_ptr<Contact>& selectedContact() const { return selectedContact_; }
    void setSelectedContact(std::shared_ptr<Contact> contact) { selectedContact_ = std::move(contact); }
    const std::shared_ptr<User>& selectedEnterpriseContact() const { return selectedEnterpriseContact_; }
    void setSelectedEnterpriseContact(std::shared_ptr<User> user) { selectedEnterpriseContact_ = std::move(user); }
    // Opened from the contacts list.
    bool isContentView() const { return isContentView_; }
    void setIsContentView(bool value) { isContentView_ = value; }

    ~ContactDetailViewController() override;

private:
    std::shared_ptr<Contact> selectedContact_;
    std::shared_ptr<User> selectedEnterpriseContact_;
    bool isContentView_ = false;
};
