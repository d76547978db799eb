/*
 * Reads a regular file completely into memory and offers it as text together with its status.
 * fromDescriptor picks the storage, a string below 1 MiB and an anonymous block from there on, and
 * readFrom fills it and records the length. data_ points into whichever storage is in use, so a
 * view from text() must not be used once the FileView has been moved from, assigned to or
 * destroyed.
 */
#include "inifile_/file_view.h"

#include <cerrno>
#include <cstdint>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace zentik::ini {

namespace {

constexpr std::size_t kHugePage = 2 * 1024 * 1024;
// Below this an ordinary heap buffer does.
constexpr std::size_t kBlockThreshold = 1024 * 1024;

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
    // The status comes from the open descriptor, so type and size belong to the file being read
    // even if the path is replaced meanwhile.
    if (::fstat(fd, &view.status_) != 0 || !S_ISREG(view.status_.st_mode))
        return std::nullopt;
    const auto size = static_cast<std::size_t>(view.status_.st_size);
    char* buffer = nullptr;
    if (size >= kBlockThreshold) {
        // Room to align the start to a huge page.
        view.blockSize_ = (size + 2 * kHugePage - 1) / kHugePage * kHugePage;
        // For 3 MiB the block is 6 MiB: aligning the start skips less than 2 MiB, which leaves
        // more than 4.
        view.block_ = ::mmap(nullptr, view.blockSize_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (view.block_ == MAP_FAILED) {
            // MAP_FAILED is not null, so without this the destructor would try to unmap it.
            view.block_ = nullptr;
            return std::nullopt;
        }
        // Rounds up to the next 2 MiB boundary. block_ keeps the unrounded address, which munmap
        // needs.
        const auto start = (reinterpret_cast<std::uintptr_t>(view.block_) + kHugePage - 1) / kHugePage * kHugePage;
        buffer = reinterpret_cast<char*>(start);
        ::madvise(buffer, view.blockSize_ - (start - reinterpret_cast<std::uintptr_t>(view.block_)), MADV_HUGEPAGE);
    } else {
        view.copy_.resize(size);
        buffer = view.copy_.data();
    }
    if (!view.readFrom(fd, buffer, size))
        return std::nullopt;
    return view;
}

bool FileView::readFrom(int fd, char* buffer, std::size_t size)
{
    // What is there is read; a file that shrinks meanwhile gives what was read.
    std::size_t done = 0;
    // Reading stops at the size fstat gave, so bytes appended since then are left out.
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
    if (!block_)
        copy_.resize(done);
    data_ = buffer;
    size_ = done;
    return true;
}

FileView::FileView(FileView&& other) noexcept
    : status_(other.status_)
    , copy_(std::move(other.copy_))
    , data_(other.data_)
    , size_(other.size_)
    , block_(std::exchange(other.block_, nullptr))
    , blockSize_(std::exchange(other.blockSize_, 0))
{
    if (!block_)
        data_ = copy_.data(); // the string's buffer may have moved with it
    other.data_ = nullptr;
    other.size_ = 0;
}

FileView& FileView::operator=(FileView&& other) noexcept
{
    if (this != &other) {
        // The old block has to go before block_ is overwritten, or its address would be lost.
        if (block_)
            ::munmap(block_, blockSize_);
        status_ = other.status_;
        copy_ = std::move(other.copy_);
        block_ = std::exchange(other.block_, nullptr);
        blockSize_ = std::exchange(other.blockSize_, 0);
        data_ = block_ ? other.data_ : copy_.data();
        size_ = other.size_;
        other.data_ = nullptr;
        other.size_ = 0;
    }
    return *this;
}

FileView::~FileView()
{
    // A moved-from object has a null block_, so the block is unmapped once, by its last owner.
    if (block_)
        ::munmap(block_, blockSize_);
}

} // namespace zentik::ini
