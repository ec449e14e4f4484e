/*
 * Shared groundwork for layout tests: a fixture that starts and ends each test without a shared
 * layout model, and a delegate that turns the model's requests into text lines. A test can pick a
 * screen with useScreen() and then compare the delegate's lines, so order and repetition of
 * requests count as well as their content.
 */
#pragma once

#include "support/ScratchSandbox.h"
#include "support/UiFixture.h"

#include "call/SVCLayoutManager.h"
#include "call/SVCLayoutManagerDelegate.h"
#include "call/SVCVideoInfo.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fenwa::test {

// A frame within a hundredth of a point of the expected one.
inline void expectFrameNear(const ui::Rect& actual, const ui::Rect& expected)
{
    // The margin absorbs rounding from divided sizes. Each side is checked on its own and prints
    // the whole frame, so one failure already shows where the view ended up.
    EXPECT_NEAR(actual.x(), expected.x(), 0.01) << ui::toString(actual);
    EXPECT_NEAR(actual.y(), expected.y(), 0.01) << ui::toString(actual);
    EXPECT_NEAR(actual.width(), expected.width(), 0.01) << ui::toString(actual);
    EXPECT_NEAR(actual.height(), expected.height(), 0.01) << ui::toString(actual);
}

// The interface fixture in a scratch sandbox, with no shared layout model yet.
class LayoutFixture : public UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        // If the sandbox cannot be made, SetUp stops here and the model is not touched.
        ASSERT_NO_FATAL_FAILURE(makeScratchSandbox(sandboxRoot));
        SVCLayoutManager::resetForTesting();
    }
    void TearDown() override
    {
        // Undone in reverse: the model goes while interface and sandbox still exist, and the
        // directory is removed last.
        SVCLayoutManager::resetForTesting();
        UiFixture::TearDown();
        removeScratchSandbox(sandboxRoot);
    }

    // A phone of that portrait size, its interface turned as asked.
    static void useScreen(ui::Size portrait, ui::InterfaceOrientation orientation = ui::InterfaceOrientation::Portrait)
    {
        // The size is always given upright, even for landscape; the turn is made by the
        // orientation call that follows.
        ui::Screen::main().configure(portrait, 2);
        ui::Screen::main().setOrientation(orientation);
    }

    std::filesystem::path sandboxRoot;
};

// What the layout model asked of its screen, one line per operation.
class RecordingLayoutDelegate : public SVCLayoutManagerDelegate {
public:
    void refreshLayoutMode(
        int32_t mode, const std::vector<std::shared_ptr<SVCVideoInfo>>& views, int32_t activeViewId) override
    {
        // Mode 2 with views 5 and 7 and active view 5 gives "layout 2 [5 7] 5"; without views it
        // reads "layout 2 [] 5".
        std::string line = "layout " + std::to_string(mode) + " [";
        for (size_t i = 0; i < views.size(); ++i)
            line += (i ? " " : "") + std::to_string(views[i]->viewId());
        calls.push_back(line + "] " + std::to_string(activeViewId));
    }
    void startContent(bool isWeb) override { calls.push_back(isWeb ? "startContent YES" : "startContent NO"); }
    void showVideoView(const std::shared_ptr<SVCVideoInfo>& info) override
    {
        // View 5 at 640 by 360 gives "show 5 640x360".
        calls.push_back("show " + std::to_string(info->viewId()) + " " + std::to_string(info->width()) + "x"
            + std::to_string(info->height()));
    }
    void prepareForNewCall() override { calls.push_back("newCall"); }
    void prepareForCallEnd() override { calls.push_back("callEnd"); }
    int32_t getViewIdByView(const VideoViewController* tile) override
    {
        // The question is recorded too, so asking once more than expected changes the list. Only
        // the tile set in knownTile gets knownViewId; another one gets -1.
        calls.push_back("viewId?");
        return tile == knownTile ? knownViewId : -1;
    }

    // Grows in the order of the calls and is never emptied here, so a test interested in later
    // steps has to clear it.
    std::vector<std::string> calls;
    // Only compared, never dereferenced or owned. Set it together with knownViewId, or the answer
    // stays -1.
    const VideoViewController* knownTile = nullptr;
    int32_t knownViewId = -1;
};

} // namespace fenwa::test
