/*
 * Tests KeyedTextStore, an ordered store of text values under section and key names, with loading
 * from INI text or files and saving through a caller's writer. The helpers Sections and Keys seed
 * their output with a "stale" entry, to check that GetSections and GetKeys replace the vector's
 * contents and return its size. The cases cover the refusal of blank names, exact comparison of
 * names, order across replacements and deletions, section names outliving their entries, and
 * independent copies. They also cover the INI reading rules shared by LoadText and LoadFile, the
 * kinds of file LoadFile refuses, and the order in which SaveToIniFile hands entries to the
 * writer.
 */
#include "support/KeyedTextStore.h"

#include "TestFolder.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

namespace pricorne {
namespace {

using Strings = std::vector<std::string>;

Strings Sections(const KeyedTextStore& store)
{
    // The stale entry must be gone, or the count would not match the size.
    Strings sections{"stale"};
    const int count = store.GetSections(sections);
    EXPECT_EQ(count, static_cast<int>(sections.size()));
    return sections;
}

Strings Keys(const KeyedTextStore& store, std::string_view section)
{
    Strings keys{"stale"};
    const int count = store.GetKeys(section, keys);
    EXPECT_EQ(count, static_cast<int>(keys.size()));
    return keys;
}

TEST(KeyedTextStore, BlankSectionOrKeyIsRefused)
{
    // A name made only of blanks, tabs, CR or LF counts as blank. Set and Delete refuse it and
    // leave the one stored entry untouched.
    const std::pair<std::string, std::string> blanks[] = {
        {"", "k"}, {" ", "k"}, {"\t \r\n", "k"}, {"s", ""}, {"s", "  "}, {"", ""}};
    KeyedTextStore store;
    store.Set("s", "k", "kept");
    for (const auto& [section, key] : blanks) {
        EXPECT_FALSE(store.Set(section, key, "v")) << "[" << section << "] " << key;
        EXPECT_EQ(store.Get(section, key), "") << "[" << section << "] " << key;
    }
    EXPECT_FALSE(store.Delete(" "));
    EXPECT_FALSE(store.Delete("", "k"));
    EXPECT_EQ(store.EntryCount(), 1);
    EXPECT_EQ(store.SectionCount(), 1);
    EXPECT_EQ(store.Get("s", "k"), "kept");
}

TEST(KeyedTextStore, SetReplacesOrAppends)
{
    KeyedTextStore store;
    EXPECT_TRUE(store.Set("host", "sid", "1"));
    EXPECT_TRUE(store.Set("host", "lang", "zh"));
    // Replacing "sid" keeps its place, so keys list as sid then lang and sections in order of
    // first use.
    EXPECT_TRUE(store.Set("host", "sid", "2"));
    EXPECT_TRUE(store.Set("other", "sid", "3"));
    EXPECT_EQ(store.Get("host", "sid"), "2");
    EXPECT_EQ(store.Get("other", "sid"), "3");
    EXPECT_EQ(store.EntryCount(), 3);
    EXPECT_EQ(store.EntryCount("host"), 2);
    EXPECT_EQ(store.EntryCount("missing"), 0);
    EXPECT_EQ(Sections(store), (Strings{"host", "other"}));
    EXPECT_EQ(Keys(store, "host"), (Strings{"sid", "lang"}));
    EXPECT_EQ(Keys(store, "missing"), Strings{});
}

// There is no trimming and no case folding. "ab"/"c" and "a"/"bc" stay apart, so the section and
// key are not matched as one joined string.
TEST(KeyedTextStore, NamesCompareExactly)
{
    KeyedTextStore store;
    store.Set("s", "Key", "upper");
    store.Set("s", "key", "lower");
    store.Set("s", " key", "blank");
    store.Set("ab", "c", "1");
    store.Set("a", "bc", "2");
    EXPECT_EQ(store.EntryCount(), 5);
    EXPECT_EQ(store.Get("s", "Key"), "upper");
    EXPECT_EQ(store.Get("s", "key"), "lower");
    EXPECT_EQ(store.Get("s", " key"), "blank");
    EXPECT_EQ(store.Get("S", "key"), "");
    EXPECT_EQ(store.Get("ab", "c"), "1");
    EXPECT_EQ(store.Get("a", "bc"), "2");
    EXPECT_EQ(store.Get("a", "b"), "");
}

TEST(KeyedTextStore, DeleteKeyKeepsOrderAndSectionName)
{
    KeyedTextStore store;
    for (const char* key : {"k1", "k2", "k3"})
        store.Set("a", key, key);
    store.Set("b", "k2", "other");
    EXPECT_TRUE(store.Delete("a", "k2"));
    EXPECT_EQ(Keys(store, "a"), (Strings{"k1", "k3"}));
    EXPECT_EQ(store.Get("a", "k2"), "");
    EXPECT_EQ(store.Get("b", "k2"), "other");
    // Entries after the removed one are still found and replaced in place.
    store.Set("a", "k3", "new");
    EXPECT_EQ(store.Get("a", "k3"), "new");
    EXPECT_EQ(store.EntryCount("a"), 2);

    // A section emptied key by key keeps its name; the next Set into it
    // appends the name once more, and deleting the section removes both.
    store.Delete("a", "k1");
    store.Delete("a", "k3");
    EXPECT_EQ(Sections(store), (Strings{"a", "b"}));
    store.Set("a", "k4", "v");
    EXPECT_EQ(Sections(store), (Strings{"a", "b", "a"}));
    EXPECT_TRUE(store.Delete("a"));
    EXPECT_EQ(Sections(store), Strings{"b"});
    EXPECT_EQ(store.EntryCount(), 1);
    // Deleting a section that was never there still succeeds, unlike a blank name.
    EXPECT_TRUE(store.Delete("never-there"));
    EXPECT_EQ(store.SectionCount(), 1);
}

TEST(KeyedTextStore, ClearEntriesKeepsSectionNames)
{
    KeyedTextStore store;
    store.Set("a", "k", "1");
    store.Set("b", "k", "2");
    // Entries go but both section names stay, so SectionCount is still 2.
    store.ClearEntries();
    EXPECT_EQ(store.EntryCount(), 0);
    EXPECT_EQ(store.EntryCount("a"), 0);
    EXPECT_EQ(store.SectionCount(), 2);
    EXPECT_EQ(store.Get("a", "k"), "");
    EXPECT_EQ(Keys(store, "a"), Strings{});
}

TEST(KeyedTextStore, CopiesAreIndependent)
{
    KeyedTextStore store;
    store.Set("a", "k", "1");
    // The copy keeps its own entries when the source later changes.
    KeyedTextStore copy = store;
    store.Set("a", "k", "2");
    store.Delete("a");
    EXPECT_EQ(copy.Get("a", "k"), "1");
    EXPECT_EQ(copy.SectionCount(), 1);
}

// The INI reading rules, the same for text and for files (the file gets LF
// line ends, the text CR LF).
const char* const kIniLines[] = {
    "dropped=before any section",
    "[s]",
    "key = value",
    "k2=v2",
    "",
    "   \t ",
    "no equals sign here",
    "  eq=a=b  ",
    "=no key",
    "[ t ]",
    "k=in t",
    "[",
    "lost=empty section",
    "[s]",
    "k2=replaced",
};

// Lines before the first section, blank lines, lines without "=", an empty key and the lines of an
// empty "[" section are dropped. A line splits at its first "=", with the outer blanks of the line
// trimmed. A section name keeps its inner blanks, and a repeated "[s]" continues s, replacing k2.
// That leaves four entries: "key ", k2 and eq in s, and k in " t ".
void ExpectIniRulesApplied(const KeyedTextStore& store)
{
    const std::tuple<const char*, const char*, const char*> expected[] = {
        {"s", "key ", " value"},  // blanks around "=" stay with key and value
        {"s", "k2", "replaced"},
        {"s", "eq", "a=b"},
        {" t ", "k", "in t"},
        {"s", "key", ""},
        {"s", "dropped", ""},
        {"", "lost", ""},
    };
    for (const auto& [section, key, value] : expected)
        EXPECT_EQ(store.Get(section, key), value) << "[" << section << "] " << key;
    EXPECT_EQ(store.EntryCount(), 4);
    EXPECT_EQ(Sections(store), (Strings{"s", " t "}));
    EXPECT_EQ(Keys(store, "s"), (Strings{"key ", "k2", "eq"}));
}

TEST(KeyedTextStore, LoadTextReadsIniLines)
{
    std::string text;
    for (const char* line : kIniLines)
        text.append(line).append("\r\n");
    KeyedTextStore store;
    EXPECT_TRUE(store.LoadText(text));
    ExpectIniRulesApplied(store);
    // Only empty text fails; a lone line break loads and adds nothing.
    EXPECT_FALSE(KeyedTextStore().LoadText(""));
    KeyedTextStore blank;
    EXPECT_TRUE(blank.LoadText("\r\n"));
    EXPECT_EQ(blank.EntryCount(), 0);
}

class KeyedTextStoreFile : public ::testing::Test {
protected:
    // Written in binary mode, so the line ends stay as given.
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = (folder_ / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    testkit::TestFolder folderGuard_{"pricorne-store"};
    // Members are initialized in declaration order, so this reference binds only because
    // folderGuard_ is declared first.
    const std::filesystem::path& folder_ = folderGuard_.Path();
};

TEST_F(KeyedTextStoreFile, LoadFileReadsIniLines)
{
    std::string bytes;
    for (const char* line : kIniLines)
        bytes.append(line).append("\n");
    // The last line, with no break after it, must still be read.
    bytes.pop_back();  // no line break after the last line
    KeyedTextStore store;
    EXPECT_TRUE(store.LoadFile(Write("cookies.ini", bytes)));
    ExpectIniRulesApplied(store);
}

TEST_F(KeyedTextStoreFile, LoadFileFailsOnlyWhenUnreadable)
{
    KeyedTextStore store;
    EXPECT_FALSE(store.LoadFile((folder_ / "missing.ini").string()));
    // A directory fails as a missing file does, while an empty regular file loads with no entries.
    EXPECT_FALSE(store.LoadFile(folder_.string()));
    EXPECT_TRUE(store.LoadFile(Write("empty.ini", "")));
    EXPECT_EQ(store.EntryCount(), 0);
}

TEST_F(KeyedTextStoreFile, LoadFileReadsNothingButSmallRegularFiles)
{
    const std::string lines = "[host]\nsid=1\n";
    // Even a link to a valid INI file is refused, as are a link to a device, a FIFO and a file
    // larger than kMaxIniFileBytes, and none of them leaves entries behind.
    std::filesystem::create_symlink(Write("real.ini", lines), folder_ / "link.ini");
    std::filesystem::create_symlink("/dev/zero", folder_ / "zero.ini");
    ASSERT_EQ(::mkfifo((folder_ / "fifo.ini").c_str(), 0600), 0);
    // The semicolons alone fill kMaxIniFileBytes, so the lines before them push the file past the
    // limit.
    Write("large.ini", lines + std::string(kMaxIniFileBytes, ';'));
    for (const char* name : {"link.ini", "zero.ini", "fifo.ini", "large.ini"}) {
        KeyedTextStore store;
        EXPECT_FALSE(store.LoadFile((folder_ / name).string())) << name;
        EXPECT_EQ(store.EntryCount(), 0) << name;
    }
}

TEST(KeyedTextStore, SaveWritesEveryEntryInOrder)
{
    KeyedTextStore store;
    store.Set("b", "k1", "1");
    store.Set("a", "k2", "2");
    store.Set("b", "k3", "3");
    std::vector<std::tuple<std::string, std::string, std::string, std::string>> written;
    const auto record = [&](const std::string& file, std::string_view section, std::string_view key,
                            std::string_view value) {
        written.emplace_back(file, section, key, value);
        return true;
    };
    // A blank file name is refused before the writer is called at all.
    EXPECT_FALSE(store.SaveToIniFile(" ", record));
    EXPECT_TRUE(written.empty());
    EXPECT_TRUE(store.SaveToIniFile("cookies.ini", record));
    // Entries come in insertion order across sections (b, a, b) rather than grouped by section,
    // each with the file name passed to SaveToIniFile.
    const decltype(written) expected = {
        {"cookies.ini", "b", "k1", "1"}, {"cookies.ini", "a", "k2", "2"}, {"cookies.ini", "b", "k3", "3"}};
    EXPECT_EQ(written, expected);
}

}  // namespace
}  // namespace pricorne
