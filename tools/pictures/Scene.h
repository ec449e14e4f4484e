#pragma once

#include "Stage.h"

#include <vector>

namespace pictures {

// One screenful of pictures, made on a stage of its own.
struct Scene {
    const char* name;
    Stage::Backdrop backdrop;
    void (*run)(Stage&);
};

// Alerts, toasts, hints, keypads and loading views over a meetings screen.
std::vector<Scene> popUpScenes();
// The other shared controls on a white window.
std::vector<Scene> controlScenes();
// The contacts tab and the pickers.
std::vector<Scene> contactScenes();
// The enterprise directory, the cards and the groups.
std::vector<Scene> directoryScenes();
// The connecting and incoming screens of calls.
std::vector<Scene> callScenes();
// The multi-window call screen of the dashboard's dial path.
std::vector<Scene> multiWindowScenes();
// The shell's own screens.
std::vector<Scene> shellScenes();
// The call-history tab, its dial box and the call detail.
std::vector<Scene> historyScenes();
// The "me" tab and its settings screens.
std::vector<Scene> settingsScenes();
// The meetings list and the meeting form.
std::vector<Scene> meetingScenes();
// The result screen, the join-now sheet, the personal room and the duration list.
std::vector<Scene> sheetScenes();
// The server's meetings page and web directory.
std::vector<Scene> serverPageScenes();

} // namespace pictures
