#include "inifile_/file_view.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace zentik::ini {

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

std::optional<FileView> FileView::open(const std::string& path)
{
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0)
        return std::nullopt;
    return fromDescriptor(fd.get());
}

std::optional<FileView> FileView::fromDescriptor(int fd)
{
    FileView view;
    if (::fstat(fd, &view.status_) != 0 || !S_ISREG(view.status_.st_mode))
        return std::nullopt;
    if (!view.readFrom(fd, static_cast<std::size_t>(view.status_.st_size)))
        return std::nullopt;
    return view;
}

bool FileView::readFrom(int fd, std::size_t size)
{
    copy_.resize(size);
    char* buffer = copy_.data();
    // What is there is read; a file that shrinks meanwhile gives what was read.
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, buffer + done, size - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    copy_.resize(done);
    return true;
}

} // namespace zentik::ini
