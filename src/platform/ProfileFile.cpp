#include "platform/ProfileFile.h"

#include "support/FileBytes.h"
#include "support/TextHelpers.h"

#include <sys/stat.h>

#include <cerrno>
#include <vector>

namespace pricorne {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// One line of a profile file: its text without the line feed, and the offset
// just past its line ending.
struct ProfileLine {
    std::string_view text;
    std::size_t end;
};

std::vector<ProfileLine> SplitProfileLines(std::string_view bytes)
{
    std::vector<ProfileLine> lines;
    std::size_t begin = 0;
    while (begin < bytes.size()) {
        const auto feed = bytes.find('\n', begin);
        const std::size_t textEnd = feed == std::string_view::npos ? bytes.size() : feed;
        const std::size_t end = feed == std::string_view::npos ? bytes.size() : feed + 1;
        lines.push_back({bytes.substr(begin, textEnd - begin), end});
        begin = end;
    }
    return lines;
}

constexpr char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Equal ignoring the case of ASCII letters; both bytes of a GBK double-byte
// character compare exactly.
bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (IsGbkLeadByte(static_cast<unsigned char>(a[i])) && i + 1 < a.size()) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1])
                return false;
            ++i;
        } else if (FoldAscii(a[i]) != FoldAscii(b[i])) {
            return false;
        }
    }
    return true;
}

// The name of a "[section]" header line, trimmed of blanks; false for any
// other line. A header without "]" names everything after its "[".
bool HeaderName(std::string_view line, std::string_view& name)
{
    line = TrimBlanks(line);
    if (line.empty() || line.front() != '[')
        return false;
    line.remove_prefix(1);
    name = TrimBlanks(line.substr(0, line.find(']')));
    return true;
}

// The trimmed key and value of a key=value line; false for any other line.
bool KeyLine(std::string_view line, std::string_view& key, std::string_view& value)
{
    line = TrimBlanks(line);
    const auto equals = line.find('=');
    if (line.empty() || line.front() == '[' || equals == std::string_view::npos)
        return false;
    key = TrimBlanks(line.substr(0, equals));
    value = TrimBlanks(line.substr(equals + 1));
    return true;
}

// Where a section and a key stand in a file: line numbers, -1 when missing.
struct ProfileLocation {
    int header = -1;       // the first header of the section
    int key = -1;          // the first line of the key in that section
    int lastInSection = -1;   // the section's last line that is not blank
    std::string_view keyName;   // the key as the file spells it
    std::string_view value;
};

ProfileLocation Locate(const std::vector<ProfileLine>& lines, std::string_view section,
                       std::string_view key)
{
    ProfileLocation at;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        std::string_view name;
        std::string_view value;
        if (HeaderName(lines[i].text, name)) {
            if (at.header >= 0)
                break;   // the end of the first matching section
            if (SameName(name, section))
                at.header = at.lastInSection = i;
        } else if (at.header >= 0 && !IsBlankText(lines[i].text)) {
            at.lastInSection = i;
            if (at.key < 0 && KeyLine(lines[i].text, name, value) && SameName(name, key)) {
                at.key = i;
                at.keyName = name;
                at.value = value;
            }
        }
    }
    return at;
}

// Drops a pair of matching quotes around a value.
std::string_view Unquote(std::string_view value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// Cuts text to at most `limit` bytes without splitting a double-byte character.
std::string_view CutAtCharacter(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit)
        return text;
    std::size_t pos = 0;
    while (pos < limit) {
        const std::size_t width = IsGbkLeadByte(static_cast<unsigned char>(text[pos])) ? 2 : 1;
        if (pos + width > limit)
            break;
        pos += width;
    }
    return text.substr(0, pos);
}

bool HasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// The file's bytes, empty for a file that does not exist yet; false when an
// existing file cannot be read.
bool ReadExisting(const std::string& file, std::string& bytes)
{
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0)
        return errno == ENOENT;
    return ReadFileBytes(file, bytes);
}

// The profile text `bytes` with `value` stored under `key` in `section`;
// every other line stays as it was.
std::string WithValue(const std::string& bytes, std::string_view section, std::string_view key,
                      std::string_view value)
{
    const std::vector<ProfileLine> lines = SplitProfileLines(bytes);
    const ProfileLocation at = Locate(lines, section, key);
    std::string out;
    out.reserve(bytes.size() + section.size() + key.size() + value.size() + 8);
    const auto appendKeyLine = [&](std::string_view name) {
        out.append(name).append("=").append(value).append(kLineEnd);
    };
    // Everything up to `end`, with a line ending added when it lacks one.
    const auto appendUpTo = [&](std::size_t end) {
        out.append(bytes, 0, end);
        if (!out.empty() && out.back() != '\n')
            out.append(kLineEnd);
    };

    if (at.key >= 0) {
        out.append(bytes, 0, at.key > 0 ? lines[at.key - 1].end : 0);
        appendKeyLine(at.keyName);
        out.append(bytes, lines[at.key].end);
    } else if (at.header >= 0) {
        const std::size_t insertAt = lines[at.lastInSection].end;
        appendUpTo(insertAt);
        appendKeyLine(key);
        out.append(bytes, insertAt);
    } else {
        appendUpTo(bytes.size());
        out.append("[").append(section).append("]").append(kLineEnd);
        appendKeyLine(key);
    }
    return out;
}

}  // namespace

std::string ReadProfileString(const std::string& file, std::string_view section,
                              std::string_view key, std::string_view defaultValue)
{
    std::string bytes;
    section = TrimBlanks(section);
    key = TrimBlanks(key);
    if (section.empty() || key.empty() || !ReadFileBytes(file, bytes))
        return std::string(defaultValue);
    const ProfileLocation at = Locate(SplitProfileLines(bytes), section, key);
    if (at.key < 0)
        return std::string(defaultValue);
    return std::string(CutAtCharacter(Unquote(at.value), kMaxProfileValueLength));
}

bool WriteProfileString(const std::string& file, std::string_view section, std::string_view key,
                        std::string_view value)
{
    return WriteProfileStrings(file, section, {{std::string(key), std::string(value)}});
}

bool WriteProfileStrings(const std::string& file, std::string_view section,
                         const std::vector<std::pair<std::string, std::string>>& values)
{
    section = TrimBlanks(section);
    std::string bytes;
    if (!ReadExisting(file, bytes))
        return false;
    bool all = true;
    bool changed = false;
    for (const auto& [name, value] : values) {
        const std::string_view key = TrimBlanks(name);
        if (section.empty() || key.empty() || HasLineBreak(section) || HasLineBreak(key) ||
            HasLineBreak(value) || section.find(']') != std::string_view::npos ||
            key.find('=') != std::string_view::npos) {
            all = false;
            continue;
        }
        bytes = WithValue(bytes, section, key, value);
        changed = true;
    }
    return (!changed || ReplaceFileBytes(file, bytes)) && all;
}

}  // namespace pricorne
