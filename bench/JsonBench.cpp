// Speed and memory of JsonDocument on a generated catalogue feed of 20,000
// offers, beside simdjson's DOM parse of the same bytes measured in the same
// run. BM_JsonRatios reports the figures that matter as counters:
//   parse_vs_simdjson   JsonDocument::ParseText time / simdjson DOM parse time
//   queries_vs_parse    time of the offer parser's 15 queries per offer /
//                       parse time (ParseText builds the path index)
//   peak_memory_vs_input  most bytes the document held while parsing and
//                       indexing / input bytes

#include "support/JsonDocument.h"

#include "CatalogueGenerator.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string>

// ---------------------------------------------------------------- allocation counting

namespace {

std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};

void* CountedAllocate(std::size_t size)
{
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr)
        throw std::bad_alloc();
    const std::size_t live = liveBytes += malloc_usable_size(block);
    std::size_t peak = peakBytes.load();
    while (live > peak && !peakBytes.compare_exchange_weak(peak, live)) { }
    return block;
}

void CountedFree(void* block)
{
    if (block == nullptr)
        return;
    liveBytes -= malloc_usable_size(block);
    std::free(block);
}

}  // namespace

void* operator new(std::size_t size) { return CountedAllocate(size); }
void* operator new[](std::size_t size) { return CountedAllocate(size); }
void operator delete(void* block) noexcept { CountedFree(block); }
void operator delete[](void* block) noexcept { CountedFree(block); }
void operator delete(void* block, std::size_t) noexcept { CountedFree(block); }
void operator delete[](void* block, std::size_t) noexcept { CountedFree(block); }

// ---------------------------------------------------------------- the catalogue and its queries

namespace {

using pricorne::JsonDocument;
using Clock = std::chrono::steady_clock;

constexpr int kOffers = 20000;

const std::string& CatalogueText()
{
    static const std::string text = [] {
        pricorne::devstore::CatalogueOptions options;
        options.seed = 1;
        options.offers = kOffers;
        return pricorne::devstore::GenerateCatalogueJson(options);
    }();
    return text;
}

// What the offer parser reads for each listed offer: 14 values and one member count.
const char* const kOfferFields[] = {
    "offerId",
    "offerType",
    "offerPath",
    "itemName",
    "gameDistributionSubType",
    "originDisplayType",
    "countries.isPurchasable",
    "countries.catalogPrice",
    "countries.countryCurrency",
    "platforms[0].releaseDate",
    "platforms[0].platform",
    "i18n.displayName",
    "i18n.packArtSmall",
    "softwareLocales[0]",
};

// Runs the queries of every offer; returns a checksum so nothing is optimised away.
std::size_t QueryOffers(const JsonDocument& document)
{
    std::size_t checksum = 0;
    const int offers = document.MemberCount("offers");
    std::string path;
    for (int i = 0; i < offers; ++i) {
        const std::string prefix = "offers[" + std::to_string(i) + "].";
        for (const char* field : kOfferFields) {
            path.assign(prefix).append(field);
            checksum += document.GetValue(path).size();
        }
        path.assign(prefix).append("softwareLocales");
        checksum += static_cast<std::size_t>(document.MemberCount(path));
    }
    return checksum;
}

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

void BM_SimdjsonDomParse(benchmark::State& state)
{
    const simdjson::padded_string padded(CatalogueText());
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        if (parser.parse(padded).get(root) != simdjson::SUCCESS)
            state.SkipWithError("simdjson rejected the catalogue");
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(padded.size()));
}
BENCHMARK(BM_SimdjsonDomParse)->Unit(benchmark::kMillisecond);

void BM_JsonDocumentParse(benchmark::State& state)
{
    const std::string& text = CatalogueText();
    for (auto _ : state) {
        JsonDocument document;
        benchmark::DoNotOptimize(document.ParseText(text));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_JsonDocumentParse)->Unit(benchmark::kMillisecond);

// The queries with the path index built again each round, as after a feed.
void BM_JsonDocumentOfferQueries(benchmark::State& state)
{
    JsonDocument document;
    document.ParseText(CatalogueText());
    for (auto _ : state) {
        document.FeedText("");  // any feed drops the path index: each round builds it again
        benchmark::DoNotOptimize(QueryOffers(document));
    }
    state.counters["queries"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kOffers * 15, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_JsonDocumentOfferQueries)->Unit(benchmark::kMillisecond);

void BM_JsonRatios(benchmark::State& state)
{
    const std::string& text = CatalogueText();
    const simdjson::padded_string padded(text);
    simdjson::dom::parser parser;
    double simdjsonSeconds = 0;
    double parseSeconds = 0;
    double querySeconds = 0;
    double peakRatio = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        simdjson::dom::element root;
        if (parser.parse(padded).get(root) != simdjson::SUCCESS)
            state.SkipWithError("simdjson rejected the catalogue");
        const auto parsed = Clock::now();
        {
            const std::size_t before = liveBytes.load();
            peakBytes = before;
            JsonDocument document;
            const auto ours = Clock::now();
            document.ParseText(text);
            const auto oursParsed = Clock::now();
            benchmark::DoNotOptimize(QueryOffers(document));
            const auto queried = Clock::now();
            simdjsonSeconds += Seconds(parsed - start);
            parseSeconds += Seconds(oursParsed - ours);
            querySeconds += Seconds(queried - oursParsed);
            peakRatio = static_cast<double>(peakBytes.load() - before) / static_cast<double>(text.size());
        }
        state.SetIterationTime(Seconds(Clock::now() - start));
    }
    state.counters["parse_vs_simdjson"] = parseSeconds / simdjsonSeconds;
    state.counters["queries_vs_parse"] = querySeconds / parseSeconds;
    state.counters["peak_memory_vs_input"] = peakRatio;
    state.counters["input_MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_JsonRatios)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
