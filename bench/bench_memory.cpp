// The application's resident memory over a walk, against the emulator seeded with 5,000
// users, 500 contacts and 5,000 meetings: at the sign-in screen after the launch, after the
// sign-in and the first sync, after the walk of bench/walks/memory.walk, and after the same
// walk once more. Goals: after the walk at most 3x the sign-in screen's figure; growth
// over the second walk at most 5%.
//
// The application (the release fenwa) runs as a child process with a script; its
// "memory NAME" lines print the figures (VmRSS).

#include "server/Emulator.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int64_t kAccount = 1001; // wangfang
constexpr size_t kUsers = 5000;
constexpr size_t kContacts = 500;
constexpr size_t kMeetings = 5000;

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "bench_memory: %s\n", what.c_str());
    std::exit(1);
}

std::string fileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void seed(emulator::State& state)
{
    // The seed's own users count towards the 5,000.
    const size_t have = state.locked([](emulator::State::Data& data) { return data.users.size(); });
    const auto users = state.seedUsers(kUsers > have ? kUsers - have : 0);
    const size_t contacts = state.contactsOf(kAccount).size();
    for (size_t i = 0; contacts + i < kContacts && i < users.size(); ++i)
        state.addContact(kAccount, users[i]);
    state.seedMeetings(kMeetings, 5, 5, kAccount);
}

} // namespace

int main()
{
    emulator::Emulator server;
    try {
        server.start();
    } catch (const std::exception& error) {
        fail(std::string("the emulator did not start: ") + error.what());
    }
    seed(server.state());

    char pattern[] = "/tmp/fenwa-bench-memory-XXXXXX";
    if (!::mkdtemp(pattern))
        fail("no scratch folder");
    const fs::path scratch = pattern;
    const std::string walk = fileText(fs::path(FENWA_BENCH_WALKS_DIR) / "memory.walk");
    if (walk.empty())
        fail("cannot read memory.walk");
    std::ofstream(scratch / "script.walk") << "wait-for \"Sign in\" 60\n"
                                              "wait 2\n"
                                              "memory sign-in\n"
                                              "tap #account\n"
                                              "type \"wangfang\"\n"
                                              "tap #password\n"
                                              "type \"Fenwa#2024\"\n"
                                              "tap #signIn\n"
                                              "wait-for \"Schedule a meeting\" 120\n"
                                              "wait 10\n"
                                              "memory signed-in\n"
                                           << walk << "memory walk-1\n"
                                           << walk << "memory walk-2\n";

    const std::string program = FENWA_PROGRAM;
    std::vector<std::string> args = {program, "--server", server.address(), "--ca", server.caFile(), "--sandbox",
        (scratch / "sandbox").string(), "--script", (scratch / "script.walk").string(), "--out",
        (scratch / "pictures").string()};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // The texts the walk waits for are the English ones.
    std::vector<std::string> variables = {"LC_ALL=C.UTF-8", "LANGUAGE=", "LANG=C.UTF-8"};
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        if (entry.rfind("LC_ALL=", 0) && entry.rfind("LANGUAGE=", 0) && entry.rfind("LANG=", 0))
            variables.push_back(entry);
    }
    std::vector<char*> envp;
    for (auto& v : variables)
        envp.push_back(v.data());
    envp.push_back(nullptr);

    const fs::path outPath = scratch / "stdout.txt", errPath = scratch / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
        fail("cannot start " + program);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // The emulator's threads serve the child meanwhile.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    server.stop();

    std::map<std::string, double> mib;
    std::vector<std::pair<std::string, double>> inOrder;
    std::istringstream out(fileText(outPath));
    for (std::string line; std::getline(out, line);) {
        std::istringstream words(line);
        std::string word, name;
        long kib = 0;
        if (words >> word >> name >> kib && word == "memory") {
            mib[name] = kib / 1024.0;
            inOrder.emplace_back(name, kib / 1024.0);
        }
    }
    const std::string errors = fileText(errPath);
    std::error_code ec;
    fs::remove_all(scratch, ec);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        // The walk's failing line is the last line of its error output.
        fail("the walk stopped: " + errors.substr(errors.rfind('\n', errors.size() - 2) + 1));
    }
    for (const char* name : {"sign-in", "signed-in", "walk-1", "walk-2"})
        if (!mib.count(name))
            fail(std::string("no figure for ") + name);

    std::printf("resident memory (MiB), %zu users, %zu contacts, %zu meetings\n", kUsers, kContacts, kMeetings);
    std::printf("  at the sign-in screen        %8.1f\n", mib["sign-in"]);
    std::printf("  after sign-in and first sync %8.1f\n", mib["signed-in"]);
    std::printf("  after the walk               %8.1f\n", mib["walk-1"]);
    std::printf("  after a second walk          %8.1f\n", mib["walk-2"]);
    const double ratio = mib["walk-1"] / mib["sign-in"];
    const double growth = (mib["walk-2"] - mib["walk-1"]) / mib["walk-1"] * 100;
    // Figures the walk takes along its way, when it has memory lines of its own.
    for (const auto& [name, value] : inOrder)
        if (name != "sign-in" && name != "signed-in" && name != "walk-1" && name != "walk-2")
            std::printf("    %-26s %8.1f\n", name.c_str(), value);
    std::printf("after the walk / sign-in screen: %.2fx (goal at most 3x)\n", ratio);
    std::printf("growth over the second walk: %.1f%% (goal at most 5%%)\n", growth);
    return 0;
}
