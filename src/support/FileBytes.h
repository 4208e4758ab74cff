#pragma once
// The one way the program opens the files it reads or writes (the log, the
// rate file, the local catalogue, the feed cache, exports, window state):
// regular files only, never a blocking open of a FIFO or a device, no link
// followed where the program's own file is written; whole-file reads with a
// size cap and crash-safe whole-file replacement.

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace pricorne {

// The largest INI-style file the program reads: a rate file is well under a
// kilobyte, so anything near this size was not written by the program.
constexpr std::size_t kMaxIniFileBytes = std::size_t(1) << 20;

// The largest file the program reads whole: the local catalogue file, the
// biggest of them, inflates from the feed to well under this.
constexpr std::size_t kMaxWholeFileBytes = std::size_t(1) << 30;

// Whether OpenRegularFile goes through a symbolic link at the path.
enum class Links { Follow, Refuse };

// Opens `path` with the open(2) `flags` (O_CREAT, O_APPEND, ... ; `mode`
// for a file it creates) when it is a regular file: the open never waits
// (on a FIFO without a writer, say) and what was opened is checked before
// it is used; a link at the path is refused unless `links` follows it. The
// descriptor is blocking and close-on-exec; -1 with `error` saying why (and
// errno ENOENT for a missing file) otherwise.
int OpenRegularFile(const std::string& path, int flags, Links links, std::string& error, mode_t mode = 0666);

// Why a file of this size is refused, for the reads that cap it.
std::string TooLargeReason(std::size_t maxBytes);

enum class OwnFileRead {
    Read,  // the bytes are the whole file
    Missing,  // there is no file of that name
    Refused,  // the file is there but was not read; the error says why
};

// Reads the whole file into `bytes`, through a link if there is one. False,
// leaving `bytes` unchanged and `error` saying why, when it is no regular
// file, is larger than `maxBytes`, or cannot be opened or read.
bool ReadFileBytes(const std::string& path, std::string& bytes, std::size_t maxBytes, std::string& error);
bool ReadFileBytes(const std::string& path, std::string& bytes, std::size_t maxBytes = kMaxWholeFileBytes);

// Reads a small file of the program's own, whole and in one pass, so that a
// file planted in its place can neither hang nor exhaust the program: a
// symbolic link is not followed, anything but a regular file (a FIFO, a
// device, a folder) is refused before it is read, and so is a file larger
// than `maxBytes`. `bytes` changes only when the file was read; `error`
// gets the reason of a refusal.
OwnFileRead ReadOwnFile(const std::string& path, std::size_t maxBytes, std::string& bytes, std::string& error);

// Replaces the file's content with `bytes` so that a crash leaves either the
// old or the new file, never a mix: the bytes go to a temporary file in the
// same folder, which is flushed to disk and then renamed over the file. An
// existing file keeps its permissions; anything at the path but a regular
// file (a link, a FIFO, a folder) is left alone and the replacement fails. False when any step fails; the file
// is then untouched, and `error` says which step failed and why.
bool ReplaceFileBytes(const std::string& path, std::string_view bytes, std::string& error);
bool ReplaceFileBytes(const std::string& path, std::string_view bytes);

// Removes from `folder` the temporary files ReplaceFileBytes leaves behind
// when its process dies before renaming one ("NAME.tmpPID.N"): those of
// this user whose process no longer runs. Links and anything but regular
// files are left alone. The number removed.
int RemoveStaleTemporaryFiles(const std::string& folder);

}  // namespace pricorne
