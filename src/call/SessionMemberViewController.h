#pragma once

#include "platform/ui/ViewController.h"

// An empty members grid that no flow of the client opens.
class SessionMemberViewController : public ui::ViewController {
public:
    void viewDidLoad() override;
};
