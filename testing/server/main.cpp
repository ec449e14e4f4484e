// fenwa-server: the local conferencing-server emulator as a process. Once it listens it
// prints one line on stdout, tab-separated key=value fields:
//     port=<https port>	whiteboard_port=<plain-http port>	sip_port=<SIP listener port>	ca_file=<CA to
//     trust>
// and serves until SIGINT or SIGTERM.
#include "server/Emulator.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <pthread.h>
#include <string>
#include <sys/stat.h>

namespace {

// Goes to stderr, also for --help, so that stdout carries nothing but the line with the ports.
void usage()
{
    std::cerr << "usage: fenwa-server [--port N] [--whiteboard-port N] [--sip-port N] [--cert-dir DIR]\n"
                 "                    [--seed FILE | --no-seed] [--control-secret FILE] [--server-type DRB|KSV]\n"
                 "  --port N             HTTPS port on 127.0.0.1 (default 0: a free port)\n"
                 "  --whiteboard-port N  plain-HTTP port of the whiteboard's internal edge (default 3001)\n"
                 "  --sip-port N         TCP port that stands for the internal SIP server (default 0: a free port)\n"
                 "  --cert-dir DIR       where ca.pem and server.pem are written (default: a temporary folder)\n"
                 "  --seed FILE          seed data from a JSON file instead of the built-in data\n"
                 "  --no-seed            start with no data\n"
                 "  --control-secret FILE  open the control route to whoever holds the secret in the\n"
                 "                       file (at least 16 characters; the file readable by its owner only)\n"
                 "  --server-type KIND   the kind the capability answer names (default DRB)\n";
}

// Accepts decimal numbers from 0 to 65535 and leaves port untouched otherwise. The first test
// refuses an empty text, the second anything after the digits: "80x" stops at the x. A number too
// large for long comes back as LONG_MAX and fails the range test.
bool parsePort(const char* text, int& port)
{
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (!*text || *end || value < 0 || value > 65535)
        return false;
    port = static_cast<int>(value);
    return true;
}

// The control secret: the file's text without its line end. Empty when the file cannot
// serve: unreadable, shorter than 16 characters, or open to others than its owner.
std::string readControlSecret(const char* path, std::string& why)
{
    struct stat info {};
    // Only regular files pass, so a directory or a pipe is refused before anything is opened.
    if (::stat(path, &info) != 0 || !S_ISREG(info.st_mode)) {
        why = "cannot read the control secret file";
        return {};
    }
    // A single permission bit for group or others is enough to refuse: 0600 passes, 0640 does not.
    if (info.st_mode & (S_IRWXG | S_IRWXO)) {
        why = "the control secret file must be readable by its owner only";
        return {};
    }
    std::ifstream file(path);
    std::string secret;
    // Only the first line counts. getline drops the newline but leaves the '\r' of a CRLF ending,
    // which the loop below removes together with trailing blanks.
    std::getline(file, secret);
    while (!secret.empty() && (secret.back() == '\r' || secret.back() == ' ' || secret.back() == '\t'))
        secret.pop_back();
    // Measured after trimming, so blanks at the end cannot make up the length. A file that could
    // not be opened gives an empty line and is refused here too.
    if (secret.size() < 16) {
        why = "the control secret must hold at least 16 characters";
        return {};
    }
    return secret;
}

} // namespace

int main(int argc, char** argv)
{
    emulator::Options options;
    // Set before the arguments are read, so that --whiteboard-port can replace it.
    options.whiteboardPort = 3001;
    // Each branch that takes a value moves i past it. A known option whose value is missing or
    // does not pass its check matches no branch and ends in the last else as a bad argument. Bad
    // arguments exit with 2, failures of the server with 1.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--port" && hasValue && parsePort(argv[i + 1], options.port)) {
            ++i;
        } else if (arg == "--whiteboard-port" && hasValue && parsePort(argv[i + 1], options.whiteboardPort)) {
            ++i;
        } else if (arg == "--sip-port" && hasValue && parsePort(argv[i + 1], options.sipPort)) {
            ++i;
        } else if (arg == "--cert-dir" && hasValue) {
            options.certDir = argv[++i];
        } else if (arg == "--seed" && hasValue) {
            std::ifstream file(argv[++i]);
            // The false turns exceptions off: malformed text gives a discarded value, which has to
            // be tested before use. An exception here would be outside the try block below and end
            // the process.
            auto document = nlohmann::json::parse(file, nullptr, false);
            if (!file || document.is_discarded()) {
                std::cerr << "fenwa-server: cannot read the seed file as JSON: " << argv[i] << "\n";
                return 2;
            }
            options.seedData = document;
        } else if (arg == "--control-secret" && hasValue) {
            std::string why;
            options.controlSecret = readControlSecret(argv[++i], why);
            // An empty secret is the sign of failure; why then holds the reason, and argv[i] is
            // already the file's path.
            if (options.controlSecret.empty()) {
                std::cerr << "fenwa-server: " << why << ": " << argv[i] << "\n";
                return 2;
            }
        } else if (arg == "--server-type" && hasValue
            && (std::string(argv[i + 1]) == "DRB" || std::string(argv[i + 1]) == "KSV")) {
            options.capabilities.appServerType = argv[++i];
        } else if (arg == "--no-seed") {
            options.seed = false;
        } else if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        } else {
            std::cerr << "fenwa-server: bad argument: " << arg << "\n";
            usage();
            return 2;
        }
    }

    // The signals are taken by sigwait below; every thread the server starts inherits
    // the mask, so none of them is interrupted.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // With SIGPIPE blocked, writing to a connection the peer has closed returns an error instead
    // of killing the process.
    sigaddset(&signals, SIGPIPE);
    // Must come before the server is made, since threads take over the mask of the thread that
    // creates them. sigwait also needs its signals blocked, or their default action could end the
    // process first.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    try {
        emulator::Emulator server(options);
        server.start();
        // Printed after start, when the server is listening. endl flushes, so a parent process
        // reading through a pipe gets the line at once.
        std::cout << "port=" << server.port() << "\twhiteboard_port=" << server.whiteboardPort()
                  << "\tsip_port=" << server.sipPort() << "\tca_file=" << server.caFile() << std::endl;
        // Changes only the set given to sigwait, not the thread's mask: SIGPIPE stays blocked, but
        // a pending one no longer ends the wait and stops the server.
        sigdelset(&signals, SIGPIPE);
        int received = 0;
        sigwait(&signals, &received);
        server.stop();
    } catch (const std::exception& error) {
        std::cerr << "fenwa-server: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
