/*
 * Records each price query into the data folder's store. One mutex guards the store, the noted
 * rates and the told flag. NoteRates snapshots the rate boxes' texts with their source after a
 * load or fetch. RecordQuery reads the boxes again and keeps a noted source only for a box whose
 * text is unchanged; an edited box keeps the source a fresh record starts with. GUI reads run
 * inside gui.Invoke, and message boxes are shown only after the lock is released. Failures from
 * OpenStore or Record are reported through TellOnce.
 */
#include "app/PriceRecorder.h"

#include "platform/ControlNames.h"
#include "platform/GameListColumns.h"
#include "platform/ProfileFile.h"
#include "rates/ExchangeRates.h"
#include "support/TextEncoding.h"

#include <unordered_map>
#include <utility>

namespace pricorne {

PriceRecorder::PriceRecorder(const Platform& platform, std::string folder, Clock now)
    : platform_(platform),
      folder_(std::move(folder)),
      now_(std::move(now))
{ }

void PriceRecorder::OpenStore()
{
    std::string error;
    bool opened = false;
    {
        const std::lock_guard lock(mutex_);
        // The store is opened under the lock because RecordQuery and IsRecording reach it from
        // other threads.
        opened = store_.Open(folder_, PriceStore::Access::ReadWrite, error);
    }
    // TellOnce takes the mutex itself, so it is called only after the guard's scope has ended.
    if (!opened)
        TellOnce(error);
}

bool PriceRecorder::IsRecording() const
{
    const std::lock_guard lock(mutex_);
    return store_.IsOpen();
}

void PriceRecorder::NoteRatesLoaded()
{
    // The rate file's EX/Time value becomes the file date; it is empty when that key is missing.
    NoteRates(RateSource::RateFile, ReadProfileString(ExchangeRates::RateFilePath(folder_), "EX", "Time", ""));
}

void PriceRecorder::NoteRatesFetched() { NoteRates(RateSource::Fetched, ""); }

void PriceRecorder::NoteRates(RateSource source, const std::string& fileDate)
{
    RatesInForce rates;
    platform_.gui.Invoke([&] {
        for (const Region& region : RegionTable())
            rates[static_cast<std::size_t>(region.number - 1)] = {
                platform_.mainWindow.Text(region.rateBox), source, fileDate};
    });
    const std::lock_guard lock(mutex_);
    noted_ = rates;
}

void PriceRecorder::RecordQuery(const QueryAnswers& answers)
{
    QueryRecord query;
    query.seen = now_();
    // The names and the rates in one visit to the GUI thread.
    std::unordered_map<std::string, std::string> names;
    platform_.gui.Invoke([&] {
        for (const Region& region : RegionTable())
            query.rates[static_cast<std::size_t>(region.number - 1)].text = platform_.mainWindow.Text(region.rateBox);
        for (const std::vector<RatedPrice>& prices : answers.prices)
            for (const RatedPrice& price : prices)
                if (!names.count(price.offerId))
                    names.emplace(price.offerId,
                        platform_.list.Cell(platform_.list.FindRowByColumn0(price.offerId), kNameColumn));
    });
    // The answers are flattened region by region. Each price is tagged with its region number n
    // and the name found above.
    for (int n = 1; n <= kRegionCount; ++n)
        for (const RatedPrice& price : answers.prices[static_cast<std::size_t>(n - 1)])
            query.prices.push_back({price.offerId, names[price.offerId], n, price.amount});

    std::string error;
    bool recorded = false;
    {
        const std::lock_guard lock(mutex_);
        // With no open store the query is dropped without a message; OpenStore's failure has
        // already been told.
        if (!store_.IsOpen())
            return;
        for (std::size_t slot = 0; slot < query.rates.size(); ++slot) {
            RateInForce& rate = query.rates[slot];
            // For example, after a load, slot 0 noted "1.00" from the rate file. If the box still
            // reads "1.00", the record gets the file source and date; if it reads "1.05", the
            // record keeps its own source.
            if (noted_[slot].text == rate.text) {
                rate.source = noted_[slot].source;
                rate.fileDate = noted_[slot].fileDate;
            }
        }
        recorded = store_.Record(query, error);
    }
    if (!recorded)
        TellOnce(error);
}

void PriceRecorder::TellOnce(const std::string& reason)
{
    {
        const std::lock_guard lock(mutex_);
        // The flag is set under the lock before the box is shown, so two threads failing at once
        // still produce only one message.
        if (told_)
            return;
        told_ = true;
    }
    platform_.dialogs.ShowMessage(GBK("提示"), GBK("价格历史不可用, 程序照常运行: ") + Utf8ToAnsi(reason));
}

}  // namespace pricorne
