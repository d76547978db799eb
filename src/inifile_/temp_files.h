// The temporary files a replacement writes beside the file it replaces:
//   .<name>.<pid>.<8 hex digits>.tmp
// with <name> cut to 200 bytes so the whole name stays within NAME_MAX. The writer holds
// an exclusive flock on its temporary file until the file has been renamed into place.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace zentik::ini {

// The pid in entry when it names a temporary file for fileName.
std::optional<pid_t> TempFileOwner(std::string_view entry, std::string_view fileName);

struct TempFile {
    int fd = -1;      // open for writing, locked
    std::string path;
};

// A new, empty temporary file for fileName in folder (created with O_EXCL, mode 0666
// less the umask). On failure *error holds the errno of the last attempt.
std::optional<TempFile> CreateTempFile(const std::string& folder, std::string_view fileName, int* error);

// Removes the temporary files for fileName in folder that writers killed before they
// finished have left: the owner's pid no longer exists and nobody holds the lock.
void RemoveStaleTempFiles(const std::string& folder, std::string_view fileName);

} // namespace zentik::ini
