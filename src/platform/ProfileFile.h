#pragma once
// Profile (INI) files, the way the program keeps its exchange rates:
// "[section]" header lines and key=value lines in GBK text. Section and key
// names match ignoring the letter case of ASCII letters; the first matching
// section, and the first matching key in it, are the ones read and written.
// A profile file is one of the program's own small files (ReadOwnFile): a
// symbolic link, a FIFO, a device or a file over kMaxIniFileBytes in its
// place is neither read nor replaced.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pricorne {

// The longest value a read gives; longer values are cut.
constexpr std::size_t kMaxProfileValueLength = 10'239;

// A profile file read once, whole, for any number of values.
class ProfileContents {
public:
    // Reads the file. A missing file holds no values and is no failure; a
    // file that cannot be read or is refused holds no values either, and
    // the result is false with the reason in `error`.
    bool Load(const std::string& file, std::string& error);

    // The value of `key` in `section`, trimmed of blanks and without a pair
    // of enclosing quotes (double or single), cut to kMaxProfileValueLength
    // bytes. `defaultValue` when the section or the key is missing or blank.
    std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const;

private:
    std::string bytes_;
};

// One value of the file, as ProfileContents reads it; `defaultValue` also
// when the file cannot be read.
std::string ReadProfileString(
    const std::string& file, std::string_view section, std::string_view key, std::string_view defaultValue);

// Stores `value` under `key` in `section`, creating the file, the section or
// the key as needed; every other line of the file stays as it was. Lines it
// writes end in CR LF. The file is replaced atomically, so a crash leaves the
// old or the new file. False when the file cannot be read or written, or when
// the names or the value cannot be written as one line each (blank section
// or key, a line break anywhere, "]" in the section, "=" in the key).
bool WriteProfileString(
    const std::string& file, std::string_view section, std::string_view key, std::string_view value);

// Stores each key and value of `values` in `section` as WriteProfileString
// would, one after the other, but replaces the file once, so a crash leaves
// the file with all of them or with none. A pair that cannot be written is
// left out and makes the result false, as does a file that cannot be read or
// written (which is then left as it was); `error` says what went wrong.
bool WriteProfileStrings(const std::string& file, std::string_view section,
    const std::vector<std::pair<std::string, std::string>>& values, std::string& error);

}  // namespace pricorne
