/*
 * Runs a program for a test in a temporary directory and cleans up after it. The constructor makes
 * the directory, start() launches the child with its output sent to files there, wait() polls
 * until it ends, and out() and err() read those files. The steps are linked by pid, which is above
 * 0 only after a successful start, and by ended, which says that the child has been reaped, so
 * that status is valid and it must not be waited for again.
 */
#include "peer/child_process.h"

#include <signal.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

namespace {

std::string read_file(const std::string& path)
{
    // A file that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

ChildProcess::ChildProcess()
{
    // mkdtemp replaces the X characters in place, so this has to be a writable array.
    char templ[] = "/tmp/player-e2e-XXXXXX";
    if (mkdtemp(templ) != nullptr) dir = templ;
    const char* files[] = {"server.conf", "position.conf.0", "position.conf.1", "position.conf.2",
                           "position.conf.3"};
    for (const char* f : files) {
        fs::path src = fs::path(REPO_DIR) / f;
        std::error_code ec;
        if (fs::exists(src, ec)) fs::copy_file(src, fs::path(dir) / f, ec);
    }
}

ChildProcess::~ChildProcess()
{
    if (pid > 0) {
        // The group is signalled even if the child has ended, since processes it started may still
        // run. The blocking waitpid then reaps the killed child, unless wait() already did.
        kill_group(SIGKILL);
        if (!ended) waitpid(pid, &status, 0);
    }
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
}

bool ChildProcess::start(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& extra_env)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    // An extra entry replaces an inherited one of the same name.
    auto overridden = [&](const char* entry) {
        for (const std::string& e : extra_env) {
            size_t eq = e.find('=');
            // The compared length includes the '=', so an entry for PATH replaces PATH but not
            // PATH_EXTRA.
            if (eq != std::string::npos && std::strncmp(entry, e.c_str(), eq + 1) == 0) return true;
        }
        return false;
    };
    std::vector<char*> envp;
    for (char** e = environ; *e != nullptr; ++e)
        if (!overridden(*e)) envp.push_back(*e);
    for (const std::string& e : extra_env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    std::string out_path = dir + "/stdout";
    std::string err_path = dir + "/stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    // Group 0 makes the child's own pid the group id, which kill_group() relies on when it signals
    // -pid.
    posix_spawnattr_setpgroup(&attr, 0);
    int rc = posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // posix_spawn may leave any value in pid on failure; -1 turns wait(), the signalling methods
    // and the destructor's kill into no-ops.
    if (rc != 0) pid = -1;
    return rc == 0;
}

bool ChildProcess::wait(int timeout_ms)
{
    if (pid <= 0) return false;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!ended) {
        // The child is checked before the deadline is, so a timeout of 0 still makes one check.
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            ended = true;
            break;
        }
        if (std::chrono::steady_clock::now() >= end) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return ended;
}

int ChildProcess::exit_code() const
{
    if (!ended || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

void ChildProcess::signal(int sig) const
{
    if (pid > 0) kill(pid, sig);
}

void ChildProcess::kill_group(int sig) const
{
    if (pid > 0) kill(-pid, sig);
}

std::string ChildProcess::out() const
{
    return read_file(dir + "/stdout");
}

std::string ChildProcess::err() const
{
    return read_file(dir + "/stderr");
}

std::vector<std::string> player_args(int port, std::vector<std::string> more)
{
    std::vector<std::string> args = {"-h", "127.0.0.1", "-p", std::to_string(port)};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}
