// A read-only copy of a whole regular file, held for one operation.
//
// The file is read, not mapped: a mapping costs a page fault for every few pages on
// every read, which on a virtual machine costs more than the scan.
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

    FileView(FileView&& other) noexcept = default;
    FileView& operator=(FileView&& other) noexcept = default;
    FileView(const FileView&) = delete;
    FileView& operator=(const FileView&) = delete;

    std::string_view text() const { return copy_; }
    const struct stat& status() const { return status_; }

private:
    FileView() = default;

    bool readFrom(int fd, std::size_t size);

    struct stat status_ {};
    std::string copy_;
};

} // namespace zentik::ini
