// Speed of the game list's four sorts and the search over 20,000 rows of a
// generated catalogue on the headless list, beside the cost of reading one
// column of the list (BM_ReadNameColumn), which every sort and search pays.
// Each iteration starts from the same shuffled order, restored untimed.
// Run with --benchmark_repetitions=N to see medians.

#include "listtools/GameListSearch.h"
#include "listtools/GameListSorts.h"

#include "Catalogue.h"
#include "OfferTexts.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/ControlNames.h"
#include "platform/FormLayout.h"
#include "platform/GameListColumns.h"
#include "platform/headless/HeadlessForm.h"
#include "platform/headless/HeadlessGameList.h"
#include "platform/headless/HeadlessGuiThread.h"
#include "support/TextEncoding.h"

namespace pricorne {
namespace {

constexpr int kRows = 20000;

// The type cell of an offer: a type word chosen by its key, then its flags.
std::string TypeCell(const devstore::CatalogueOffer& offer)
{
    static const char* const kWords[] = {"本体", "DLC", "同捆包", "内购", "订阅", "试玩"};
    std::string flags;
    if (offer.subscriberDiscount)
        flags += 'D';
    if (offer.giftable)
        flags += 'G';
    if (offer.onSale)
        flags += 'S';
    const std::string word = Utf8ToAnsi(kWords[offer.key % std::size(kWords)]);
    return flags.empty() ? word : word + "(" + flags + ")";
}

// The GUI thread, a window with the search box and a list of kRows rows
// filled from a generated catalogue, built once on the benchmark thread.
struct Bench {
    HeadlessGuiThread gui;
    HeadlessForm window{gui, WindowLayout()};
    HeadlessGameList list{gui, FormLayout{}};
    std::vector<std::int64_t> shuffle;

    Bench()
    {
        const devstore::Catalogue catalogue(1, kRows);
        for (const devstore::CatalogueOffer& offer : catalogue.Offers()) {
            const int row = list.InsertRow(offer.offerId + "#" + std::to_string(offer.index));
            list.SetCell(row, kTypeColumn, TypeCell(offer));
            list.SetCell(row, kEnglishNameColumn, offer.itemName);
            list.SetCell(row, kNameColumn, Utf8ToAnsi(devstore::DisplayNameFor(offer, true)));
            list.SetCell(row, kReleaseDateColumn, offer.releaseDate.substr(0, offer.releaseDate.find('T')));
        }
        std::mt19937_64 random(7);
        for (int i = 0; i < list.RowCount(); ++i)
            shuffle.push_back(static_cast<std::int64_t>(random()));
    }

    void Shuffle() { list.SortRowsByKey(shuffle, false); }

    static FormLayout WindowLayout()
    {
        ControlLayout searchBox;
        searchBox.name = mainwindow::kSearchBox;
        searchBox.kind = ControlKind::Edit;
        FormLayout layout;
        layout.controls = {searchBox};
        return layout;
    }
};

Bench& TheBench()
{
    static Bench bench;
    return bench;
}

template <void (*Sort)(GameList&)> void BM_Sort(benchmark::State& state)
{
    Bench& bench = TheBench();
    for (auto _ : state) {
        state.PauseTiming();
        bench.Shuffle();
        state.ResumeTiming();
        Sort(bench.list);
    }
    state.counters["rows"] = bench.list.RowCount();
}

void BM_Search(benchmark::State& state, const char* utf8Text)
{
    Bench& bench = TheBench();
    bench.window.SetText(mainwindow::kSearchBox, Utf8ToAnsi(utf8Text));
    for (auto _ : state) {
        state.PauseTiming();
        bench.Shuffle();
        state.ResumeTiming();
        OnSearchKey(bench.gui, bench.window, bench.list, 13);
    }
    state.counters["matched"] = static_cast<double>(bench.list.SelectedRows().size());
}

void BM_ReadNameColumn(benchmark::State& state)
{
    Bench& bench = TheBench();
    for (auto _ : state)
        benchmark::DoNotOptimize(bench.list.ColumnTexts(kNameColumn));
}

BENCHMARK(BM_ReadNameColumn)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Sort, SortByReleaseDate)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Sort, SortBySaleType)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Sort, SortByName)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Sort, SortByDiscount)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, latin_word, "edition")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, simplified_chinese, "战地")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, latin_and_pinyin_zzzz, "zzzz")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, full_pinyin, "zhandi")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, pinyin_initials, "zdfy")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, pinyin_with_blank, "zhan di")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pricorne

BENCHMARK_MAIN();
