#pragma once
// Keeps the answers of every price query in the price store of the data
// folder, with the offers' names as the list shows them and the 18 rates in
// force, each with where it came from: the rate file (and its date), a fetch,
// or typing. When the store cannot be used the run goes on without it and
// the user is told once.

#include "history/PriceStore.h"
#include "history/UtcTime.h"
#include "platform/Platform.h"
#include "prices/PriceQuery.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace pricorne {

class PriceRecorder {
public:
    using Clock = std::function<std::int64_t()>;

    // The store of `folder`; `now` times each query.
    PriceRecorder(const Platform& platform, std::string folder, Clock now = UtcSecondsNow);

    // Opens the store for writing; when it cannot be used, tells the user why
    // (the first time only) and records nothing.
    void OpenStore();

    // The boxes now hold the rate file's rates (after a load) or fetched ones
    // (after a fetch was saved): a box that still holds that text at a query
    // is recorded with that source, any other text as typed. Any thread.
    void NoteRatesLoaded();
    void NoteRatesFetched();

    // Records one query's answers. On the query's worker.
    void RecordQuery(const QueryAnswers& answers);

    bool IsRecording() const;

private:
    void NoteRates(RateSource source, const std::string& fileDate);
    void TellOnce(const std::string& reason);

    Platform platform_;
    std::string folder_;
    Clock now_;
    mutable std::mutex mutex_;
    RatesInForce noted_;  // every box Typed until a load or fetch is noted
    PriceStore store_;
    bool told_ = false;
};

}  // namespace pricorne
