#include "inifile_/file_view.h"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace zentik::ini {

namespace {

// Below this a plain read is cheaper than setting up a mapping.
constexpr std::size_t kMapThreshold = 256 * 1024;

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
    const auto size = static_cast<std::size_t>(view.status_.st_size);
    if (size >= kMapThreshold) {
        void* mapping = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapping != MAP_FAILED) {
            view.mapping_ = mapping;
            view.mappingSize_ = size;
            view.data_ = static_cast<const char*>(mapping);
            view.size_ = size;
            return view;
        }
    }
    // Read what is there; a file that shrinks or grows meanwhile gives what was read.
    view.copy_.resize(size);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, view.copy_.data() + done, size - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    view.copy_.resize(done);
    view.data_ = view.copy_.data();
    view.size_ = done;
    return view;
}

FileView::FileView(FileView&& other) noexcept
    : status_(other.status_)
    , copy_(std::move(other.copy_))
    , data_(other.data_)
    , size_(other.size_)
    , mapping_(std::exchange(other.mapping_, nullptr))
    , mappingSize_(std::exchange(other.mappingSize_, 0))
{
    if (!mapping_)
        data_ = copy_.data(); // the string's buffer may have moved with it
    other.data_ = nullptr;
    other.size_ = 0;
}

FileView& FileView::operator=(FileView&& other) noexcept
{
    if (this != &other) {
        if (mapping_)
            ::munmap(mapping_, mappingSize_);
        status_ = other.status_;
        copy_ = std::move(other.copy_);
        mapping_ = std::exchange(other.mapping_, nullptr);
        mappingSize_ = std::exchange(other.mappingSize_, 0);
        data_ = mapping_ ? other.data_ : copy_.data();
        size_ = other.size_;
        other.data_ = nullptr;
        other.size_ = 0;
    }
    return *this;
}

FileView::~FileView()
{
    if (mapping_)
        ::munmap(mapping_, mappingSize_);
}

} // namespace zentik::ini
