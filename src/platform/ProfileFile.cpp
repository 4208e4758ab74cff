#include "platform/ProfileFile.h"

#include "support/FileBytes.h"
#include "support/TextHelpers.h"

namespace pricorne {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Calls `visit(text, begin, end)` for each line of a profile text: the line
// without its line feed, the offset where it starts and the offset just past
// its line ending. Stops early when `visit` returns false.
template <typename Visit> void ForEachLine(std::string_view bytes, Visit visit)
{
    std::size_t begin = 0;
    while (begin < bytes.size()) {
        const auto feed = bytes.find('\n', begin);
        const std::size_t textEnd = feed == std::string_view::npos ? bytes.size() : feed;
        const std::size_t end = feed == std::string_view::npos ? bytes.size() : feed + 1;
        if (!visit(bytes.substr(begin, textEnd - begin), begin, end))
            return;
        begin = end;
    }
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

// Where a section and a key stand in a file, as byte offsets.
struct ProfileLocation {
    bool header = false;  // the section was found
    bool key = false;  // the key was found in it
    std::size_t keyBegin = 0;  // the key's line: where it starts
    std::size_t keyEnd = 0;  // and just past its line ending
    std::size_t sectionEnd = 0;  // just past the section's last line that is not blank
    std::string_view keyName;  // the key as the file spells it
    std::string_view value;
};

ProfileLocation Locate(std::string_view bytes, std::string_view section, std::string_view key)
{
    ProfileLocation at;
    ForEachLine(bytes, [&](std::string_view line, std::size_t begin, std::size_t end) {
        std::string_view name;
        std::string_view value;
        if (HeaderName(line, name)) {
            if (at.header)
                return false;  // the end of the first matching section
            if (SameName(name, section)) {
                at.header = true;
                at.sectionEnd = end;
            }
        } else if (at.header && !IsBlankText(line)) {
            at.sectionEnd = end;
            if (!at.key && KeyLine(line, name, value) && SameName(name, key)) {
                at.key = true;
                at.keyBegin = begin;
                at.keyEnd = end;
                at.keyName = name;
                at.value = value;
            }
        }
        return true;
    });
    return at;
}

// Drops a pair of matching quotes around a value.
std::string_view Unquote(std::string_view value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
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

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// The file's bytes, empty for a file that does not exist yet; false, with
// the reason, when an existing file cannot be read or is refused.
bool ReadExisting(const std::string& file, std::string& bytes, std::string& error)
{
    return ReadOwnFile(file, kMaxIniFileBytes, bytes, error) != OwnFileRead::Refused;
}

// The profile text `bytes` with `value` stored under `key` in `section`;
// every other line stays as it was.
std::string WithValue(const std::string& bytes, std::string_view section, std::string_view key, std::string_view value)
{
    const ProfileLocation at = Locate(bytes, section, key);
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

    if (at.key) {
        out.append(bytes, 0, at.keyBegin);
        appendKeyLine(at.keyName);
        out.append(bytes, at.keyEnd);
    } else if (at.header) {
        appendUpTo(at.sectionEnd);
        appendKeyLine(key);
        out.append(bytes, at.sectionEnd);
    } else {
        appendUpTo(bytes.size());
        out.append("[").append(section).append("]").append(kLineEnd);
        appendKeyLine(key);
    }
    return out;
}

}  // namespace

bool ProfileContents::Load(const std::string& file, std::string& error)
{
    bytes_.clear();
    return ReadExisting(file, bytes_, error);
}

std::string ProfileContents::ReadString(
    std::string_view section, std::string_view key, std::string_view defaultValue) const
{
    section = TrimBlanks(section);
    key = TrimBlanks(key);
    if (section.empty() || key.empty())
        return std::string(defaultValue);
    const ProfileLocation at = Locate(bytes_, section, key);
    if (!at.key)
        return std::string(defaultValue);
    return std::string(CutAtCharacter(Unquote(at.value), kMaxProfileValueLength));
}

std::string ReadProfileString(
    const std::string& file, std::string_view section, std::string_view key, std::string_view defaultValue)
{
    ProfileContents contents;
    std::string error;
    contents.Load(file, error);
    return contents.ReadString(section, key, defaultValue);
}

bool WriteProfileString(const std::string& file, std::string_view section, std::string_view key, std::string_view value)
{
    std::string error;
    return WriteProfileStrings(file, section, {{std::string(key), std::string(value)}}, error);
}

bool WriteProfileStrings(const std::string& file, std::string_view section,
    const std::vector<std::pair<std::string, std::string>>& values, std::string& error)
{
    section = TrimBlanks(section);
    std::string bytes;
    if (!ReadExisting(file, bytes, error))
        return false;
    bool all = true;
    bool changed = false;
    for (const auto& [name, value] : values) {
        const std::string_view key = TrimBlanks(name);
        if (section.empty() || key.empty() || HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value) ||
            section.find(']') != std::string_view::npos || key.find('=') != std::string_view::npos) {
            all = false;
            error = "a name or a value that cannot be written as one line";
            continue;
        }
        bytes = WithValue(bytes, section, key, value);
        changed = true;
    }
    return (!changed || ReplaceFileBytes(file, bytes, error)) && all;
}

}  // namespace pricorne
