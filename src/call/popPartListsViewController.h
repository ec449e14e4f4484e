#pragma once

#include "platform/ui/ViewController.h"

// The participant list that a call screen pops up over itself.
class popPartListsViewController : public ui::ViewController {
};
