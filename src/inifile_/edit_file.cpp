/*
 * Applies a planned change to a file: symbolic links are resolved, the current text is read into
 * memory, the planner is asked for an edit, and the result is written out. The usual route builds
 * a complete temporary file beside the target and renames it over. Only when the folder refuses
 * that temporary file is an existing file rewritten in place. Both routes take the kept text from
 * the in-memory copy, so the copy has to outlive the write.
 */
#include "inifile_/edit_file.h"

#include "inifile_/file_view.h"
#include "inifile_/temp_files.h"

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zentik::ini {

namespace {

// Bounds the walk in FinalTarget, so a cycle of links ends in a refusal instead of an endless
// loop.
constexpr int kMaxLinkHops = 40;

// Owns one descriptor, with -1 for none. reset closes the held descriptor before storing the new
// one, so it must not be given the one it already holds.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    void reset(int fd = -1)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

struct PathParts {
    std::string folder;
    std::string name;
};

PathParts Split(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    // "/etc/a.ini" gives "/etc" and "a.ini"; for "/a.ini" the slash is at 0 and the folder has to
    // be spelled out, as substr(0, 0) would be empty.
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// The file a path finally names: symbolic links followed, the last one possibly
// dangling (the write then creates its target). Nothing for a loop or an unreadable link.
std::optional<std::string> FinalTarget(std::string path)
{
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat status {};
        // ENOENT also covers a missing parent folder; EditFile checks the folder afterwards.
        if (::lstat(path.c_str(), &status) != 0)
            return errno == ENOENT ? std::optional(path) : std::nullopt;
        if (!S_ISLNK(status.st_mode))
            return path;
        // Some file systems, such as /proc, report size 0 for a link, hence the spare room. A
        // result that fills the buffer may be cut short and is refused.
        std::vector<char> buffer(static_cast<std::size_t>(status.st_size) + 256);
        const ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size())
            return std::nullopt;
        std::string target(buffer.data(), static_cast<std::size_t>(length));
        // A relative target counts from the folder that holds the link: "/a/b/link" pointing to
        // "../x" becomes "/a/b/../x".
        if (target.front() != '/') {
            const std::size_t slash = path.rfind('/');
            if (slash != std::string::npos)
                target = path.substr(0, slash + 1) + target;
        }
        path = std::move(target);
    }
    return std::nullopt;
}

bool HasWriteBit(mode_t mode)
{
    return (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

bool FolderTakesNewFiles(const std::string& folder)
{
    struct stat status {};
    // AT_EACCESS tests the effective ids, which are the ones a later open is judged by, not the
    // real ones.
    return ::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && HasWriteBit(status.st_mode)
        && ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool WriteAll(int fd, std::string_view bytes, off_t at)
{
    // pwrite may take fewer bytes than offered, so the loop goes on with the rest; a result of 0
    // counts as failure, or it could spin forever.
    while (!bytes.empty()) {
        const ssize_t done = ::pwrite(fd, bytes.data(), bytes.size(), at);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(done));
        at += done;
    }
    return true;
}

bool FlushToDisk(int fd)
{
    while (::fsync(fd) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

void SyncFolder(const std::string& folder)
{
    // Makes the rename itself durable; a file system that cannot do it still renamed.
    Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        ::fsync(dir.get());
}

// With 10 bytes of text, offset 4, removed 2 and "abc" inserted, bytes 0 to 3 go to 0, "abc" to 4
// and old bytes 6 to 9 to 7, giving 11 bytes. The edit must lie within the text, since substr
// throws when its start is past the end.
bool WriteEdited(int fd, std::string_view text, const Edit& edit)
{
    const std::string_view head = text.substr(0, edit.offset);
    const std::string_view tail = text.substr(edit.offset + edit.removed);
    const auto headEnd = static_cast<off_t>(head.size());
    const auto tailStart = headEnd + static_cast<off_t>(edit.inserted.size());
    return WriteAll(fd, head, 0) && WriteAll(fd, edit.inserted, headEnd) && WriteAll(fd, tail, tailStart);
}

// FolderRefused is kept apart from Failed because it alone lets EditFile fall back to rewriting in
// place; the target is untouched in both cases.
enum class Outcome { Done, Failed, FolderRefused };

Outcome ReplaceAtomically(const std::string& target, const PathParts& parts, const struct stat* old,
                          std::string_view text, const Edit& edit)
{
    int error = 0;
    auto temp = CreateTempFile(parts.folder, parts.name, &error);
    if (!temp)
        return (error == EACCES || error == EPERM) ? Outcome::FolderRefused : Outcome::Failed;
    Descriptor fd(temp->fd);
    bool ok = true;
    if (old) {
        if (old->st_uid != ::geteuid() || old->st_gid != ::getegid()) {
            // Only root may give a file away; anyone else keeps the file as their own.
            [[maybe_unused]] const int ignored = ::fchown(fd.get(), old->st_uid, old->st_gid);
        }
        // The mode is set after the owner because a change of owner can clear the set-user-ID and
        // set-group-ID bits.
        ok = ::fchmod(fd.get(), old->st_mode & 07777) == 0;
    }
    // The flush comes before the rename, so the target's name does not come to stand for content
    // that has not reached the disk.
    ok = ok && WriteEdited(fd.get(), text, edit) && FlushToDisk(fd.get())
        && ::rename(temp->path.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temp->path.c_str());
        return Outcome::Failed;
    }
    fd.reset(); // the lock ends with the file in place
    SyncFolder(parts.folder);
    return Outcome::Done;
}

bool RewriteInPlace(const std::string& target, std::string_view text, const Edit& edit)
{
    Descriptor fd(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0)
        return false;
    const std::size_t newSize = text.size() - edit.removed + edit.inserted.size();
    // Only growth needs space: 100 bytes with 3 removed and 10 inserted become 107. KEEP_SIZE
    // leaves the visible length alone, and other errors, such as a file system without fallocate,
    // do not stop the write.
    if (newSize > text.size()
        && ::fallocate(fd.get(), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(newSize)) != 0
        && (errno == ENOSPC || errno == EFBIG || errno == EDQUOT)) {
        return false;
    }
    // The text is a copy in memory, so what moves can be written from it directly.
    const std::string_view tail = text.substr(edit.offset + edit.removed);
    const auto at = static_cast<off_t>(edit.offset);
    // The bytes before the offset are already in place. ftruncate cuts off the old end that
    // remains when the text has become shorter.
    return WriteAll(fd.get(), edit.inserted, at)
        && WriteAll(fd.get(), tail, at + static_cast<off_t>(edit.inserted.size()))
        && ::ftruncate(fd.get(), static_cast<off_t>(newSize)) == 0 && FlushToDisk(fd.get());
}

} // namespace

bool EditFile(const std::string& path, const EditPlanner& plan)
{
    const auto target = FinalTarget(path);
    if (!target)
        return false;
    const PathParts parts = Split(*target);
    if (parts.name.empty())
        return false;

    std::optional<FileView> current;
    // O_NONBLOCK keeps the open from waiting on a FIFO without a writer; the regular-file check in
    // fromDescriptor then turns it away.
    Descriptor fd(::open(target->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() >= 0) {
        current = FileView::fromDescriptor(fd.get());
        if (!current || !HasWriteBit(current->status().st_mode)
            || ::faccessat(AT_FDCWD, target->c_str(), W_OK, AT_EACCESS) != 0) {
            return false;
        }
    } else if (errno != ENOENT || !FolderTakesNewFiles(parts.folder)) {
        return false;
    }

    // Every accepted write tidies up after writers killed earlier, even one that then
    // has nothing to change.
    RemoveStaleTempFiles(parts.folder, parts.name);

    const std::string_view text = current ? current->text() : std::string_view();
    const auto edit = plan(text);
    if (!edit)
        return false;
    if (!edit->changes(text))
        return true;

    // Null for a new file, which then keeps the owner and mode its temporary file was created
    // with.
    const struct stat* old = current ? &current->status() : nullptr;
    switch (ReplaceAtomically(*target, parts, old, text, *edit)) {
    case Outcome::Done:
        return true;
    case Outcome::FolderRefused:
        return current && RewriteInPlace(*target, text, *edit);
    case Outcome::Failed:
        break;
    }
    return false;
}

} // namespace zentik::ini
