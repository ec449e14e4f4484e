#pragma once

#include "platform/ui/ViewController.h"

#include <memory>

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

    ~ContactDetailViewController() override;
};
