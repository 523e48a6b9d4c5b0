#pragma once
// A program run as a child process, its standard output and error read
// through one pipe, and interrupted with SIGINT (as Ctrl-C does) once a
// given text has appeared in its output.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace child_process {

struct Run {
    int exitCode = -1;        // -1 when it did not exit normally
    int signal = 0;           // the signal that ended it, if one did
    bool interrupted = false; // SIGINT was sent
    std::string output;       // standard output and error
};

// Runs `argv` (argv[0] a path) with `env` added to the environment and
// standard input from /dev/null. When `text` is not empty, SIGINT is sent
// once as soon as the output holds it. A `fileSizeLimit` above 0 caps every
// file the child writes at that many bytes: a write past it fails as on a
// full disk (EFBIG; the signal that would end the child is ignored).
inline Run RunAndInterrupt(const std::vector<std::string>& argv,
                           const std::vector<std::pair<std::string, std::string>>& env,
                           const std::string& text, rlim_t fileSizeLimit = 0) {
    Run run;
    int fds[2];
    if (pipe(fds) != 0) return run;
    const pid_t pid = fork();
    if (pid < 0) return run;
    if (pid == 0) {
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        const int in = open("/dev/null", O_RDONLY);
        if (in >= 0) dup2(in, 0);
        signal(SIGINT, SIG_DFL);
        if (fileSizeLimit > 0) {
            signal(SIGXFSZ, SIG_IGN);
            const struct rlimit limit {fileSizeLimit, fileSizeLimit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
        }
        for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(fds[1]);
    char buffer[4096];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) != 0) {
        if (n < 0) continue;  // interrupted: read again
        run.output.append(buffer, static_cast<size_t>(n));
        if (!text.empty() && !run.interrupted && run.output.find(text) != std::string::npos) {
            kill(pid, SIGINT);
            run.interrupted = true;
        }
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    return run;
}

// Runs `argv` as a user with a full disk would: no file may grow past
// `fileSizeLimit` bytes.
inline Run RunWithFullDisk(const std::vector<std::string>& argv, rlim_t fileSizeLimit,
                           const std::vector<std::pair<std::string, std::string>>& env = {}) {
    return RunAndInterrupt(argv, env, "", fileSizeLimit);
}

}  // namespace child_process
