// Applying one planned edit to a file on disk.
#pragma once

#include "inifile_/profile_text.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zentik::ini {

// Plans the edit from the file's current text (empty for a file that does not exist);
// nothing means the write cannot be made.
using EditPlanner = std::function<std::optional<Edit>(std::string_view current)>;

// Edits the file at path; a symbolic link is followed to its final target, which is the
// file edited (the link stays a link). Returns false, leaving the file as it was, when the
// write is refused:
//   - the file exists but is not a regular file, cannot be read, or is not writable: it
//     has no write permission bit at all (refused even for root, who passes every
//     permission check) or access(W_OK) fails;
//   - the file does not exist and its folder is missing, not a folder, has no write
//     permission bit at all, or access(W_OK | X_OK) fails;
//   - the planner gives nothing, or the new file could not be written completely.
// An edit that changes nothing writes nothing. Every write that is not refused first
// removes the temporary files that killed writers left behind (see temp_files.h).
//
// The new content goes into a temporary file in the same folder (see temp_files.h),
// which gets the old file's permission bits and owner, is flushed with fsync and renamed
// over the old file, so a reader or a crash sees the old or the new file, never a mix.
// When the folder refuses new files but the file itself is writable, the file is
// rewritten in place instead (space is reserved first; a crash in the middle of that
// rewrite can leave it damaged).
bool EditFile(const std::string& path, const EditPlanner& plan);

} // namespace zentik::ini
