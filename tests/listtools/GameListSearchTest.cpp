#include "listtools/GameListSearch.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ListFixture.h"
#include "platform/ControlNames.h"
#include "platform/GameListColumns.h"
#include "platform/WindowEvents.h"
#include "support/TextEncoding.h"

namespace pricorne {
namespace {

// English and display names in UTF-8, in insertion order.
const std::vector<std::vector<const char*>> kNames = {
    {"Star Wars Jedi: Fallen Order", "星際大戰 絕地：組織殞落"}, {"Battlefield 1", "戰地風雲 1"},
    {"A Way Out", "《逃出生天》"}, {"Assassin's Creed", "刺客教條"}, {"Half-Life", "戰慄時空"}, {"", ""},
    {"Plants vs. Zombies", "植物大戰殭屍"}, {"", "It’s ‘Quoted’"}, {"", "丼"},  // 0x81 0x53: its second byte reads as S
};

// Names for the pinyin search, simplified and traditional, with polyphonic
// characters (重 zhong/chong, 地 de/di, 长 zhang/chang) and u with diaeresis (女).
const std::vector<std::vector<const char*>> kPinyinNames = {
    {"Battlefield 1", "战地风云 1"},
    {"", "戰地風雲 5"},
    {"Counter-Strike: Global Offensive", "CS:GO 反恐精英"},
    {"FIFA 23", "FIFA 足球世界"},
    {"Return to Castle Wolfenstein", "重返德军总部"},
    {"Persona 5", "女神异闻录5"},
    {"", "長安夜話"},
    {"Stardew Valley", "星露谷物语"},
};

class GameListSearchTest : public ListFixture {
protected:
    GameListSearchTest() { FillNames(); }

    // A fresh list of the rows of `table` in insertion order.
    void FillNames(const std::vector<std::vector<const char*>>& table = kNames)
    {
        ResetList();
        table_ = &table;
        std::vector<std::string> english, names;
        for (const auto& row : table) {
            english.push_back(Utf8ToAnsi(row[0]));
            names.push_back(Utf8ToAnsi(row[1]));
        }
        FillColumn(kEnglishNameColumn, english);
        FillColumn(kNameColumn, names);
    }

    void Search(const std::string& boxText)
    {
        window().SetText(mainwindow::kSearchBox, boxText);
        OnSearchKey(gui(), window(), list(), kEnterKey);
    }

    // The matched rows (by insertion number) stand first and are the only
    // ones selected and marked "1"; the others follow marked "999"; both
    // groups keep their order; the list is scrolled to the top.
    void ExpectMatches(const std::set<int>& matched)
    {
        std::vector<std::string> expectedIds, expectedMarkers;
        for (int pass = 0; pass < 2; ++pass) {
            for (int i = 0; i < static_cast<int>(table_->size()); ++i) {
                if (matched.count(i) == (pass == 0 ? 1u : 0u)) {
                    expectedIds.push_back(RowId(i));
                    expectedMarkers.push_back(pass == 0 ? "1" : "999");
                }
            }
        }
        std::vector<int> expectedSelection;
        for (int row = 0; row < static_cast<int>(matched.size()); ++row)
            expectedSelection.push_back(row);
        EXPECT_EQ(list().ColumnTexts(0), expectedIds);
        EXPECT_EQ(list().ColumnTexts(kMarkerColumn), expectedMarkers);
        EXPECT_EQ(list().SelectedRows(), expectedSelection);
        EXPECT_EQ(list().LastRowMadeVisible(), 0);
    }

private:
    const std::vector<std::vector<const char*>>* table_ = &kNames;
};

TEST_F(GameListSearchTest, SelectsAndRaisesTheRowsWhoseNamesHoldTheText)
{
    const struct {
        const char* boxText;
        std::set<int> matched;
    } cases[] = {
        {"jedi", {0}},  // letters in any case
        {"STARWARS", {0}},  // without the blank
        {"Star Wars: Jedi", {0}},  // with colon and blank
        {"starwarsjedifallen", {0}},  // the colon and the blank removed
        {"《逃出生天》", {2}},  // with book-title brackets
        {"逃出生天", {2}},  // and without
        {"halflife", {4}},  // without the hyphen
        {"half-life", {4}}, {"assassins", {3}},  // without the apostrophe
        {"Assassin's", {3}}, {"戰地", {1}},  // traditional text finds the name directly
        {"战地", {1}},  // simplified text through the simplified name
        {"大战", {0, 6}}, {"绝地组织", {0}},  // across the removed full-width colon
        {"order星際", {0}},  // across the join of the two names
        {"1戰地", {1}}, {"s", {0, 3, 6, 7}},  // never the second byte of 丼
        {"乻", {}},  // 0x81 0x73: not 丼 in another case
        {"丼", {8}}, {"‘Quoted", {7}},  // the left quotation mark is removed
        {"It’s", {7}},  // the right one is not
        {"Its", {}}, {"zzz", {}}, {" ", {0, 1, 2, 3, 4, 6, 7, 8}},  // nothing left to look for: every named row
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.boxText);
        FillNames();
        Search(Utf8ToAnsi(c.boxText));
        ExpectMatches(c.matched);
    }
}

TEST_F(GameListSearchTest, FindsNamesByTheirPinyinAndItsInitials)
{
    const struct {
        const char* boxText;
        std::set<int> matched;
    } cases[] = {
        {"zhandi", {0, 1}},  // full pinyin, simplified and traditional
        {"zdfy", {0, 1}},  // initials
        {"zhan di", {0, 1}},  // blanks ignored
        {"ZhanDi", {0, 1}},  // letters in any case
        {"ZDFY", {0, 1}}, {"zhdfy", {0, 1}},  // zh as an initial
        {"zhandifengyun", {0, 1}}, {"zhandfy", {0, 1}},  // whole syllables and initials mixed
        {"zhandife", {0, 1}},  // the last syllable still being typed
        {"difengyun5", {1}},  // from the middle, on into a digit
        {"feng", {0, 1}},  // one character by a whole reading
        {"zhongfan", {4}},  // 重 by its first reading
        {"chongfan", {4}},  // and by its other one
        {"cfdjzb", {4}}, {"zfdjzb", {4}}, {"changan", {6}},  // 長 traditional and polyphonic
        {"zhangan", {6}}, {"nvshen", {5}},  // u with diaeresis typed as v
        {"nushen", {5}},  // or as u
        {"nsywl5", {5}}, {"csgo fkjy", {2}},  // Latin letters and pinyin
        {"cs go fan kong", {2}}, {"gofk", {2}}, {"fifa zuqiu", {3}}, {"fifazq", {3}},
        {"fifa 足球", {3}},  // Latin letters and Chinese
        {"足qiu", {3}},  // a Chinese character and pinyin
        {"1zd", {0}},  // across the join of the two names
        {"xinglu", {7}}, {"zhadi", {}},  // no syllable is cut short inside the chain
        {"zhandii", {}}, {"zdyf", {}},  // characters in their order only
        {"ofk", {}},  // never from inside a Latin word
        {"sgofk", {}}, {"z", {}},  // one letter alone is no reading
        {"zha", {}},  // nor one character's unfinished syllable
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.boxText);
        FillNames(kPinyinNames);
        Search(Utf8ToAnsi(c.boxText));
        ExpectMatches(c.matched);
    }
}

TEST_F(GameListSearchTest, AnEmptyBoxOrItsHintDeselectsEverything)
{
    for (const std::string& boxText : {std::string(), SearchBoxHint()}) {
        list().SelectRow(2);
        list().SelectRow(5);
        Search(boxText);
        ExpectMatches({});
    }
}

TEST_F(GameListSearchTest, EachSearchReplacesTheLastSelection)
{
    list().SelectRow(3);
    Search("battlefield");
    ExpectMatches({1});
    Search("jedi");
    EXPECT_EQ(list().SelectedRows(), std::vector<int>{0});
    EXPECT_EQ(list().Cell(0, 0), RowId(0));
    EXPECT_EQ(list().Cell(list().FindRowByColumn0(RowId(1)), kMarkerColumn), "999");
}

TEST_F(GameListSearchTest, OtherKeysDoNothing)
{
    window().SetText(mainwindow::kSearchBox, "jedi");
    list().SelectRow(4);
    for (int key : {0, 10, 27, 74, 14})
        OnSearchKey(gui(), window(), list(), key);
    EXPECT_EQ(list().SelectedRows(), std::vector<int>{4});
    EXPECT_EQ(list().Cell(0, 0), RowId(0));
    EXPECT_EQ(list().Cell(0, kMarkerColumn), "");
    EXPECT_EQ(list().LastRowMadeVisible(), -1);
}

}  // namespace
}  // namespace pricorne
