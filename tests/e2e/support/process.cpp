/*
 * Starts child programs with posix_spawnp, their descriptors, signal state and process group
 * prepared beforehand, and holds the polling wait and file helpers used around them. runCommand
 * reads the child's two pipes until both close or the deadline passes, then reaps it and decodes
 * its status. spawnProcess returns right after the start, so reaping falls to the caller, and
 * processRunning can follow that pid through /proc.
 */
#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace zentik::e2e {
namespace {

using SteadyClock = std::chrono::steady_clock;

// Takes the error code as an argument because posix_spawnp returns its code, and because clean-up
// calls may change errno before the message is built.
std::runtime_error systemError(const std::string& what, int err)
{
    return std::runtime_error(what + ": " + std::strerror(err));
}

// The result borrows the strings' own buffers, so the argument must stay alive and unchanged until
// the spawn call returns. The closing null pointer ends the array for exec.
std::vector<char*> cStrings(const std::vector<std::string>& strings)
{
    std::vector<char*> out;
    out.reserve(strings.size() + 1);
    for (const std::string& s : strings) out.push_back(const_cast<char*>(s.c_str()));
    out.push_back(nullptr);
    return out;
}

// Spawn attributes every child gets: its own process group, so that it can be
// killed with everything it started, and default signal handling, whatever
// the test process itself ignores or blocks.
struct SpawnAttributes {
    posix_spawnattr_t attr;
    SpawnAttributes()
    {
        posix_spawnattr_init(&attr);
        sigset_t none, defaults;
        sigemptyset(&none);
        sigemptyset(&defaults);
        for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGHUP, SIGCHLD, SIGUSR1, SIGUSR2}) sigaddset(&defaults, sig);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setsigdefault(&attr, &defaults);
        // Group 0 stands for the child's own pid, which is what lets runCommand reach the group
        // with kill(-pid).
        posix_spawnattr_setpgroup(&attr, 0);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attr); }
};

struct FileActions {
    posix_spawn_file_actions_t actions;
    FileActions() { posix_spawn_file_actions_init(&actions); }
    ~FileActions() { posix_spawn_file_actions_destroy(&actions); }
};

// An exit code passes through unchanged; a signal is offset by 128, so SIGKILL (9) gives 137.
int decodeStatus(int status)
{
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

}  // namespace

CommandResult runCommand(const std::vector<std::string>& argv, Millis timeout)
{
    if (argv.empty()) throw std::invalid_argument("runCommand: empty command");
    int outPipe[2], errPipe[2];
    // Close-on-exec drops the original pipe ends in the child, while the copies dup2 makes on 1
    // and 2 lack the flag and survive.
    if (pipe2(outPipe, O_CLOEXEC) != 0) throw systemError("pipe", errno);
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        const int e = errno;
        close(outPipe[0]);
        close(outPipe[1]);
        throw systemError("pipe", e);
    }
    FileActions fa;
    posix_spawn_file_actions_addopen(&fa.actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&fa.actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&fa.actions, errPipe[1], 2);
    SpawnAttributes sa;
    auto args = cStrings(argv);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args[0], &fa.actions, &sa.attr, args.data(), environ);
    // The parent must give up its write ends, or the reads below would not see end of file after
    // the child exits.
    close(outPipe[1]);
    close(errPipe[1]);
    if (rc != 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        throw systemError("cannot start " + argv[0], rc);
    }

    CommandResult result;
    const auto deadline = SteadyClock::now() + timeout;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    while (open > 0) {
        const auto left = std::chrono::duration_cast<Millis>(deadline - SteadyClock::now()).count();
        if (left <= 0) {
            result.timedOut = true;
            kill(-pid, SIGKILL);
            break;
        }
        // The wait is capped at one second, which keeps the value within int for long timeouts;
        // the loop then works out the time left again.
        const int n = poll(fds, 2, int(std::min<long long>(left, 1000)));
        if (n < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            // A hang-up can arrive with data still in the pipe, so it leads to a read; the
            // descriptor is closed only on end of file or a real error.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[4096];
            const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                sinks[i]->append(buffer, std::size_t(got));
            } else if (got == 0 || errno != EINTR) {
                close(fds[i].fd);
                // poll ignores an entry whose descriptor is negative, so the other pipe can go on
                // alone.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (pollfd& p : fds)
        if (p.fd >= 0) close(p.fd);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // After a timeout the SIGKILL could decode as 137, so -1 is set instead.
    result.status = result.timedOut ? -1 : decodeStatus(status);
    return result;
}

std::vector<std::string> environmentWith(const std::vector<std::string>& set, const std::vector<std::string>& unset)
{
    auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> out;
    for (char** e = environ; e && *e; ++e) {
        const std::string entry = *e;
        const std::string name = nameOf(entry);
        bool drop = false;
        for (const std::string& u : unset) drop = drop || name == u;
        for (const std::string& s : set) drop = drop || name == nameOf(s);
        if (!drop) out.push_back(entry);
    }
    out.insert(out.end(), set.begin(), set.end());
    return out;
}

pid_t spawnProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                   const std::filesystem::path& outputFile)
{
    if (argv.empty()) throw std::invalid_argument("spawnProcess: empty command");
    FileActions fa;
    posix_spawn_file_actions_addopen(&fa.actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa.actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    // Descriptor 1 must be opened before it is copied to 2. Both then share one appending file
    // description.
    posix_spawn_file_actions_adddup2(&fa.actions, 1, 2);
    SpawnAttributes sa;
    auto args = cStrings(argv);
    auto env = cStrings(environment);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args[0], &fa.actions, &sa.attr, args.data(), env.data());
    if (rc != 0) throw systemError("cannot start " + argv[0], rc);
    return pid;
}

bool processRunning(pid_t pid)
{
    if (pid <= 0) return false;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    // The state letter follows the command name, which is in parentheses and
    // may itself contain blanks and parentheses.
    const auto close = line.rfind(')');
    // In "12 (a) b) S 1" the last parenthesis is at index 8 and the state letter at 10.
    if (close == std::string::npos || close + 2 >= line.size()) return false;
    const char state = line[close + 2];
    return state != 'Z' && state != 'X' && state != 'x';
}

bool waitUntil(const std::function<bool()>& condition, Millis timeout, Millis interval)
{
    const auto deadline = SteadyClock::now() + timeout;
    for (;;) {
        if (condition()) return true;
        // The condition is tried again once the deadline has passed, so a change during a slow
        // last check still counts.
        if (SteadyClock::now() >= deadline) return condition();
        std::this_thread::sleep_for(interval);
    }
}

std::optional<std::string> readTextFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream content;
    // An empty file sets the fail bit on content, not on in, so it comes back as an empty string
    // and not as nullopt.
    content << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return content.str();
}

void writeTextFile(const std::filesystem::path& file, const std::string& content)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

std::filesystem::path makeTempFolder(const std::filesystem::path& parent, const std::string& prefix)
{
    std::string pattern = (parent / (prefix + ".XXXXXX")).string();
    // mkdtemp replaces the six X characters in place, so pattern holds the finished path
    // afterwards.
    if (!mkdtemp(pattern.data())) throw systemError("cannot create a folder in " + parent.string(), errno);
    return pattern;
}

}  // namespace zentik::e2e
