// Fuzzes profile writes through a real folder with failures injected. The input is
//   <mode byte> <free-pages byte> <the input of profile_fuzz.cpp>
// The mode picks the trouble the write meets:
//   0 none: the file exists (or not, see below) in a folder that takes new files
//   1 a read-only folder: an existing writable file is rewritten in place, a missing
//     one is refused
//   2 a read-only file: refused
//   3 a full file system: a small tmpfs with as many free pages as the second byte says
//     (modulo 8); the write is refused only when the new file does not fit beside the old.
//     With bit 4 of the mode set the folder is read-only too, so the file is rewritten in
//     place and runs out of room there
//   4 the file replaced by a folder between the reads and the write: refused, and the
//     folder and what it holds stay
// With bit 3 of the mode set the file does not exist before the write.
// After every write the file reads, by the plain rules, as the old state when it was
// refused and as the new one when accepted, and no temporary file is left.
//
// Run as root the target works in a private mount namespace with a tmpfs of its own
// (gone with the process) and drops to an unprivileged user around each case, because
// root passes every permission check. Where that is not allowed, mode 3 is skipped.
#include "plain_rules.h"

#include "inifile_/profile.h"
#include "inifile_/profile_text.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

using namespace zentik::fuzz;

namespace {

constexpr std::size_t kPage = 4096;
constexpr std::size_t kFileSystemPages = 48; // room for a 64 KiB file and its replacement
constexpr uid_t kNobody = 65534;

struct Place {
    std::string root;       // where the cases run
    bool smallFileSystem;   // root is a tmpfs of kFileSystemPages pages
    bool dropToNobody;      // run as root: switch the effective user around each case
};

bool MountPrivateTmpfs(const std::string& at)
{
    if (::unshare(CLONE_NEWNS) != 0)
        return false;
    // Nothing mounted here may show outside, and the mount ends with the process.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    const std::string options = "size=" + std::to_string(kFileSystemPages * kPage) + ",mode=0755";
    return ::mount("tmpfs", at.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
}

const Place& Here()
{
    static const Place place = [] {
        std::string pattern = "/tmp/zentik-fuzz-io-XXXXXX";
        Check(::mkdtemp(pattern.data()) != nullptr, "no scratch folder");
        static std::string removeAtExit;
        removeAtExit = pattern;
        std::atexit([] { ::rmdir(removeAtExit.c_str()); });
        const bool root = ::geteuid() == 0;
        const bool tmpfs = root && MountPrivateTmpfs(pattern);
        if (!tmpfs)
            std::fprintf(stderr, "write_failures_fuzz: no private tmpfs (%s); the full file system case is skipped\n",
                         root ? "mount refused" : "not root");
        if (root)
            Check(::chown(pattern.c_str(), kNobody, kNobody) == 0, "cannot hand the folder over");
        return Place{pattern, tmpfs, root};
    }();
    return place;
}

// The case runs as an unprivileged user when the process is root.
class AsNobody {
public:
    explicit AsNobody(bool active) : active_(active)
    {
        if (active_)
            Check(::setegid(kNobody) == 0 && ::seteuid(kNobody) == 0, "cannot drop privileges");
    }
    ~AsNobody()
    {
        if (active_)
            Check(::seteuid(0) == 0 && ::setegid(0) == 0, "cannot take privileges back");
    }
    AsNobody(const AsNobody&) = delete;
    AsNobody& operator=(const AsNobody&) = delete;

private:
    bool active_;
};

void RemoveTree(const std::string& path)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0)
        return;
    if (S_ISDIR(status.st_mode)) {
        ::chmod(path.c_str(), 0755);
        if (DIR* dir = ::opendir(path.c_str())) {
            while (const dirent* entry = ::readdir(dir)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..")
                    RemoveTree(path + "/" + name);
            }
            ::closedir(dir);
        }
        ::rmdir(path.c_str());
    } else {
        ::unlink(path.c_str());
    }
}

std::size_t EntriesIn(const std::string& folder)
{
    std::size_t count = 0;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir))
            count += std::string_view(entry->d_name) != "." && std::string_view(entry->d_name) != "..";
        ::closedir(dir);
    }
    return count;
}

std::size_t FreeBytes(const std::string& folder)
{
    struct statvfs fs {};
    Check(::statvfs(folder.c_str(), &fs) == 0, "statvfs failed");
    return static_cast<std::size_t>(fs.f_bavail) * fs.f_frsize;
}

std::size_t Pages(std::size_t bytes)
{
    return (bytes + kPage - 1) / kPage;
}

// Takes all but `pages` free pages of the small file system.
bool LeaveFreePages(const std::string& filler, std::size_t pages)
{
    const std::size_t free = FreeBytes(filler.substr(0, filler.rfind('/')));
    if (free <= pages * kPage)
        return true;
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::posix_fallocate(fd, 0, static_cast<off_t>(free - pages * kPage)) == 0;
    ::close(fd);
    return ok;
}

enum Mode { kNone, kReadOnlyFolder, kReadOnlyFile, kFullFileSystem, kReplacedByFolder, kModes };

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const int mode = (data[0] & 7) % kModes;
    const bool absent = (data[0] & 8) != 0;
    const bool fullAndReadOnly = mode == kFullFileSystem && (data[0] & 16) != 0;
    const std::size_t freePages = data[1] % 8;
    const WriteCase in = SplitInput(std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2));
    const Place& place = Here();
    if (mode == kFullFileSystem && (!place.smallFileSystem || Pages(in.fileBytes.size()) * 2 + 8 > kFileSystemPages))
        return 0;

    AsNobody user(place.dropToNobody);
    const std::string folder = place.root + "/case";
    const std::string path = folder + "/fuzz.ini";
    RemoveTree(folder);
    Check(::mkdir(folder.c_str(), 0755) == 0, "cannot make the case folder");
    if (!absent)
        Put(path, in.fileBytes);
    const std::string old = absent ? std::string() : in.fileBytes;
    const Entries before = ReadAll(old);

    // The reads a load makes, then the trouble, then the save.
    for (const auto entry : Spread(before)) {
        Check(zentik::ReadProfileString(path, entry->first.first, entry->first.second) == entry->second,
              "an entry reads differently");
    }
    const auto edit = zentik::ini::PlanWrite(old, in.section, in.key, in.value);
    const std::string planned = edit ? edit->appliedTo(old) : old;
    std::size_t entriesBefore = absent ? 0 : 1;
    std::size_t freeBefore = 0;
    switch (mode) {
    case kReadOnlyFolder:
        Check(::chmod(folder.c_str(), 0555) == 0, "chmod failed");
        break;
    case kReadOnlyFile:
        if (!absent)
            Check(::chmod(path.c_str(), 0444) == 0, "chmod failed");
        break;
    case kFullFileSystem:
        if (!LeaveFreePages(folder + "/filler", freePages))
            return 0; // not even the filler fits: nothing to learn
        entriesBefore = EntriesIn(folder);
        freeBefore = FreeBytes(folder);
        if (fullAndReadOnly)
            Check(::chmod(folder.c_str(), 0555) == 0, "chmod failed");
        break;
    case kReplacedByFolder:
        ::unlink(path.c_str());
        Check(::mkdir(path.c_str(), 0755) == 0, "cannot put a folder in the file's place");
        Put(path + "/inside", "kept");
        entriesBefore = 1;
        break;
    default:
        break;
    }

    const bool written = zentik::WriteProfileString(path, in.section, in.key, in.value);
    const bool storable = Storable(in.section, in.key, in.value);
    bool expectRefusal = !storable;
    switch (mode) {
    case kReadOnlyFolder:
        expectRefusal = expectRefusal || absent;
        break;
    case kReadOnlyFile:
        expectRefusal = expectRefusal || !absent;
        break;
    case kReplacedByFolder:
        expectRefusal = true;
        break;
    case kFullFileSystem:
        // A read-only folder takes no new file; otherwise the write is refused only when
        // the new file could not stand beside the old one.
        if (fullAndReadOnly && absent) {
            expectRefusal = true;
            break;
        }
        if (!written && storable)
            Check(freeBefore < Pages(planned.size()) * kPage, "refused although the new file fits");
        expectRefusal = expectRefusal || !written;
        break;
    default:
        break;
    }
    Check(written == !expectRefusal, "accepted or refused against the rules");
    Check(EntriesIn(folder) == entriesBefore + (written && absent ? 1 : 0), "a temporary file was left behind");

    if (mode == kReplacedByFolder) {
        struct stat status {};
        Check(::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode), "the folder in the file's place went");
        Check(Slurp(path + "/inside") == "kept", "the folder's content changed");
        return 0;
    }
    struct stat status {};
    const bool exists = ::stat(path.c_str(), &status) == 0;
    if (!written) {
        Check(exists == !absent, "a refused write created or removed the file");
        Check(Slurp(path) == old, "a refused write changed the file");
        Check(ReadAll(Slurp(path)) == before, "a refused write changed an entry");
        return 0;
    }
    const std::string after = Slurp(path);
    Check(after == planned, "the file differs from the planned edit");
    Entries expectedAfter = before;
    expectedAfter[NameOf(in.section, in.key)] = Expected(in.value);
    Check(ReadAll(after) == expectedAfter, "the written file does not read as the new state");
    Check(zentik::ReadProfileString(path, in.section, in.key) == Expected(in.value), "the value does not read back");
    return 0;
}
