#pragma once
// Whole-file reads and crash-safe whole-file replacement, for the few files
// the program keeps (the rate file, a local catalogue).

#include <string>
#include <string_view>

namespace pricorne {

// Reads the whole file into `bytes`. False, leaving `bytes` unchanged, when
// the file cannot be opened or read (a folder counts as unreadable).
bool ReadFileBytes(const std::string& path, std::string& bytes);

// Replaces the file's content with `bytes` so that a crash leaves either the
// old or the new file, never a mix: the bytes go to a temporary file in the
// same folder, which is flushed to disk and then renamed over the file. An
// existing file keeps its permissions. False when any step fails; the file
// is then untouched.
bool ReplaceFileBytes(const std::string& path, std::string_view bytes);

}  // namespace pricorne
