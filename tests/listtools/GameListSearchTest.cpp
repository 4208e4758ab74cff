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
    {"Star Wars Jedi: Fallen Order", "星際大戰 絕地：組織殞落"},
    {"Battlefield 1", "戰地風雲 1"},
    {"A Way Out", "《逃出生天》"},
    {"Assassin's Creed", "刺客教條"},
    {"Half-Life", "戰慄時空"},
    {"", ""},
    {"Plants vs. Zombies", "植物大戰殭屍"},
    {"", "It’s ‘Quoted’"},
    {"", "丼"},  // 0x81 0x53: its second byte reads as S
};

class GameListSearchTest : public ListFixture {
protected:
    GameListSearchTest() { FillNames(); }

    // A fresh list of the rows of kNames in insertion order.
    void FillNames()
    {
        ResetList();
        std::vector<std::string> english, names;
        for (const auto& row : kNames) {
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
            for (int i = 0; i < static_cast<int>(kNames.size()); ++i) {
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
};

TEST_F(GameListSearchTest, SelectsAndRaisesTheRowsWhoseNamesHoldTheText)
{
    const struct {
        const char* boxText;
        std::set<int> matched;
    } cases[] = {
        {"jedi", {0}},                      // letters in any case
        {"STARWARS", {0}},                  // without the blank
        {"Star Wars: Jedi", {0}},           // with colon and blank
        {"starwarsjedifallen", {0}},        // the colon and the blank removed
        {"《逃出生天》", {2}},               // with book-title brackets
        {"逃出生天", {2}},                   // and without
        {"halflife", {4}},                  // without the hyphen
        {"half-life", {4}},
        {"assassins", {3}},                 // without the apostrophe
        {"Assassin's", {3}},
        {"戰地", {1}},                      // traditional text finds the name directly
        {"战地", {1}},                      // simplified text through the simplified name
        {"大战", {0, 6}},
        {"绝地组织", {0}},                  // across the removed full-width colon
        {"order星際", {0}},                 // across the join of the two names
        {"1戰地", {1}},
        {"s", {0, 3, 6, 7}},                // never the second byte of 丼
        {"乻", {}},                         // 0x81 0x73: not 丼 in another case
        {"丼", {8}},
        {"‘Quoted", {7}},                   // the left quotation mark is removed
        {"It’s", {7}},                      // the right one is not
        {"Its", {}},
        {"zzz", {}},
        {" ", {0, 1, 2, 3, 4, 6, 7, 8}},    // nothing left to look for: every named row
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.boxText);
        FillNames();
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
