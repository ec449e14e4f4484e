// The multi-window call screen of the dashboard's dial path on the two landscape phone
// sizes: the preview alone, then shared content with the preview in each content mode.
#include "Scene.h"

#include "call/SVCLayoutManager.h"
#include "call/VideoViewController.h"
#include "call/VideosLayoutViewController.h"
#include "components/Conference.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/testing/Snapshot.h"
#include "platform/testing/UiDriver.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <cstdio>

namespace pictures {

namespace {

// What the engine would paint: a camera picture and a shared slide.
void paintPictures(VideosLayoutViewController& screen)
{
    // Colours set straight on the video views stand in for pictures, so the local preview and the
    // shared slide can be told apart in each mode.
    screen.localPeopleVideoView()->videoView()->setBackgroundColor(ui::Color::rgb255(92, 112, 128));
    auto& slide = screen.contentVideoView()->videoView();
    slide->setBackgroundColor(ui::Color::rgb255(34, 48, 72));
    auto heading = std::make_shared<ui::Label>(ui::Rect(60, 90, 400, 40));
    heading->setText("Quarterly review");
    heading->setFont(ui::Font::boldSystemFont(28));
    heading->setTextColor(ui::Color::rgb255(236, 240, 246));
    slide->addSubview(heading);
    for (int i = 0; i < 4; ++i) {
        // Tops step by 28 from 150, and the widths repeat after three bars: 200, 260, 320, then
        // 200 again.
        auto bar = std::make_shared<ui::View>(ui::Rect(60, 150 + i * 28, 200 + 60 * (i % 3), 12));
        bar->setBackgroundColor(ui::Color::rgb255(86, 112, 150));
        slide->addSubview(bar);
    }
}

// Takes the view to draw as an argument because this screen sits in a window made by the scene,
// not in the stage's. It pumps but doesn't move the clock, so a caller that expects an animation
// must advance first. An empty path counts as a failed picture.
void shootView(Stage& stage, ui::View& view, const std::string& name)
{
    uitest::pump();
    const std::string path = uitest::snapshot("multiwindow-" + name, view);
    if (stage.check(!path.empty(), "picture " + name))
        std::printf("%s\n", path.c_str());
}

// Builds the screen once for one phone size and walks it through five pictures. The portrait size
// configures the screen; the text in size goes only into the picture names.
void sceneOn(Stage& stage, ui::Size portrait, const std::string& size)
{
    ui::Screen::main().configure(portrait, 2);
    ui::Screen::main().setOrientation(ui::InterfaceOrientation::Portrait);
    // Both shared objects are reset before the screen is built, so the second phone size doesn't
    // start from the state the first one left.
    SVCLayoutManager::resetForTesting();
    VideosLayoutViewController::resetForTesting();
    auto screen = std::make_shared<VideosLayoutViewController>();
    auto& root = screen->view();
    auto window = std::make_shared<ui::Window>(ui::Rect(0, 0, root->frame().width(), root->frame().height()));
    window->addSubview(root);
    window->setHidden(false);
    paintPictures(*screen);

    auto conf = std::make_shared<Conference>();
    conf->setName("8001");
    conf->setNumericId(8001);
    screen->initConfView(conf, 0);
    screen->initShowPreview();
    uitest::pump();
    auto model = SVCLayoutManager::getInstance();
    // Empty refreshes stand for a call without other participants, which leaves the local preview
    // as the subject of the first picture.
    model->onSvcRefreshLayout({});
    model->onSvcRefreshActiveSpeaker({});
    uitest::advance(0.5);
    shootView(stage, *root, size + "-local");

    // The four content pictures build on one another: nothing hidden, local hidden, local back
    // with remote hidden, then both hidden. Moving one call changes every picture after it.
    model->onIncomingContent();
    screen->hideVideoBtns();
    uitest::advance(0.5);
    shootView(stage, *root, size + "-content-mode0");
    screen->hideLocalVideo();
    shootView(stage, *root, size + "-content-mode1");
    screen->showLocalVideo(true);
    screen->hideRemoteVideo();
    shootView(stage, *root, size + "-content-mode2");
    screen->hideLocalVideo();
    shootView(stage, *root, size + "-content-mode3");

    // The view leaves the scene's window before the shared objects and the screen settings are
    // reset for the next size.
    root->removeFromSuperview();
    SVCLayoutManager::resetForTesting();
    VideosLayoutViewController::resetForTesting();
    ui::Screen::main().reset();
}

void sceneMultiWindow(Stage& stage)
{
    sceneOn(stage, ui::Screen::phoneSize, "667x375");
    sceneOn(stage, ui::Screen::phoneXSize, "812x375");
}

} // namespace

std::vector<Scene> multiWindowScenes()
{
    return {
        { "multiwindow", Stage::Backdrop::White, sceneMultiWindow },
    };
}

} // namespace pictures
