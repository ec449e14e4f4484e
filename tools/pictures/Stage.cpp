/*
 * Sets up a fresh surrounding for one scene, saves its pictures and takes everything down again.
 * The constructor resets shared state, switches to a manual clock and opens a window over a
 * scratch folder; the destructor closes alerts, drains pending work and removes the folder.
 * Between the two, a scene moves the clock through shoot, or takes a picture at once with
 * shootNow. Failed checks add to a count shared by all stages.
 */
#include "Stage.h"

#include "components/DBManager.h"
#include "controls/KWAlertView.h"
#include "controls/KWAlertViewStack.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/SystemSound.h"
#include "platform/testing/Snapshot.h"
#include "platform/testing/UiDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/PangoTextMeasurer.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace pictures {

namespace {

// Never reset here, so it adds up over all stages of a run.
int gFailures = 0;

// Runs at both ends of a stage, so a scene neither inherits stored values nor leaves its own
// behind.
void resetStores()
{
    foundation::Keychain::shared().reset();
    foundation::UserDefaults::standard().reset();
    foundation::Bundle::main().resetPreferredLanguages();
    foundation::Device::current().resetForTesting();
}

// Rows are 63 high but 64 apart, so a line of the grey background shows between them as a
// separator. The first starts at 110 and the sixth at 430.
void addMeetingsScreen(ui::View& screen)
{
    screen.setBackgroundColor(ui::Color::rgb255(236, 240, 244));
    auto heading = std::make_shared<ui::Label>(ui::Rect(20, 60, 335, 30));
    heading->setText("Meetings");
    heading->setFont(ui::Font::boldSystemFont(24));
    screen.addSubview(heading);
    for (int i = 0; i < 6; ++i) {
        auto row = std::make_shared<ui::View>(ui::Rect(0, 110 + i * 64, 375, 63));
        row->setBackgroundColor(ui::Color::whiteColor());
        auto text = std::make_shared<ui::Label>(ui::Rect(20, 20, 300, 22));
        text->setText("Weekly meeting " + std::to_string(i + 1));
        row->addSubview(text);
        screen.addSubview(row);
    }
}

} // namespace

Stage::Stage(Backdrop backdrop)
{
    foundation::RunLoop::main().reset();
    foundation::Clock::useManual();
    uitest::resetInterface();
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and pattern
    // holds the real folder name afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "fenwa-pictures-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("no scratch folder could be made");
    root_ = pattern;
    // Comes before the database and store resets, so that those already work with the new folder.
    foundation::Sandbox::setUp(root_);
    DBManager::sharedInstance()->resetForTesting();
    resetStores();
    // Must follow resetStores, which would undo the language choice.
    foundation::Bundle::main().setPreferredLanguages({ "en" });
    services::SystemSound::clearPlayed();
    ui::PangoTextMeasurer::install();

    window_ = std::make_shared<ui::Window>();
    // Only the meetings backdrop gets a root view controller here; on a white stage the scene sets
    // its own.
    if (backdrop == Backdrop::MeetingsScreen) {
        window_->setRootViewController(std::make_shared<ui::ViewController>());
        window_->makeKeyAndVisible();
        app_->setWindow(window_);
        ui::Application::shared().setDelegate(app_);
        addMeetingsScreen(*window_->rootViewController()->view());
    } else {
        app_->setWindow(window_);
        ui::Application::shared().setDelegate(app_);
        window_->makeKeyAndVisible();
        window_->setBackgroundColor(ui::Color::whiteColor());
    }
    uitest::pump();
}

Stage::~Stage()
{
    // Close what a scene left open, so that the process-wide alert stack starts empty.
    auto open = KWAlertViewStack::sharedInstance().alertViews();
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        (*it)->dismiss(nullptr, false);
    ui::Keyboard::shared().reset();
    uitest::advance(1);
    // Released before the loop is drained, so that work set off by closing the window still gets
    // to run.
    window_.reset();
    auto& loop = foundation::RunLoop::main();
    loop.runUntil([] { return foundation::globalPendingCount() == 0; }, 5.0);
    loop.runPending();
    loop.reset();
    foundation::NotificationCenter::defaultCenter().removeAll();
    uitest::resetInterface();
    resetStores();
    // With an error code the removal reports failure without throwing, which matters in a
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}

// The label is already in the window when it is returned; 16 on either side of 343 fills a width
// of 375.
std::shared_ptr<ui::Label> Stage::caption(const std::string& text, double y)
{
    auto label = std::make_shared<ui::Label>(ui::Rect(16, y, 343, 20));
    label->setText(text);
    label->setFont(ui::Font::systemFont(13));
    label->setTextColor(ui::Color::darkGray());
    window_->addSubview(label);
    return label;
}

// The half second lets animations finish; use shootNow for what would fade meanwhile.
void Stage::shoot(const std::string& name)
{
    uitest::advance(0.5);
    shootNow(name);
}

// The prefix goes into the saved name only, not into the failure message.
void Stage::shootNow(const std::string& name)
{
    uitest::pump();
    const std::string path = uitest::snapshot(prefix_ + name);
    if (check(!path.empty(), "picture " + name))
        std::printf("%s\n", path.c_str());
}

// Hands the condition back, so a caller can count a failure and leave in one step.
bool Stage::check(bool ok, const std::string& what)
{
    if (!ok) {
        ++gFailures;
        std::fprintf(stderr, "pictures: %s failed\n", what.c_str());
    }
    return ok;
}

int Stage::failures()
{
    return gFailures;
}

// Repeats because work run on the main loop may start new background work, which one round would
// miss.
void Stage::settle()
{
    auto& loop = foundation::RunLoop::main();
    for (int i = 0; i < 5; ++i) {
        loop.runUntil([] { return foundation::globalPendingCount() == 0; }, 5);
        loop.runPending();
    }
}

} // namespace pictures
