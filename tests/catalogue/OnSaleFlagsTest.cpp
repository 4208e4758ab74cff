/*
 * Checks OnSaleFlags. WithOnSaleFlag sets or clears the S letter in a type cell's trailing flag
 * group. Refresh applies WithOnSaleFlag to every row of a GameList against an OnSalePathIndex
 * built from \r\n-ended path lines, and returns how many type cells it rewrote.
 */
#include "catalogue/OnSaleFlags.h"

#include "CatalogueHarness.h"
#include "catalogue/OnSalePathIndex.h"
#include "platform/GameListColumns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pricorne {
namespace {

TEST(OnSaleFlags, TheSFlagIsSetOrClearedAndTheOthersStay)
{
    struct Case {
        std::string typeText;
        bool onSale;
        std::string expected;
    };
    // S is added last to an existing D/G group (DLC(DG) gives DLC(DGS)). Clearing the only flag
    // drops the parentheses. A group that is empty or holds another letter is left alone, and (S)
    // is appended after it.
    const std::vector<Case> cases = {
        {"DLC", true, "DLC(S)"},
        {"DLC", false, "DLC"},
        {"DLC(S)", false, "DLC"},
        {"DLC(S)", true, "DLC(S)"},
        {"DLC(DG)", true, "DLC(DGS)"},
        {"DLC(DGS)", false, "DLC(DG)"},
        {"DLC(GS)", true, "DLC(GS)"},
        {"", true, "(S)"},
        {"(S)", false, ""},
        {"(D)", true, "(DS)"},
        {"DLC()", true, "DLC()(S)"},
        {"DLC(X)", true, "DLC(X)(S)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OnSaleFlags::WithOnSaleFlag(c.typeText, c.onSale), c.expected) << c.typeText << " " << c.onSale;
}

// The rows keep their order, the current row and the selection; only the
// type cells whose flag changes are rewritten.
TEST(OnSaleFlags, RefreshRewritesTheFlagsInPlace)
{
    testkit::CatalogueHarness harness;
    GameList& list = harness.Headless().List();
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"DLC(GS)", "/a/kept-on-sale"}, {"DLC(S)", "/b/no-longer"}, {"DLC(D)", "/c/now-on-sale"}, {"DLC", "/d/never"}};
    for (const auto& [type, path] : rows) {
        const int row = list.InsertRow("id" + path);
        list.SetCell(row, kTypeColumn, type);
        list.SetCell(row, kOfferPathColumn, path);
    }
    // The current row and the selection are set before the refresh, and the assertions below
    // require both to be in place.
    list.SetCurrentRow(2);
    list.SelectRow(3);
    const std::vector<std::string> ids = list.ColumnTexts(0);
    const int current = list.CurrentRow();
    const std::vector<int> selected = list.SelectedRows();
    ASSERT_GE(current, 0);
    ASSERT_GE(selected.size(), 2u);

    // Two cells change: /b/no-longer loses its S and /c/now-on-sale gains one, while /a already
    // had S and /d never needs it.
    EXPECT_EQ(OnSaleFlags::Refresh(list, OnSalePathIndex("/a/kept-on-sale\r\n/c/now-on-sale\r\n")), 2);
    EXPECT_EQ(list.ColumnTexts(kTypeColumn), (std::vector<std::string>{"DLC(GS)", "DLC", "DLC(DS)", "DLC"}));
    EXPECT_EQ(list.ColumnTexts(0), ids);
    EXPECT_EQ(list.CurrentRow(), current);
    EXPECT_EQ(list.SelectedRows(), selected);
    // Refreshing again with the same paths changes nothing, so it returns 0.
    EXPECT_EQ(OnSaleFlags::Refresh(list, OnSalePathIndex("/a/kept-on-sale\r\n/c/now-on-sale\r\n")), 0);
}

}  // namespace
}  // namespace pricorne
