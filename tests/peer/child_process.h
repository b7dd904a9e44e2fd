#ifndef TESTS_PEER_CHILD_PROCESS_H
#define TESTS_PEER_CHILD_PROCESS_H

#include <sys/types.h>

#include <string>
#include <vector>

// A program run for an end-to-end test in a fresh temporary working
// directory that holds copies of the repository's parameter and formation
// files. Standard output and error go to files there. The child leads a
// process group of its own; whatever is left of the group is killed when the
// object goes.
class ChildProcess {
public:
    pid_t pid = -1;
    std::string dir;
    int status = 0;        // raw wait status once ended
    bool ended = false;

    ChildProcess();
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts program with args; extra_env entries ("NAME=value") are added to
    // the inherited environment, replacing inherited entries of that name.
    bool start(const std::string& program, const std::vector<std::string>& args,
               const std::vector<std::string>& extra_env = {});
    // Waits up to timeout_ms for the child to end.
    bool wait(int timeout_ms);
    // Exit status, or -1 when it did not exit normally (or has not ended).
    int exit_code() const;
    void signal(int sig) const;        // the child alone
    void kill_group(int sig) const;    // the child and everything it started
    std::string out() const;
    std::string err() const;
};

// The player binary with the given arguments against a local peer port.
std::vector<std::string> player_args(int port, std::vector<std::string> more = {});

#endif
