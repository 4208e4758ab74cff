#pragma once
// Whole-file reads and crash-safe whole-file replacement, for the few files
// the program keeps (the rate file, a local catalogue).

#include <cstddef>
#include <string>
#include <string_view>

namespace pricorne {

// The largest INI-style file the program reads: a rate file is well under a
// kilobyte, so anything near this size was not written by the program.
constexpr std::size_t kMaxIniFileBytes = std::size_t(1) << 20;

enum class OwnFileRead {
    Read,      // the bytes are the whole file
    Missing,   // there is no file of that name
    Refused,   // the file is there but was not read; the error says why
};

// Reads the whole file into `bytes`. False, leaving `bytes` unchanged, when
// the file cannot be opened or read (a folder counts as unreadable).
bool ReadFileBytes(const std::string& path, std::string& bytes);

// Reads a small file of the program's own, whole and in one pass, so that a
// file planted in its place can neither hang nor exhaust the program: a
// symbolic link is not followed, anything but a regular file (a FIFO, a
// device, a folder) is refused before it is read, and so is a file larger
// than `maxBytes`. `bytes` changes only when the file was read; `error`
// gets the reason of a refusal.
OwnFileRead ReadOwnFile(const std::string& path, std::size_t maxBytes, std::string& bytes,
                        std::string& error);

// Replaces the file's content with `bytes` so that a crash leaves either the
// old or the new file, never a mix: the bytes go to a temporary file in the
// same folder, which is flushed to disk and then renamed over the file. An
// existing file keeps its permissions. False when any step fails; the file
// is then untouched, and `error` says which step failed and why.
bool ReplaceFileBytes(const std::string& path, std::string_view bytes, std::string& error);
bool ReplaceFileBytes(const std::string& path, std::string_view bytes);

}  // namespace pricorne
