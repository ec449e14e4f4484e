// Writes pictures of the shared controls and the call screens in their main states, for
// people to look at.
//   fenwa-pictures FOLDER [SCENE...]
// Each picture is "<FOLDER>/controls-<name>.png" or "<FOLDER>/call-<name>.png"; without
// scene names every scene runs.
// Exits 0 when every picture was written, 1 when one was not, 2 on a wrong call.
#include "Scene.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <set>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2 || std::string(argv[1]).empty() || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: %s FOLDER [SCENE...]\n", argv[0]);
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(argv[1], ec);
    if (!std::filesystem::is_directory(argv[1])) {
        std::fprintf(stderr, "pictures: %s is not a folder that can be written\n", argv[1]);
        return 2;
    }
    // The platform's snapshots go where this variable says.
    ::setenv("FENWA_SNAPSHOT_DIR", std::filesystem::absolute(argv[1]).c_str(), 1);

    auto scenes = pictures::popUpScenes();
    for (auto& scene : pictures::controlScenes())
        scenes.push_back(scene);
    for (auto& scene : pictures::contactScenes())
        scenes.push_back(scene);
    for (auto& scene : pictures::directoryScenes())
        scenes.push_back(scene);
    for (auto& scene : pictures::callScenes())
        scenes.push_back(scene);
    for (auto& scene : pictures::multiWindowScenes())
        scenes.push_back(scene);
    for (auto& scene : pictures::shellScenes())
        scenes.push_back(scene);
    for (auto& scene : pictures::historyScenes())
        scenes.push_back(scene);
    for (auto& scene : pictures::settingsScenes())
        scenes.push_back(scene);
    for (auto& scene : pictures::meetingScenes())
        scenes.push_back(scene);
    for (auto& scene : pictures::sheetScenes())
        scenes.push_back(scene);
    for (auto& scene : pictures::serverPageScenes())
        scenes.push_back(scene);
    std::set<std::string> wanted(argv + 2, argv + argc);
    for (const auto& name : wanted) {
        bool known = false;
        for (const auto& scene : scenes)
            known = known || name == scene.name;
        if (!known) {
            std::fprintf(stderr, "pictures: no scene named %s; the scenes are:\n", name.c_str());
            for (const auto& scene : scenes)
                std::fprintf(stderr, "  %s\n", scene.name);
            return 2;
        }
    }

    foundation::RunLoop::bindMainThread();
    int failed = 0;
    for (const auto& scene : scenes) {
        if (!wanted.empty() && !wanted.count(scene.name))
            continue;
        try {
            pictures::Stage stage(scene.backdrop);
            scene.run(stage);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "pictures: %s: %s\n", scene.name, e.what());
            ++failed;
        }
    }
    // Work still on the global queues must end before the statics it uses go.
    foundation::RunLoop::main().runUntil([] { return foundation::globalPendingCount() == 0; }, 30);
    return failed + pictures::Stage::failures() == 0 ? 0 : 1;
}
