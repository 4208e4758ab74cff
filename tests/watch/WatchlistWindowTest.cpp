// The watchlist in the window, on the headless platform against the stand-in
// store: the popup item that watches a game and the window "关注列表".

#include "app/WatchlistHandlers.h"

#include "PriceWindow.h"
#include "TestFolder.h"
#include "history/PriceStore.h"
#include "platform/GameListColumns.h"
#include "support/TextEncoding.h"
#include "watch/TargetPrice.h"
#include "watch/Watchlist.h"

#include <gtest/gtest.h>

namespace pricorne {
namespace {

using testkit::PriceWindow;

// window_ is declared first because handlers_ is built from Window() and window_.Cache(), and
// member order decides construction order.
class WatchlistWindowTest : public ::testing::Test {
protected:
    HeadlessPlatform& Window() { return window_.Window(); }

    // Makes `row` the only selected row, the current one.
    void MakeCurrent(int row)
    {
        // Runs on the GUI step so the selection changes as a user's click would.
        Window().Gui().RunStep([&] { Window().List().SelectOnly(row); });
    }

    void Run(const std::function<void()>& action) { Window().Gui().RunStep(action); }

    std::vector<ShownTextQuestion> Questions() { return Window().Dialogs().TextQuestions(); }

    PriceWindow window_;
    testkit::TestFolder folder_{"pricorne-watch-window"};
    WatchlistHandlers handlers_{Window().Interfaces(), Window().Watchlist(), window_.Cache(), folder_.Path().string()};
};

TEST_F(WatchlistWindowTest, WatchingAGameAsksForATargetPrefilledWithItsCheapestFigure)
{
    // Rates of "0.5" everywhere, then a price query over the first five rows fills the cache.
    window_.SetAllRates("0.5");
    PriceQuery query(Window().Interfaces(), window_.Cache(), window_.Store().HttpsHost());
    window_.Select({0, 1, 2, 3, 4});
    ASSERT_TRUE(window_.RunQuery(query, [&] { query.StartPriceQuery(); }));
    HeadlessGameList& list = Window().List();
    // Builds the same 0.5 rate for every region here, so the cheapest figure computed below can be
    // compared with what the handler prefills.
    RateBook rates;
    for (std::size_t slot = 0; slot < kRegionCount; ++slot)
        rates.SetRate(slot, Decimal(5, -1));
    int priced = -1;
    std::optional<RegionYuan> cheapest;
    // Finds the first of the five rows whose cached record yields a cheapest region; the loop
    // stops as soon as one is found.
    for (int row = 0; row < 5 && !cheapest; ++row) {
        const PriceRecord* record = window_.Cache().Find(list.Cell(row, kOfferIdColumn));
        if (record && (cheapest = CheapestRegion(*record, rates)))
            priced = row;
    }
    ASSERT_GE(priced, 0);
    const std::string offerId = list.Cell(priced, kOfferIdColumn);

    // A wrong answer is asked again; then the game is watched.
    MakeCurrent(priced);
    // Answers are queued before the handler runs: "abc" is refused and asked again, then " 25.5 "
    // is accepted despite its surrounding spaces.
    Window().Dialogs().QueueTextAnswer("abc");
    Window().Dialogs().QueueTextAnswer(" 25.5 ");
    Run([&] { handlers_.WatchCurrentGame(); });
    const std::vector<ShownTextQuestion> questions = Questions();
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0].title, GBK("关注此游戏"));
    EXPECT_EQ(questions[0].initialText, YuanFigureText(cheapest->yuan));
    EXPECT_EQ(questions[1].initialText, "abc") << "the wrong answer stays to be mended";
    // Exactly one message box appears while the two questions are asked.
    ASSERT_EQ(Window().Dialogs().Messages().size(), 1u);

    Run([&] { handlers_.ShowWatchlist(); });
    ASSERT_TRUE(Window().Watchlist().IsShown());
    const std::vector<WatchlistRow> rows = Window().Watchlist().Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].offerId, offerId);
    EXPECT_EQ(rows[0].name, list.Cell(priced, kNameColumn));
    EXPECT_EQ(rows[0].target, "25.5");
    // No check has run yet, so there is no cheapest region and the time column shows the unchecked
    // text.
    EXPECT_EQ(rows[0].cheapestRegion, "") << "not checked yet";
    EXPECT_EQ(rows[0].lastChecked, GBK("未检查"));

    // A separate read-only connection to the same folder shows that the entry was stored with the
    // row's offer path.
    PriceStore store;
    std::string error;
    ASSERT_TRUE(store.Open(folder_.Path().string(), PriceStore::Access::ReadOnly, error)) << error;
    std::vector<WatchedGame> games;
    ASSERT_TRUE(Watchlist(store).List(games, error)) << error;
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].storePath, list.Cell(priced, kOfferPathColumn)) << "the notification opens its page";
}

TEST_F(WatchlistWindowTest, TheWindowRemovesChangesAndShowsTheWatchedGames)
{
    HeadlessGameList& list = Window().List();
    // A game without prices: nothing to prefill.
    for (int row : {7, 3}) {
        MakeCurrent(row);
        Window().Dialogs().QueueTextAnswer("10");
        Run([&] { handlers_.WatchCurrentGame(); });
    }
    EXPECT_EQ(Questions().at(0).initialText, "");
    // Cancelled: nothing watched.
    MakeCurrent(9);
    // A cancelled question must leave row 9 unwatched, which the row count of 2 below confirms.
    Window().Dialogs().QueueTextCancel();
    Run([&] { handlers_.WatchCurrentGame(); });

    Run([&] { handlers_.ShowWatchlist(); });
    HeadlessWatchlistWindow& watchlist = Window().Watchlist();
    ASSERT_EQ(watchlist.Rows().size(), 2u);
    const std::string first = list.Cell(3, kOfferIdColumn);
    const std::string second = list.Cell(7, kOfferIdColumn);
    // As the test uses them: button 0 removes a game, button 1 changes its target, and button 2
    // selects its row in the game list.
    const std::vector<std::string>& buttons = WatchlistWindow::Buttons();

    // The answer is queued first because pressing the change button asks at once.
    Window().Dialogs().QueueTextAnswer("12.34");
    ASSERT_TRUE(watchlist.Press(buttons[1], second));
    EXPECT_EQ(Questions().back().initialText, "10") << "the current target to change";
    for (const WatchlistRow& row : watchlist.Rows())
        EXPECT_EQ(row.target, row.offerId == second ? "12.34" : "10");

    // Row 0 is made current first, so the move to row 7 proves the button selected the game.
    MakeCurrent(0);
    ASSERT_TRUE(watchlist.Press(buttons[2], second));
    EXPECT_EQ(list.SelectedRows(), (std::vector<int>{7}));
    EXPECT_EQ(list.CurrentRow(), 7);

    ASSERT_TRUE(watchlist.Press(buttons[0], first));
    ASSERT_EQ(watchlist.Rows().size(), 1u);
    EXPECT_EQ(watchlist.Rows()[0].offerId, second);
    // Press reports false when the id is no longer a row of the window.
    EXPECT_FALSE(watchlist.Press(buttons[0], first)) << "no longer listed";
}

}  // namespace
}  // namespace pricorne
