#pragma once
// The price store: one SQLite file in the data folder that keeps every price
// the store has named, as entries that change only when the amount does, with
// the rates in force at each query. A file the program cannot use (not a
// database, another program's, one a newer version wrote, or a folder it may
// not write to) is left exactly as it is, and Open says why.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "history/PriceHistoryTypes.h"
#include "history/SqliteDatabase.h"

namespace pricorne {

class PriceStore {
public:
    enum class Access {
        ReadWrite,  // creates or brings up to date the file, records queries
        ReadOnly,  // reads an existing file; never creates, migrates or writes
    };

    // How long a writer waits for another process's write to end.
    static constexpr int kBusyTimeoutMs = 10000;

    // The store's file inside `folder`.
    static std::string FilePath(const std::string& folder);

    // Opens the store of `folder`. False with the reason when it cannot be
    // used; a missing file is created only for ReadWrite.
    bool Open(const std::string& folder, Access access, std::string& error);
    bool IsOpen() const { return db_.IsOpen(); }
    void Close();

    // Records one query in one transaction: the rates once, and per price a
    // new entry when the amount differs from the region's last entry for the
    // offer, else that entry's last-seen time moved on. All or nothing.
    bool Record(const QueryRecord& query, std::string& error);

    // Every entry of `offerId` (byte for byte), regions in table order, each
    // region's entries oldest first. Empty for an offer never seen.
    bool History(std::string_view offerId, std::vector<PriceEntry>& entries, std::string& error);

    // The connection, for features that keep their own tables in the file.
    SqliteDatabase& Database() { return db_; }

private:
    // A region's open entry for one offer: the newest, which a repeat extends.
    struct OpenEntry {
        bool exists = false;
        std::int64_t firstSeen = 0;
        std::int64_t lastSeen = 0;
        std::string amount;
    };
    // One offer of the query being recorded, with its open entries by region
    // number, read once and kept up to date while its answers are recorded.
    struct RecordedOffer {
        std::int64_t key = 0;
        std::array<OpenEntry, kRegionCount + 1> open;
    };

    bool PrepareWriting(std::string& error);
    bool RecordRates(const QueryRecord& query, std::int64_t& rateSet);
    bool OfferKey(const std::string& offerId, std::int64_t& key);
    bool ReadOpenEntries(RecordedOffer& offer);
    // Gives the open entries among `entries` their last sighting.
    bool ReadOpenSightings(std::string_view offerId, std::vector<PriceEntry>& entries);
    bool NameKey(std::int64_t offer, const std::string& name, std::int64_t& key);
    bool RecordPrice(const QuotedPrice& price, RecordedOffer& offer, std::int64_t seen, std::int64_t rateSet,
        std::unordered_map<std::string, std::int64_t>& names);

    SqliteDatabase db_;
    Access access_ = Access::ReadOnly;
    // Statements of the recording, prepared at the first one.
    SqliteStatement findRateSet_, insertRateSet_, insertRate_, insertQuery_;
    SqliteStatement findOffer_, insertOffer_, findName_, insertName_;
    SqliteStatement openEntries_, extendEntry_, closeEntry_, insertEntry_, openEntry_, reopenEntry_;
};

}  // namespace pricorne
