// A read-only copy of a whole regular file, held for one operation.
//
// The file is read, not mapped: a mapping costs a page fault for every few pages on
// every read, which on a virtual machine costs more than the scan. Large files go into
// an anonymous block that asks for huge pages, so a 50 MB file takes a few dozen faults.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <sys/stat.h>

namespace zentik::ini {

class FileView {
public:
    // The file at path, or nothing when it is missing, unreadable or not a regular file
    // (a FIFO or a device is never read, so a read cannot block).
    static std::optional<FileView> open(const std::string& path);
    // The file behind an open descriptor (not taken over).
    static std::optional<FileView> fromDescriptor(int fd);

    FileView(FileView&& other) noexcept;
    FileView& operator=(FileView&& other) noexcept;
    FileView(const FileView&) = delete;
    FileView& operator=(const FileView&) = delete;
    ~FileView();

    std::string_view text() const { return {data_, size_}; }
    const struct stat& status() const { return status_; }

private:
    FileView() = default;

    bool readFrom(int fd, char* buffer, std::size_t size);

    struct stat status_ {};
    std::string copy_;            // small files
    const char* data_ = nullptr;
    std::size_t size_ = 0;
    void* block_ = nullptr;       // large files: a block of huge pages
    std::size_t blockSize_ = 0;
};

} // namespace zentik::ini
