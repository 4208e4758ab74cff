/*
 * Keeps the SQLite price history. Open checks, configures and migrates the file; Record writes one
 * query in a transaction; History reads one offer's entries back. Recording reuses rate sets found
 * by digest and looks up or inserts offer and name keys. For each region it keeps an open_quote
 * row mirroring the offer's newest quote row: RecordPrice either extends that row or closes the
 * old quote and starts a new one. Because extensions touch only open_quote, History copies the
 * open rows' later sightings onto their quote rows.
 */
#include "history/PriceStore.h"

#include "history/StoreSchema.h"
#include "support/TextEncoding.h"
#include "support/TextHelpers.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <tuple>
#include <unordered_map>

namespace pricorne {

namespace {

// These names go into both the rate rows and the rate-set digest; SourceByName reads them back.
const char* SourceName(RateSource source)
{
    switch (source) {
    case RateSource::Fetched:
        return "fetched";
    case RateSource::RateFile:
        return "file";
    case RateSource::Typed:
        break;
    }
    return "typed";
}

// Any stored name other than the two below reads back as Typed.
RateSource SourceByName(const std::string& name)
{
    if (name == "fetched")
        return RateSource::Fetched;
    if (name == "file")
        return RateSource::RateFile;
    return RateSource::Typed;
}

// The region number of a stored region code; 0 for a code the table lacks.
int RegionNumberByCode(const std::string& code)
{
    for (const Region& region : RegionTable())
        if (region.regionCode == code)
            return region.number;
    return 0;
}

bool PathExists(const std::string& path)
{
    std::error_code ignored;
    // With symlink_status, a dangling link counts as existing. An error other than a missing path
    // also yields a type other than not_found, so Open goes on and the database open reports the
    // problem.
    return std::filesystem::symlink_status(path, ignored).type() != std::filesystem::file_type::not_found;
}

std::string KindReason(storeschema::FileKind kind, const std::string& detail)
{
    switch (kind) {
    case storeschema::FileKind::NotDatabase:
        return "the file is not a price store database";
    case storeschema::FileKind::Foreign:
        return "the file is another program's database";
    case storeschema::FileKind::Newer:
        return "the file was written by a newer version of the program";
    case storeschema::FileKind::Unreadable:
        return "the file cannot be read: " + detail;
    case storeschema::FileKind::Empty:
    case storeschema::FileKind::Ours:
        break;
    }
    // Empty and Ours have no reason of their own here, so the detail is passed on; Open words the
    // empty case itself.
    return detail;
}

}  // namespace

std::string PriceStore::FilePath(const std::string& folder)
{
    // For example, "data" and "data/" both give "data/prices.sqlite".
    return folder + (folder.ends_with('/') ? "" : "/") + "prices.sqlite";
}

void PriceStore::Close()
{
    // Emptying the statements also lets PrepareWriting prepare them anew for the next open file,
    // because it tests insertEntry_.
    for (SqliteStatement* statement :
        {&findRateSet_, &insertRateSet_, &insertRate_, &insertQuery_, &findOffer_, &insertOffer_, &findName_,
            &insertName_, &openEntries_, &extendEntry_, &closeEntry_, &insertEntry_, &openEntry_, &reopenEntry_})
        *statement = SqliteStatement();
    db_.Close();
}

bool PriceStore::Open(const std::string& folder, Access access, std::string& error)
{
    // Closing first means a reopen starts with no connection or statements from the previous file.
    Close();
    const std::string path = FilePath(folder);
    const bool exists = PathExists(path);
    // A read-only open never creates the file, so a missing file fails here, before SQLite is
    // asked.
    if (access == Access::ReadOnly && !exists) {
        error = "no price store at " + path;
        return false;
    }
    // ReadOnly opens read-only; an existing file opens read-write; only a missing file is created.
    const SqliteDatabase::Mode mode = access == Access::ReadOnly ? SqliteDatabase::Mode::ReadOnly
                                      : exists                   ? SqliteDatabase::Mode::ReadWrite
                                                                 : SqliteDatabase::Mode::ReadWriteCreate;
    if (!db_.Open(path, mode, kBusyTimeoutMs)) {
        error = "cannot open " + path + ": " + db_.LastError();
        return false;
    }
    std::int64_t version = 0;
    std::string detail;
    const storeschema::FileKind kind = storeschema::InspectFile(db_, version, detail);
    // An empty file is usable only for writing, where Migrate then builds the tables; read-only
    // reports it as an empty store.
    const bool usable =
        kind == storeschema::FileKind::Ours || (kind == storeschema::FileKind::Empty && access == Access::ReadWrite);
    if (!usable) {
        error = path + ": " +
                (kind == storeschema::FileKind::Empty ? "the price store is empty" : KindReason(kind, detail));
        Close();
        return false;
    }
    // Record checks this to refuse writing to a read-only store.
    access_ = access;
    if (access == Access::ReadOnly)
        return true;

    // Write-ahead logging lets a reader and a writer of another process work
    // at once, and a process killed mid-write leaves the file as it was
    // before the transaction. NORMAL syncs at checkpoints: a killed process
    // loses nothing it committed.
    SqliteStatement journal = db_.Prepare("PRAGMA journal_mode = WAL");
    if (!journal.Step() || journal.Text(0) != "wal") {
        error = path + ": cannot keep a write-ahead log beside it: " + db_.LastError();
        Close();
        return false;
    }
    journal = SqliteStatement();
    // A query of 300 rows touches a few hundred pages of a long history: a
    // 16 MiB page cache keeps them between queries, and a log of up to 4000
    // pages (16 MiB) before each checkpoint copies a page rewritten by many
    // queries back into the file once.
    if (!db_.Execute("PRAGMA synchronous = NORMAL; PRAGMA cache_size = -16384; PRAGMA wal_autocheckpoint = 4000") ||
        !storeschema::Migrate(db_, detail)) {
        error = path + ": cannot prepare the price store: " + (detail.empty() ? db_.LastError() : detail);
        Close();
        return false;
    }
    return true;
}

bool PriceStore::PrepareWriting(std::string& error)
{
    // Once one Record has prepared the statements on this open file, later calls reuse them.
    if (insertEntry_.IsValid())
        return true;
    findRateSet_ = db_.Prepare("SELECT id FROM rate_set WHERE digest = ?1");
    insertRateSet_ = db_.Prepare("INSERT INTO rate_set(digest) VALUES(?1)");
    insertRate_ = db_.Prepare(
        "INSERT INTO rate(rate_set, region, currency, text, source, file_date) VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
    insertQuery_ = db_.Prepare("INSERT INTO price_query(seen, rate_set) VALUES(?1, ?2)");
    findOffer_ = db_.Prepare("SELECT id FROM offer WHERE offer_id = ?1");
    insertOffer_ = db_.Prepare("INSERT INTO offer(offer_id) VALUES(?1)");
    findName_ = db_.Prepare("SELECT id FROM offer_name WHERE offer = ?1 AND name = ?2");
    insertName_ = db_.Prepare("INSERT INTO offer_name(offer, name) VALUES(?1, ?2)");
    openEntries_ = db_.Prepare("SELECT region, first_seen, last_seen, amount FROM open_quote WHERE offer = ?1");
    extendEntry_ = db_.Prepare("UPDATE open_quote SET last_seen = ?3 WHERE offer = ?1 AND region = ?2");
    // Matching on first_seen picks the open entry's row among the region's quote rows.
    closeEntry_ = db_.Prepare("UPDATE quote SET last_seen = ?4 WHERE offer = ?1 AND region = ?2 AND first_seen = ?3");
    // ?3 fills both first_seen and last_seen, so a new entry starts as a single sighting.
    insertEntry_ =
        db_.Prepare("INSERT OR REPLACE INTO quote(offer, region, first_seen, last_seen, amount, value, name, rate_set) "
                    "VALUES(?1, ?2, ?3, ?3, ?4, ?5, ?6, ?7)");
    openEntry_ =
        db_.Prepare("INSERT INTO open_quote(offer, region, first_seen, last_seen, amount) VALUES(?1, ?2, ?3, ?3, ?4)");
    reopenEntry_ = db_.Prepare(
        "UPDATE open_quote SET first_seen = ?3, last_seen = ?3, amount = ?4 WHERE offer = ?1 AND region = ?2");
    for (const SqliteStatement* statement :
        {&findRateSet_, &insertRateSet_, &insertRate_, &insertQuery_, &findOffer_, &insertOffer_, &findName_,
            &insertName_, &openEntries_, &extendEntry_, &closeEntry_, &insertEntry_, &openEntry_, &reopenEntry_}) {
        if (!statement->IsValid()) {
            error = "cannot prepare the recording: " + db_.LastError();
            return false;
        }
    }
    return true;
}

bool PriceStore::Record(const QueryRecord& query, std::string& error)
{
    if (!IsOpen() || access_ != Access::ReadWrite) {
        error = "the price store is not open for writing";
        return false;
    }
    if (!PrepareWriting(error))
        return false;
    SqliteTransaction transaction(db_);
    std::int64_t rateSet = 0;
    // From the first failed step on, `recorded` stays false, no further step runs and the
    // transaction is never committed.
    bool recorded = transaction.IsActive() && RecordRates(query, rateSet);
    // The offers and names met so far in this query: an offer's answers
    // from 18 regions look its rows up once.
    std::unordered_map<std::string, RecordedOffer> offers;
    std::unordered_map<std::string, std::int64_t> names;
    for (auto price = query.prices.begin(); recorded && price != query.prices.end(); ++price) {
        // A price for an unknown region is skipped without failing the record.
        if (price->region < 1 || price->region > kRegionCount)
            continue;
        auto offer = offers.find(price->offerId);
        if (offer == offers.end()) {
            offer = offers.emplace(price->offerId, RecordedOffer()).first;
            // An offer's key and open entries are read only on its first price in this query. Its
            // later prices use the cached entries, which RecordPrice keeps current.
            recorded = OfferKey(price->offerId, offer->second.key) && ReadOpenEntries(offer->second);
        }
        recorded = recorded && RecordPrice(*price, offer->second, query.seen, rateSet, names);
    }
    if (!recorded || !transaction.Commit()) {
        error = "cannot record the query: " + db_.LastError();
        return false;
    }
    return true;
}

bool PriceStore::RecordRates(const QueryRecord& query, std::int64_t& rateSet)
{
    std::string digest;
    // Each region adds its code, UTF-8 rate text, source name and file date, separated by 0x1f and
    // ended by 0x1e. Identical rates for all 18 regions give the same digest and reuse one rate
    // set.
    for (std::size_t slot = 0; slot < query.rates.size(); ++slot) {
        const RateInForce& rate = query.rates[slot];
        digest += RegionTable()[slot].regionCode + '\x1f' + AnsiToUtf8(rate.text) + '\x1f' + SourceName(rate.source) +
                  '\x1f' + rate.fileDate + '\x1e';
    }
    findRateSet_.Reset();
    findRateSet_.Bind(1, digest);
    if (findRateSet_.Step()) {
        rateSet = findRateSet_.Int(0);
        // Reset after reading the id, so the statement does not stay in the middle of a result.
        findRateSet_.Reset();
    } else {
        // Step is false both when there is no row and when there is an error; Failed tells the two
        // apart.
        if (findRateSet_.Failed())
            return false;
        insertRateSet_.Reset();
        if (!insertRateSet_.Bind(1, digest).Run())
            return false;
        // The new set's key is the row id of the insert just run, which the rate rows below then
        // point to.
        rateSet = db_.LastInsertRowId();
        for (std::size_t slot = 0; slot < query.rates.size(); ++slot) {
            const RateInForce& rate = query.rates[slot];
            const Region& region = RegionTable()[slot];
            insertRate_.Reset();
            if (!insertRate_.Bind(1, rateSet)
                     .Bind(2, region.regionCode)
                     .Bind(3, region.currencyCode)
                     .Bind(4, AnsiToUtf8(rate.text))
                     .Bind(5, std::string_view(SourceName(rate.source)))
                     .Bind(6, rate.source == RateSource::RateFile ? rate.fileDate : std::string())
                     .Run())
                return false;
        }
    }
    insertQuery_.Reset();
    // Every query gets its own price_query row, whether its rate set is new or reused.
    return insertQuery_.Bind(1, query.seen).Bind(2, rateSet).Run();
}

bool PriceStore::OfferKey(const std::string& offerId, std::int64_t& key)
{
    // Looks the offer up, and inserts it when it is new; either way `key` becomes its row id.
    findOffer_.Reset();
    findOffer_.Bind(1, offerId);
    if (findOffer_.Step()) {
        key = findOffer_.Int(0);
        findOffer_.Reset();
        return true;
    }
    if (findOffer_.Failed())
        return false;
    insertOffer_.Reset();
    if (!insertOffer_.Bind(1, offerId).Run())
        return false;
    key = db_.LastInsertRowId();
    return true;
}

bool PriceStore::NameKey(std::int64_t offer, const std::string& name, std::int64_t& key)
{
    // Names are stored in UTF-8, while the program's text is GBK.
    const std::string utf8 = AnsiToUtf8(name);
    findName_.Reset();
    findName_.Bind(1, offer).Bind(2, utf8);
    if (findName_.Step()) {
        key = findName_.Int(0);
        findName_.Reset();
        return true;
    }
    if (findName_.Failed())
        return false;
    insertName_.Reset();
    if (!insertName_.Bind(1, offer).Bind(2, utf8).Run())
        return false;
    key = db_.LastInsertRowId();
    return true;
}

bool PriceStore::ReadOpenEntries(RecordedOffer& offer)
{
    openEntries_.Reset();
    openEntries_.Bind(1, offer.key);
    while (openEntries_.Step()) {
        const int region = RegionNumberByCode(openEntries_.Text(0));
        if (region == 0)
            continue;
        // Slots are indexed by region number, so slot 0 stays unused; rows whose region code the
        // table lacks are ignored.
        offer.open[region] = {true, openEntries_.Int(1), openEntries_.Int(2), openEntries_.Text(3)};
    }
    return !openEntries_.Failed();
}

bool PriceStore::RecordPrice(const QuotedPrice& price, RecordedOffer& offer, std::int64_t seen, std::int64_t rateSet,
    std::unordered_map<std::string, std::int64_t>& names)
{
    const std::string& region = RegionByIndex(price.region).regionCode;
    OpenEntry& open = offer.open[price.region];
    if (open.exists && open.amount == price.amount) {
        // The same amount again moves the open entry's last sighting on.
        if (seen <= open.lastSeen)
            return true;
        extendEntry_.Reset();
        if (!extendEntry_.Bind(1, offer.key).Bind(2, region).Bind(3, seen).Run())
            return false;
        open.lastSeen = seen;
        return true;
    }
    if (open.exists) {
        // A new amount closes the open entry with its last sighting (its row
        // already holds it when nothing extended it). The new entry never
        // starts before that sighting, so the history keeps its order when
        // the clock was set back or two queries fell in one second: the new
        // amount then counts from the second after it.
        if (open.lastSeen != open.firstSeen) {
            closeEntry_.Reset();
            if (!closeEntry_.Bind(1, offer.key).Bind(2, region).Bind(3, open.firstSeen).Bind(4, open.lastSeen).Run())
                return false;
        }
        // Example: the open entry was last seen at 1000 and the new amount is seen at 1000, or at
        // 990 after the clock went back; the new entry then starts at 1001.
        if (seen <= open.lastSeen)
            seen = open.lastSeen + 1;
    }
    // The key is the offer key, a newline and the name, so equal names of different offers keep
    // separate rows within one query.
    const std::string nameKey = std::to_string(offer.key) + '\n' + price.name;
    auto name = names.find(nameKey);
    if (name == names.end()) {
        std::int64_t key = 0;
        if (!NameKey(offer.key, price.name, key))
            return false;
        name = names.emplace(nameKey, key).first;
    }
    insertEntry_.Reset();
    // The value column holds the amount parsed by ReadDouble, which FindLows compares.
    if (!insertEntry_.Bind(1, offer.key)
             .Bind(2, region)
             .Bind(3, seen)
             .Bind(4, price.amount)
             .Bind(5, ReadDouble(price.amount))
             .Bind(6, name->second)
             .Bind(7, rateSet)
             .Run())
        return false;
    // The region's open entry is now the new one.
    SqliteStatement& opening = open.exists ? reopenEntry_ : openEntry_;
    opening.Reset();
    if (!opening.Bind(1, offer.key).Bind(2, region).Bind(3, seen).Bind(4, price.amount).Run())
        return false;
    // Keeps the cached open entry in step with its row for later prices of the same offer in this
    // query.
    open = {true, seen, seen, price.amount};
    return true;
}

bool PriceStore::History(std::string_view offerId, std::vector<PriceEntry>& entries, std::string& error)
{
    entries.clear();
    if (!IsOpen()) {
        error = "the price store is not open";
        return false;
    }
    // Both reads see one state of the file, whatever another process writes.
    SqliteTransaction snapshot(db_, SqliteTransaction::Kind::Read);
    // The LEFT JOIN still returns a quote whose rate set has no rate row for its region.
    SqliteStatement select = db_.Prepare(
        "SELECT q.region, q.amount, q.value, n.name, q.first_seen, q.last_seen, r.text, r.source, r.file_date "
        "FROM offer o JOIN quote q ON q.offer = o.id JOIN offer_name n ON n.id = q.name "
        "LEFT JOIN rate r ON r.rate_set = q.rate_set AND r.region = q.region "
        "WHERE o.offer_id = ?1");
    select.Bind(1, offerId);
    while (select.Step()) {
        PriceEntry entry;
        entry.region = RegionNumberByCode(select.Text(0));
        // Rows with a region code the table lacks are dropped.
        if (entry.region == 0)
            continue;
        entry.amount = select.Text(1);
        entry.value = select.Real(2);
        entry.name = Utf8ToAnsi(select.Text(3));
        entry.firstSeen = select.Int(4);
        entry.lastSeen = select.Int(5);
        entry.rate.text = Utf8ToAnsi(select.Text(6));
        entry.rate.source = SourceByName(select.Text(7));
        entry.rate.fileDate = select.Text(8);
        entries.push_back(std::move(entry));
    }
    // On any failure the list is emptied, so the caller never sees a partial history.
    if (!snapshot.IsActive() || select.Failed() || !ReadOpenSightings(offerId, entries)) {
        entries.clear();
        error = "cannot read the history: " + db_.LastError();
        return false;
    }
    // Sorting by region number and then first sighting gives table order, oldest first, which
    // LatestPrices and FindLows rely on.
    std::sort(entries.begin(), entries.end(), [](const PriceEntry& a, const PriceEntry& b) {
        return std::tie(a.region, a.firstSeen) < std::tie(b.region, b.firstSeen);
    });
    return true;
}

bool PriceStore::ReadOpenSightings(std::string_view offerId, std::vector<PriceEntry>& entries)
{
    // A file of an earlier version, opened only for reading, keeps every
    // sighting in its entries.
    std::int64_t version = 0;
    if (!db_.QueryInt("PRAGMA user_version", version))
        return false;
    // Files older than kOpenEntriesVersion have no open_quote table, and their quote rows already
    // hold every sighting.
    if (version < storeschema::kOpenEntriesVersion)
        return true;
    // Open entries by region number: their first sighting and their last.
    std::array<std::pair<std::int64_t, std::int64_t>, kRegionCount + 1> open{};
    SqliteStatement select =
        db_.Prepare("SELECT oq.region, oq.first_seen, oq.last_seen FROM offer o JOIN open_quote oq ON oq.offer = o.id "
                    "WHERE o.offer_id = ?1");
    select.Bind(1, offerId);
    while (select.Step()) {
        const int region = RegionNumberByCode(select.Text(0));
        if (region != 0)
            open[region] = {select.Int(1), select.Int(2)};
    }
    if (select.Failed())
        return false;
    for (PriceEntry& entry : entries)
        if (entry.firstSeen == open[entry.region].first)
            entry.lastSeen = std::max(entry.lastSeen, open[entry.region].second);
    return true;
}

}  // namespace pricorne
