/*
 * Creates uniquely named temporary files for a target file and removes those whose writer has
 * died. The name carries the writer's process id and the open file a lock, and the cleaner deletes
 * a file only when that process is gone and the lock can be had. TempFileOwner parses the names
 * CreateTempFile builds, so the two must change together.
 */
#include "inifile_/temp_files.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zentik::ini {

namespace {

// With a nine-digit process id the whole name is then at most 224 bytes, within the usual limit of
// 255.
constexpr std::size_t kMaxNameInTemp = 200;
constexpr std::string_view kSuffix = ".tmp";
constexpr std::size_t kRandomDigits = 8;

std::string Prefix(std::string_view fileName)
{
    std::string prefix = ".";
    prefix.append(fileName.substr(0, kMaxNameInTemp));
    prefix.append(".");
    return prefix;
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

std::uint32_t RandomBits()
{
    std::uint32_t bits = 0;
    if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof bits))
        return bits;
    // No entropy yet (early boot): O_EXCL still keeps the names unique.
    static std::atomic<std::uint32_t> counter {0};
    const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return static_cast<std::uint32_t>(now ^ (now >> 32)) + counter.fetch_add(0x9E3779B9u);
}

bool OwnerIsGone(pid_t pid)
{
    // Signal 0 sends nothing and only tests the id. Another error, such as EPERM for another
    // user's process, means the process exists.
    return pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}

} // namespace

std::optional<pid_t> TempFileOwner(std::string_view entry, std::string_view fileName)
{
    const std::string prefix = Prefix(fileName);
    if (!entry.starts_with(prefix) || !entry.ends_with(kSuffix))
        return std::nullopt;
    // The prefix's last dot can also be the suffix's first: for ".a.tmp" and "a" the length wraps
    // round, substr yields "tmp", and the size check rejects it.
    const std::string_view middle = entry.substr(prefix.size(), entry.size() - prefix.size() - kSuffix.size());
    // <pid>.<8 hex digits>
    if (middle.size() < kRandomDigits + 2 || middle[middle.size() - kRandomDigits - 1] != '.')
        return std::nullopt;
    const std::string_view digits = middle.substr(0, middle.size() - kRandomDigits - 1);
    const std::string_view random = middle.substr(middle.size() - kRandomDigits);
    // Nine digits at most keep the sum below within a 32-bit pid_t.
    if (digits.size() > 9)
        return std::nullopt;
    pid_t pid = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        pid = pid * 10 + (c - '0');
    }
    for (char c : random) {
        if (!IsHexDigit(c))
            return std::nullopt;
    }
    // Zero must not reach kill, where it means the caller's whole process group.
    if (pid <= 0)
        return std::nullopt;
    return pid;
}

std::optional<TempFile> CreateTempFile(const std::string& folder, std::string_view fileName, int* error)
{
    const std::string base = folder + "/" + Prefix(fileName) + std::to_string(::getpid()) + ".";
    int lastError = EEXIST;
    // Only a name already taken is worth another try with new digits; other errors end the loop at
    // once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        char random[kRandomDigits + 1];
        std::snprintf(random, sizeof random, "%08x", static_cast<unsigned>(RandomBits()));
        TempFile temp;
        temp.path = base + random + std::string(kSuffix);
        temp.fd = ::open(temp.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0666);
        if (temp.fd >= 0) {
            ::flock(temp.fd, LOCK_EX); // tells a cleaner that this writer is alive
            return temp;
        }
        lastError = errno;
        if (lastError != EEXIST)
            break;
    }
    if (error)
        *error = lastError;
    return std::nullopt;
}

void RemoveStaleTempFiles(const std::string& folder, std::string_view fileName)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const auto owner = TempFileOwner(entry->d_name, fileName);
        if (!owner || !OwnerIsGone(*owner))
            continue;
        // O_NONBLOCK keeps the open from hanging on a FIFO that bears a matching name.
        const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
        if (fd < 0)
            continue;
        struct stat status {};
        if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(dirFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

} // namespace zentik::ini
