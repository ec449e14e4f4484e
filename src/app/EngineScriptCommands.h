#pragma once

#include "app/ScriptBoardControl.h"

#include <optional>

namespace uitest {
class ScriptDriver;
}

// The "engine" lines of a walk: the far side of calls, played on the engine stand-in.
//   engine incoming NUMBER [audio]   a call comes in from the number (video unless "audio")
//   engine answer                    the far end takes the call being dialled
//   engine hangup                    the far end ends the call
//   engine drop                      the call is lost on the network
//   engine content KIND on|off       the far end starts or stops sharing content of a kind
// With a board control, "engine content 3 on|off" (the whiteboard) first has the server
// report the current call's board started or stopped, so that the client's own question
// to the whiteboard server gets the far end's answer; it then needs a call.
void addEngineScriptCommands(uitest::ScriptDriver& driver, std::optional<ScriptBoardControl> board = std::nullopt);
