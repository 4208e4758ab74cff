/*
 * Keeps each value in entries_, in insertion order, and finds it through entryIndex_, a hash of a
 * combined section-and-key string to its position in entries_. sections_ lists section names in
 * the order they first gained an entry, and sectionEntryCounts_ counts entries per section. Set
 * appends without touching existing positions, but every removal shifts positions, so each
 * removing method finishes with RebuildIndex. The INI loaders split text into lines and pass each
 * to ReadIniLine, which carries the current section from one line to the next and stores values
 * through Set.
 */
#include "support/KeyedTextStore.h"

#include "support/FileBytes.h"
#include "support/TextHelpers.h"

#include <algorithm>

namespace pricorne {

// For example, ("ab", "c") becomes "2:abc" and ("a", "bc") becomes "1:abc".
std::string KeyedTextStore::IndexKey(std::string_view section, std::string_view key)
{
    // The section's length first keeps ("ab", "c") apart from ("a", "bc").
    std::string indexKey = std::to_string(section.size());
    indexKey += ':';
    indexKey += section;
    indexKey += key;
    return indexKey;
}

bool KeyedTextStore::Set(std::string_view section, std::string_view key, std::string_view value)
{
    if (IsBlankText(section) || IsBlankText(key))
        return false;
    std::string indexKey = IndexKey(section, key);
    // An existing entry is updated in place, so its position, the section's count and the section
    // list do not change.
    if (const auto found = entryIndex_.find(indexKey); found != entryIndex_.end()) {
        entries_[found->second].value = std::string(value);
        return true;
    }
    entryIndex_.emplace(std::move(indexKey), entries_.size());
    entries_.push_back({std::string(section), std::string(key), std::string(value)});
    // The count reaches 1 only on the section's first entry, and that is when the name is appended
    // to sections_.
    if (++sectionEntryCounts_[std::string(section)] == 1)
        sections_.emplace_back(section);
    return true;
}

std::string KeyedTextStore::Get(std::string_view section, std::string_view key) const
{
    if (IsBlankText(section) || IsBlankText(key))
        return {};
    const auto found = entryIndex_.find(IndexKey(section, key));
    // A miss returns empty text, so a stored empty value and a missing entry look the same.
    return found == entryIndex_.end() ? std::string() : entries_[found->second].value;
}

bool KeyedTextStore::Delete(std::string_view section)
{
    if (IsBlankText(section))
        return false;
    // Erasing shifts later entries down, so the positions in entryIndex_ are stale until
    // RebuildIndex runs.
    std::erase_if(entries_, [&](const Entry& e) { return e.section == section; });
    std::erase(sections_, section);
    RebuildIndex();
    return true;
}

bool KeyedTextStore::Delete(std::string_view section, std::string_view key)
{
    if (IsBlankText(section))
        return false;
    std::erase_if(entries_, [&](const Entry& e) { return e.section == section && e.key == key; });
    RebuildIndex();
    return true;
}

void KeyedTextStore::ClearEntries()
{
    entries_.clear();
    RebuildIndex();
}

void KeyedTextStore::RebuildIndex()
{
    // Both maps are cleared and refilled from entries_, so indexes and per-section counts match
    // the current vector order.
    entryIndex_.clear();
    sectionEntryCounts_.clear();
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        entryIndex_.emplace(IndexKey(entries_[i].section, entries_[i].key), i);
        ++sectionEntryCounts_[entries_[i].section];
    }
}

int KeyedTextStore::SectionCount() const { return static_cast<int>(sections_.size()); }

int KeyedTextStore::EntryCount() const { return static_cast<int>(entries_.size()); }

int KeyedTextStore::EntryCount(std::string_view section) const
{
    const auto found = sectionEntryCounts_.find(std::string(section));
    return found == sectionEntryCounts_.end() ? 0 : found->second;
}

int KeyedTextStore::GetSections(std::vector<std::string>& sections) const
{
    sections = sections_;
    return SectionCount();
}

int KeyedTextStore::GetKeys(std::string_view section, std::vector<std::string>& keys) const
{
    keys.clear();
    for (const Entry& e : entries_)
        if (e.section == section)
            keys.push_back(e.key);
    return static_cast<int>(keys.size());
}

void KeyedTextStore::ReadIniLine(std::string_view line, std::string& section)
{
    if (IsBlankText(line))
        return;
    line = TrimBlanks(line);
    if (line.front() == '[') {
        // "[hosts]" gives "hosts". A lone "[" gives an empty section, and Set then refuses the
        // lines that follow until the next header.
        section = line.size() >= 2 ? std::string(line.substr(1, line.size() - 2)) : std::string();
        return;
    }
    const auto equals = line.find('=');
    // Key and value are passed untrimmed. Lines before any header have an empty section, so Set
    // rejects them and they are dropped.
    if (equals != std::string_view::npos)
        Set(section, line.substr(0, equals), line.substr(equals + 1));
}

bool KeyedTextStore::LoadFile(const std::string& fileName)
{
    std::string bytes;
    std::string error;
    if (ReadOwnFile(fileName, kMaxIniFileBytes, bytes, error) != OwnFileRead::Read)
        return false;
    std::string section;
    std::string_view rest = bytes;
    while (!rest.empty()) {
        // When no LF is left, find returns npos, so the last line is read in full and the loop
        // ends.
        const auto end = rest.find('\n');
        ReadIniLine(rest.substr(0, end), section);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    return true;
}

bool KeyedTextStore::LoadText(std::string_view text)
{
    if (text.empty())
        return false;
    std::string section;
    for (const std::string& line : SplitText(text, "\r\n"))
        ReadIniLine(line, section);
    return true;
}

bool KeyedTextStore::SaveToIniFile(const std::string& fileName, const ProfileWriter& write) const
{
    if (IsBlankText(fileName) || !write)
        return false;
    for (const Entry& e : entries_)
        write(fileName, e.section, e.key, e.value);
    return true;
}

}  // namespace pricorne
