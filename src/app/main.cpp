// fenwa: the application.
//
//   fenwa [--server HOST:PORT] [--ca FILE] [--sandbox DIR] [--device NAME]
//         [--script FILE | --headless] [--out DIR] [--control-secret FILE]
//
// With a display it opens one desktop window at the phone's size; without one, or with
// --script, it runs headless and walks the screens from a script of driver lines (see
// platform/testing/ScriptDriver.h), writing the pictures it is asked for into --out.
// Without a script, headless, it shows the first screen and writes its picture.
//
// Exit status: 0; 1 when a script line failed (its number on standard error) or the
// window could not be opened; 2 for bad arguments.

#include "app/AppDelegate.h"
#include "app/AppOptions.h"
#include "app/EngineScriptCommands.h"
#include "components/QNLogWrapper.h"
#include "engine/GlobalManager.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/TrustStore.h"
#include "platform/testing/ScriptDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/PangoTextMeasurer.h"
#include "platform/ui/Screen.h"

#include <cstdlib>
#include <malloc.h>
#include <filesystem>
#include <iostream>
#include <memory>

namespace fs = std::filesystem;

namespace {

constexpr const char* kDemoScript = "# The first screen, as a person sees it after the launch.\n"
                                    "wait 1.5\n"
                                    "snapshot first-screen\n";

int finish(int status)
{
    // Work still under way on other threads must not meet the statics' destruction.
    QNLogWrapper::flush();
    std::cout.flush();
    std::cerr.flush();
    std::_Exit(status);
}

int runHeadless(const AppOptions& options, std::optional<ScriptBoardControl> board)
{
    uitest::ScriptDriver driver(std::cout);
    driver.setOutputDirectory(options.out);
    addEngineScriptCommands(driver, std::move(board));
    auto result = options.script.empty() ? driver.run(kDemoScript) : driver.runFile(options.script);
    if (!result.ok) {
        if (result.line > 0)
            std::cerr << "fenwa: " << options.script.string() << " line " << result.line << ": " << result.message
                      << std::endl;
        else
            std::cerr << "fenwa: " << result.message << std::endl;
        return 1;
    }
    if (!driver.snapshotsWritten().empty())
        std::cout << "Pictures in " << fs::absolute(options.out).string() << "\n";
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    AppOptions options;
    if (auto error = AppOptions::parse(argc, argv, options)) {
        std::cerr << "fenwa: " << *error << " (see --help)" << std::endl;
        return 2;
    }
    if (options.help) {
        AppOptions::usage(std::cout);
        return 0;
    }

    std::optional<ScriptBoardControl> board;
    if (!options.controlSecret.empty()) {
        std::string why;
        board = ScriptBoardControl::open(options.server, options.controlSecret, why);
        if (!board) {
            std::cerr << "fenwa: " << why << std::endl;
            return 2;
        }
    }

    // Big buffers are mapped and go back to the system when freed. The heap arenas stay at
    // the C library's default of several: with only a few, the syncs' and readings' passing
    // records are spread between the ones the screens keep, and the heap grows with every
    // sign-in.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    foundation::RunLoop::bindMainThread();
    // Screens are laid out with the glyph metrics the renderer draws with.
    ui::PangoTextMeasurer::install();
    ui::Screen::main().configure(options.device, 2);

    std::error_code ec;
    fs::create_directories(options.sandbox, ec);
    if (!fs::is_directory(options.sandbox)) {
        std::cerr << "fenwa: cannot use " << options.sandbox.string() << " as the sandbox folder" << std::endl;
        return 1;
    }
    foundation::Sandbox::setUp(options.sandbox);
    if (!options.ca.empty())
        foundation::TrustStore::setCAFile(options.ca);

    // The process entry keeps the delegate for the life of the application.
    auto delegate = std::make_shared<AppDelegate>();
    ui::Application::shared().setDelegate(delegate);
    ui::Application::shared().launch();
    if (!options.server.empty()) {
        // The first launch's server, as the server setting stores and announces it; the
        // sign-in screen shows it and signs in to it.
        auto manager = GlobalManager::shareManager();
        manager->setServer(options.server);
        manager->setPort("");
        foundation::NotificationCenter::defaultCenter().post("setServerFinish");
    }

    if (options.headless())
        return finish(runHeadless(options, std::move(board)));

    try {
        desktop::DesktopHost host({options.device, 0, "Fenwa"});
        host.run();
    } catch (const std::exception& error) {
        std::cerr << "fenwa: " << error.what() << std::endl;
        return finish(1);
    }
    return finish(0);
}
