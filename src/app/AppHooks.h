#pragma once

// Installs the top layer's answers to what the lower layers ask of it (the server client's
// host: the call manager's engine, alerts and hints, the dashboard's registration). The
// application delegate does it when it is made; installing again replaces the answers
// with equal ones.
class AppHooks {
public:
    static void install();
};
