#pragma once
// An in-memory table of text values addressed by section and key, in the
// manner of an INI file. The HTTP cookie jar keeps its cookies here (section:
// host, key: cookie name). Names compare byte for byte, letter case
// significant, without trimming.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pricorne {

class KeyedTextStore {
public:
    // Writes one value into an INI file: (file, section, key, value) -> success.
    // The platform's profile writer (WriteProfileString) has this shape.
    using ProfileWriter = std::function<bool(const std::string&, std::string_view, std::string_view, std::string_view)>;

    // Stores a value. False, changing nothing, when the section or the key is
    // empty or only blanks. An existing entry keeps its place and gets the new
    // value; a new entry goes last, and a section without entries gets its
    // name appended to the section names.
    bool Set(std::string_view section, std::string_view key, std::string_view value);

    // The value of the entry, or empty text when there is none or when the
    // section or the key is empty or only blanks.
    std::string Get(std::string_view section, std::string_view key) const;

    // Removes every entry of the section, then every occurrence of its name.
    // False when the section is empty or only blanks.
    bool Delete(std::string_view section);
    // Removes the entry of this section and key; the section name stays.
    // False when the section is empty or only blanks.
    bool Delete(std::string_view section, std::string_view key);

    // Removes every entry; the section names stay.
    void ClearEntries();

    int SectionCount() const;
    int EntryCount() const;
    int EntryCount(std::string_view section) const;

    // Replace the list's contents with the section names (in the order they
    // were added) or with the keys of one section (in entry order); return
    // how many there are.
    int GetSections(std::vector<std::string>& sections) const;
    int GetKeys(std::string_view section, std::vector<std::string>& keys) const;

    // Read INI lines ("[section]" headers and key=value lines) into the store.
    // LoadFile is false when the file cannot be read or is not one to read
    // (see ReadOwnFile; at most kMaxIniFileBytes); LoadText is false for
    // empty text. Lines are split at LF (LoadFile) or CR LF (LoadText).
    bool LoadFile(const std::string& fileName);
    bool LoadText(std::string_view text);

    // Writes every entry, in entry order, through `write`, merging them into
    // whatever the file already holds. False when the file name is empty or
    // only blanks.
    bool SaveToIniFile(const std::string& fileName, const ProfileWriter& write) const;

private:
    struct Entry {
        std::string section;
        std::string key;
        std::string value;
    };

    static std::string IndexKey(std::string_view section, std::string_view key);
    // Reads one INI line; `section` is the current section, which a header changes.
    void ReadIniLine(std::string_view line, std::string& section);
    void RebuildIndex();

    std::vector<Entry> entries_;
    std::vector<std::string> sections_;
    // Position of each (section, key) entry in entries_, and entries per section.
    std::unordered_map<std::string, std::size_t> entryIndex_;
    std::unordered_map<std::string, int> sectionEntryCounts_;
};

}  // namespace pricorne
