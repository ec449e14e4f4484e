/*
 * Drives three call screens through their own methods, without a window or a call, and reads back
 * their texts and frames. Each test calls view() first, which loads the view and with it the
 * labels and keys used afterwards.
 */
#include "support/UiFixture.h"

#include "call/DisconnectingViewController.h"
#include "call/ReplyingViewController.h"
#include "call/SessionMemberViewController.h"
#include "platform/testing/UiDriver.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace {

using CallerlessScreensTest = fenwa::test::UiFixture;

TEST_F(CallerlessScreensTest, KeypadEchoesEveryKeyInOrderUntilCleared)
{
    auto keypad = std::make_shared<ReplyingViewController>();
    keypad->view();
    // Keys by position: 1 2 3 A / 4 5 6 B / 7 8 9 C / * 0 # D.
    keypad->appendNumOne(*keypad->key(0));
    // Appends "*" in spite of its name; key 12 is the first of the fourth row, 3 * 4 + 0.
    keypad->appendPoint(*keypad->key(12));
    keypad->appendA(*keypad->key(3));
    keypad->appendNumMark(*keypad->key(14));
    EXPECT_EQ(keypad->replyNumbers()->text(), "1*A#");
    keypad->deleteAll();
    keypad->appendNumZero(*keypad->key(13));
    EXPECT_EQ(keypad->replyNumbers()->text(), "0");
    // Keys 7 and 13 lie two columns and two rows apart: 204 / 2 gives a column step of 102, and
    // 124 / 2 a row step of 62, which leaves 2 points between keys.
    EXPECT_EQ(keypad->key(7)->frame(), (ui::Rect { { 439, 259 }, { 100, 60 } }));
    EXPECT_EQ(keypad->key(13)->frame(), (ui::Rect { { 235, 383 }, { 100, 60 } }));
}

TEST_F(CallerlessScreensTest, BannerClearsItsDurationAndChangesNothingLater)
{
    auto banner = std::make_shared<DisconnectingViewController>();
    banner->view();
    EXPECT_EQ(banner->view()->frame(), (ui::Rect { { 320, 648 }, { 384, 60 } }));
    banner->labelDuration()->setText("00:12");
    DisconnectCause cause;
    banner->viewDidShowWithDisconnectCause(&cause);
    EXPECT_EQ(banner->labelDuration()->text(), "");
    // A null cause has to be accepted as well; the wait after it gives delayed work time to run
    // before the label is read again.
    banner->viewDidShowWithDisconnectCause(nullptr);
    advance(3.5);
    uitest::pump();
    EXPECT_EQ(banner->labelDuration()->text(), "");
    EXPECT_EQ(banner->labelDisconnectingInfo()->frame(), (ui::Rect { { 63, 5 }, { 257, 50 } }));
    EXPECT_EQ(banner->supportedInterfaceOrientations(), ui::OrientationMask::Landscape);
}

TEST_F(CallerlessScreensTest, MembersGridIsTitledWithTheFixedCount)
{
    auto members = std::make_shared<SessionMemberViewController>();
    members->view();
    // No members are supplied before the title is read, so the 10 does not come from a count.
    EXPECT_EQ(members->title(), "成员(10)");
}

} // namespace
