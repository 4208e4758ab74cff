// Speed of the offer parser on a generated catalogue of 20,000 offers, beside
// references measured in the same run. BM_CatalogueRatios reports:
//   offers_vs_json_parse      ParseOffers (parse included) / JsonDocument::ParseText
//   offers_vs_parse_plus_list ParseOffers / (ParseText + the same list
//                             operations written straight into the list)
//   worker_vs_gui_thread      ParseOffers on a worker, every row through the
//                             GUI thread's Invoke / ParseOffers on the GUI thread
// BM_OnSaleMatch reports findtext_vs_index: the on-sale test of every offer
// path by FindText on the joined list / by the on-sale path index (index
// building included).

#include "catalogue/CatalogueState.h"
#include "catalogue/OfferParser.h"
#include "catalogue/OnSalePathIndex.h"
#include "platform/headless/HeadlessPlatform.h"
#include "support/JsonDocument.h"
#include "support/TextHelpers.h"

#include "Catalogue.h"
#include "CatalogueGenerator.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace pricorne;
using Clock = std::chrono::steady_clock;

constexpr int kOffers = 20000;
constexpr std::uint32_t kSeed = 1;

const std::string& CatalogueText()
{
    static const std::string text = [] {
        devstore::CatalogueOptions options;
        options.seed = kSeed;
        options.offers = kOffers;
        return devstore::GenerateCatalogueJson(options);
    }();
    return text;
}

// The on-sale list the scan would collect from a store serving that catalogue.
const std::string& OnSalePaths()
{
    static const std::string paths = [] {
        const devstore::Catalogue catalogue(kSeed, kOffers);
        std::string joined;
        for (const devstore::OnSaleProduct& product : catalogue.OnSaleProducts())
            joined.append(product.hasPath ? product.path : std::string()).append("\r\n");
        return joined;
    }();
    return paths;
}

// Every offer's path, as the parser tests them.
const std::vector<std::string>& OfferPaths()
{
    static const std::vector<std::string> paths = [] {
        const devstore::Catalogue catalogue(kSeed, kOffers);
        std::vector<std::string> all;
        for (const devstore::CatalogueOffer& offer : catalogue.Offers())
            all.push_back(offer.offerPath);
        return all;
    }();
    return paths;
}

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

// A headless platform with an empty list, and the catalogue state to fill it from.
struct Run {
    Run() : platform(layout, layout) { state.OnSalePaths = OnSalePaths(); }

    FormLayout layout;
    HeadlessPlatform platform;
    CatalogueState state;
    CatalogueHooks hooks;
};

double JsonParseSeconds()
{
    JsonDocument document;
    const auto start = Clock::now();
    benchmark::DoNotOptimize(document.ParseText(CatalogueText()));
    return Seconds(Clock::now() - start);
}

// ParseOffers run on the GUI thread itself; returns the rows listed.
int ParseOnGuiThread(Run& run)
{
    run.state.CatalogueText = CatalogueText();
    OfferParser(run.platform.Interfaces(), run.state, run.hooks).ParseOffers();
    return run.platform.List().RowCount();
}

// ParseOffers run on a worker while the GUI thread runs its loop.
int ParseOnWorker(Run& run)
{
    run.state.CatalogueText = CatalogueText();
    HeadlessGuiThread& gui = run.platform.Gui();
    std::atomic<bool> done{false};
    gui.StartWorker([&] {
        OfferParser(run.platform.Interfaces(), run.state, run.hooks).ParseOffers();
        gui.Invoke([&] { done = true; });
    });
    gui.RunUntil([&] { return done.load(); });
    return run.platform.List().RowCount();
}

// The list operations of a parse of `rows` rows, written straight into the
// list on the GUI thread.
void WriteRows(Run& run, int rows)
{
    GameList& list = run.platform.List();
    Form& window = run.platform.MainWindow();
    const std::string cell = "Battlefield 1 Standard Edition";
    for (int i = 0; i < rows; ++i) {
        const std::string id = "Origin.OFR.50." + std::to_string(i);
        if (list.FindRowByColumn0(id) >= 0)
            continue;
        window.SetText("", "progress " + std::to_string(i));
        const int row = list.InsertRow(id);
        for (const int column : {1, 2, 3, 4, 5, 24})
            list.SetCell(row, column, cell);
    }
}

void BM_ParseOffersOnGuiThread(benchmark::State& state)
{
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto run = std::make_unique<Run>();
        state.ResumeTiming();
        rows = ParseOnGuiThread(*run);
        state.PauseTiming();
        run.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_ParseOffersOnGuiThread)->Unit(benchmark::kMillisecond);

void BM_CatalogueRatios(benchmark::State& state)
{
    double jsonSeconds = 0;
    double listSeconds = 0;
    double guiSeconds = 0;
    double workerSeconds = 0;
    int rows = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        jsonSeconds += JsonParseSeconds();
        {
            Run run;
            const auto parse = Clock::now();
            rows = ParseOnGuiThread(run);
            guiSeconds += Seconds(Clock::now() - parse);
        }
        {
            Run run;
            const auto parse = Clock::now();
            ParseOnWorker(run);
            workerSeconds += Seconds(Clock::now() - parse);
        }
        {
            Run run;
            const auto write = Clock::now();
            WriteRows(run, rows);
            listSeconds += Seconds(Clock::now() - write);
        }
        state.SetIterationTime(Seconds(Clock::now() - start));
    }
    state.counters["rows"] = rows;
    state.counters["offers_vs_json_parse"] = guiSeconds / jsonSeconds;
    state.counters["offers_vs_parse_plus_list"] = guiSeconds / (jsonSeconds + listSeconds);
    state.counters["worker_vs_gui_thread"] = workerSeconds / guiSeconds;
    state.counters["json_parse_ms"] = jsonSeconds * 1000 / static_cast<double>(state.iterations());
    state.counters["list_ms"] = listSeconds * 1000 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CatalogueRatios)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OnSaleMatch(benchmark::State& state)
{
    const std::string& joined = OnSalePaths();
    const std::vector<std::string>& paths = OfferPaths();
    double scanSeconds = 0;
    double indexSeconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        int scanned = 0;
        for (const std::string& path : paths)
            scanned += FindText(joined, path) > 0;
        const auto indexStart = Clock::now();
        const OnSalePathIndex index(joined);
        int indexed = 0;
        for (const std::string& path : paths)
            indexed += index.Contains(path);
        const auto end = Clock::now();
        if (scanned != indexed)
            state.SkipWithError("the index and FindText disagree");
        scanSeconds += Seconds(indexStart - start);
        indexSeconds += Seconds(end - indexStart);
        state.counters["on_sale"] = indexed;
        state.SetIterationTime(Seconds(end - start));
    }
    state.counters["list_KB"] = static_cast<double>(joined.size()) / 1e3;
    state.counters["findtext_vs_index"] = scanSeconds / indexSeconds;
    state.counters["index_ms"] = indexSeconds * 1000 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OnSaleMatch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
