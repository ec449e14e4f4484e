#pragma once

#include "support/RuntimeFixture.h"

#include "platform/testing/UiDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/InterfaceFactory.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TextInputMode.h"
#include "platform/ui/TextMeasurer.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace fenwa::test {

// The manual clock and an empty main loop, plus a fresh interface: a 375 x 667 screen,
// the fixed text measurer, an application without windows' state left from before, and
// no registered interface files or shared appearance settings.
class UiFixture : public RuntimeFixture {
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        resetInterface();
    }
    void TearDown() override
    {
        resetInterface();
        RuntimeFixture::TearDown();
    }

    static void resetInterface() { uitest::resetInterface(); }
};

} // namespace fenwa::test
