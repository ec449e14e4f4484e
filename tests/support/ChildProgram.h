#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace fenwa::test {

struct ChildRun {
    int status = -1; // as waitpid gives it; -1 when the program could not start
    std::string output;
};

// Runs a program with its arguments to its end; what it wrote to its standard output (and
// standard error, when asked) is collected.
inline ChildRun runChildProgram(const std::string& program, const std::vector<std::string>& arguments, bool withErrors)
{
    ChildRun run;
    int out[2];
    if (::pipe(out) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    if (withErrors)
        posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv { const_cast<char*>(program.c_str()) };
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned == 0) {
        char buffer[4096];
        for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
            run.output.append(buffer, size_t(n));
        if (::waitpid(pid, &run.status, 0) != pid)
            run.status = -1;
    }
    ::close(out[0]);
    return run;
}

} // namespace fenwa::test
