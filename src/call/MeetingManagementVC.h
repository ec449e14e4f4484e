#pragma once

#include "platform/ui/ViewController.h"

// The in-call conference-control page, shown over the video call screen.
class MeetingManagementVC : public ui::ViewController {
};
