#pragma once

#include <cstdint>
#include <optional>

// How the simulated engine answers on its own. A delay is on the current clock; none means
// the engine waits for a script to report the outcome.
struct ZRSimulation {
    // Dialled, joined or accepted call -> connected.
    std::optional<double> connectDelay = 1.0;
    // A dialled call that the far end does not take: at connectDelay it ends with this
    // code instead (4203: the meeting is not available, 100: no answer).
    std::optional<int32_t> dialFailure;
    // A connected call ends by itself (the far end hangs up, code 0) this long after.
    std::optional<double> endDelay;
    // Registration begun (after a sign-in, or registerSIPServer) -> registered.
    std::optional<double> registerDelay = 0.5;
    // Register with the SIP server by itself after a sign-in succeeds.
    bool registerAfterLogin = true;
    // Real time that one request to the server may take.
    double requestTimeout = 5.0;
};
