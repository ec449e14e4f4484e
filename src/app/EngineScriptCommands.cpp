/*
 * Adds an "engine" command to the UI test driver, letting a script play the far end of a call:
 * ringing, answering, hanging up, losing the network or sharing content. A line is checked and
 * turned into an event on the scripted engine. An empty result means success, and any other text
 * is the error for the script. After a success the engine is settled, so the next line sees the
 * event's effect.
 */
#include "app/EngineScriptCommands.h"

#include "engine/GlobalManager.h"
#include "platform/testing/ScriptDriver.h"
#include "zrsdk/ZRCallInfo.h"
#include "zrsdk/ZRContentInfo.h"
#include "zrsdk/ZREngineObj.h"
#include "zrsdk/ZREngineScript.h"

#include <charconv>

namespace {

// Digits only, so signs and spaces fail; at most 32 of them.
bool allDigits(const std::string& text)
{
    return !text.empty() && text.size() <= 32 && text.find_first_not_of("0123456789") == std::string::npos;
}

std::string engineLine(const std::vector<std::string>& a, const std::optional<ScriptBoardControl>& board)
{
    auto engine = GlobalManager::shareManager()->zrengiObj();
    const std::string verb = a.empty() ? std::string() : a[0];
    if (verb == "incoming") {
        if (a.size() < 2 || a.size() > 3 || !allDigits(a[1]) || (a.size() == 3 && a[2] != "audio"))
            return "engine incoming takes a number and, for a call without video, audio";
        // Three words can only mean that "audio" was given, so the size doubles as the audio flag.
        engine->script().onCallIncoming(ZRCallInfo::make(a[1], {}, a.size() == 3));
        return {};
    }
    if (verb == "answer" || verb == "hangup" || verb == "drop") {
        if (a.size() != 1)
            return "engine " + verb + " takes nothing more";
        auto call = engine->currentCall();
        if (!call)
            return "no call for the far end to " + (verb == "hangup" ? std::string("hang up") : verb);
        if (verb == "answer") {
            engine->script().onCallConnected(call);
        } else {
            // The error is set before the end event, so listeners find it on the call; a plain
            // hangup leaves the call's error as it was.
            if (verb == "drop")
                call->setErr(ZRError::make(ZREngineObj::kNetworkError, "the network was lost"));
            engine->script().onCallEnd(call);
        }
        return {};
    }
    if (verb == "content") {
        int32_t kind = -1;
        // The digit test alone is not enough: 99999999999 passes it but overflows 32 bits, and
        // from_chars reports that.
        bool parsed = a.size() == 3 && allDigits(a[1])
            && std::from_chars(a[1].data(), a[1].data() + a[1].size(), kind).ec == std::errc();
        if (!parsed || (a[2] != "on" && a[2] != "off"))
            return "engine content takes a kind and on or off";
        const bool on = a[2] == "on";
        if (board && kind == ZRContentInfo::kWhiteboard) {
            // The client asks the whiteboard server as soon as it hears of the board.
            auto call = engine->currentCall();
            if (!call)
                return std::string("no call whose board to ") + (on ? "start" : "stop");
            // The board's server state changes before the event goes out; if that fails, no event
            // is sent.
            std::string error
                = board->setStarted(GlobalManager::conferenceText(call->conference_number(), call->password()), on);
            if (!error.empty())
                return error;
        }
        engine->script().onContent(ZRContentInfo::make(on, kind));
        return {};
    }
    return "engine takes incoming, answer, hangup, drop or content";
}

} // namespace

void addEngineScriptCommands(uitest::ScriptDriver& driver, std::optional<ScriptBoardControl> board)
{
    driver.addCommand("engine", [board = std::move(board)](const std::vector<std::string>& arguments) {
        std::string error = engineLine(arguments, board);
        // The event reaches the screens through the main queue; let it land before the next line.
        if (error.empty())
            GlobalManager::shareManager()->zrengiObj()->settle();
        return error;
    });
}
