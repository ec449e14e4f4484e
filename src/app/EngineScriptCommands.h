#pragma once

namespace uitest {
class ScriptDriver;
}

// The "engine" lines of a walk: the far side of calls, played on the engine stand-in.
//   engine incoming NUMBER [audio]   a call comes in from the number (video unless "audio")
//   engine answer                    the far end takes the call being dialled
//   engine hangup                    the far end ends the call
//   engine drop                      the call is lost on the network
//   engine content KIND on|off       the far end starts or stops sharing content of a kind
void addEngineScriptCommands(uitest::ScriptDriver& driver);
