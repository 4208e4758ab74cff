#include "history/StoreSchema.h"

#include "history/SqliteDatabase.h"

#include <sqlite3.h>

namespace pricorne::storeschema {

namespace {

// Version 1: offers and their names, the rates in force at each query, and
// price entries keyed by offer, region and the time the amount was first
// seen, so one offer's history is one range of the table.
constexpr const char* kVersion1 = R"sql(
CREATE TABLE offer(
  id INTEGER PRIMARY KEY,
  offer_id TEXT NOT NULL UNIQUE
);
CREATE TABLE offer_name(
  id INTEGER PRIMARY KEY,
  offer INTEGER NOT NULL REFERENCES offer(id),
  name TEXT NOT NULL,
  UNIQUE(offer, name)
);
CREATE TABLE rate_set(
  id INTEGER PRIMARY KEY,
  digest TEXT NOT NULL UNIQUE
);
CREATE TABLE rate(
  rate_set INTEGER NOT NULL REFERENCES rate_set(id),
  region TEXT NOT NULL,
  currency TEXT NOT NULL,
  text TEXT NOT NULL,
  source TEXT NOT NULL CHECK(source IN ('fetched', 'typed', 'file')),
  file_date TEXT NOT NULL,
  PRIMARY KEY(rate_set, region)
) WITHOUT ROWID;
CREATE TABLE price_query(
  id INTEGER PRIMARY KEY,
  seen INTEGER NOT NULL,
  rate_set INTEGER NOT NULL REFERENCES rate_set(id)
);
CREATE TABLE quote(
  offer INTEGER NOT NULL REFERENCES offer(id),
  region TEXT NOT NULL,
  first_seen INTEGER NOT NULL,
  last_seen INTEGER NOT NULL,
  amount TEXT NOT NULL,
  value REAL NOT NULL,
  name INTEGER NOT NULL REFERENCES offer_name(id),
  rate_set INTEGER NOT NULL REFERENCES rate_set(id),
  PRIMARY KEY(offer, region, first_seen)
) WITHOUT ROWID;
)sql";

// Version 2: the watched games, keyed by offer id as typed (an offer may be
// watched before the store ever named it), with the target in yuan, the
// figure of the hit last reported and what the last check found.
constexpr const char* kVersion2 = R"sql(
CREATE TABLE watched_game(
  offer_id TEXT PRIMARY KEY,
  name TEXT NOT NULL DEFAULT '',
  target REAL NOT NULL CHECK(target >= 0),
  store_path TEXT NOT NULL DEFAULT '',
  reported REAL,
  checked_at INTEGER,
  cheapest_region INTEGER CHECK(cheapest_region BETWEEN 1 AND 18),
  cheapest_yuan REAL
) WITHOUT ROWID;
)sql";

// Version 3: entries clustered by offer and first sighting, so that the
// entries one query opens for an offer sit side by side at the end of its
// history instead of one at the end of each region's; and each offer and
// region's open entry (its newest, the one a repeat of the same amount
// extends) kept apart in a short table, so that a repeat rewrites one small
// row. While an entry is open its last sighting lives there; the change that
// closes it writes that time into its row of quote.
constexpr const char* kVersion3 = R"sql(
CREATE TABLE quote_by_time(
  offer INTEGER NOT NULL REFERENCES offer(id),
  region TEXT NOT NULL,
  first_seen INTEGER NOT NULL,
  last_seen INTEGER NOT NULL,
  amount TEXT NOT NULL,
  value REAL NOT NULL,
  name INTEGER NOT NULL REFERENCES offer_name(id),
  rate_set INTEGER NOT NULL REFERENCES rate_set(id),
  PRIMARY KEY(offer, first_seen, region)
) WITHOUT ROWID;
INSERT INTO quote_by_time SELECT offer, region, first_seen, last_seen, amount, value, name, rate_set FROM quote;
DROP TABLE quote;
ALTER TABLE quote_by_time RENAME TO quote;
CREATE TABLE open_quote(
  offer INTEGER NOT NULL REFERENCES offer(id),
  region TEXT NOT NULL,
  first_seen INTEGER NOT NULL,
  last_seen INTEGER NOT NULL,
  amount TEXT NOT NULL,
  PRIMARY KEY(offer, region)
) WITHOUT ROWID;
INSERT INTO open_quote(offer, region, first_seen, last_seen, amount)
  SELECT offer, region, max(first_seen), last_seen, amount FROM quote GROUP BY offer, region;
)sql";

bool ReadInt(SqliteDatabase& db, const char* sql, std::int64_t& value, std::string& error)
{
    if (db.QueryInt(sql, value))
        return true;
    error = db.LastError();
    return false;
}

}  // namespace

const std::vector<Migration>& Migrations()
{
    static const std::vector<Migration> steps{
        {1, kVersion1},
        {2, kVersion2},
        {3, kVersion3},
    };
    return steps;
}

int CurrentVersion() { return Migrations().back().version; }

FileKind InspectFile(SqliteDatabase& db, std::int64_t& version, std::string& error)
{
    std::int64_t applicationId = 0;
    std::int64_t tables = 0;
    if (!ReadInt(db, "PRAGMA application_id", applicationId, error) ||
        !ReadInt(db, "PRAGMA user_version", version, error) ||
        !ReadInt(db, "SELECT count(*) FROM sqlite_schema", tables, error))
        return db.LastErrorCode() == SQLITE_NOTADB ? FileKind::NotDatabase : FileKind::Unreadable;
    if (applicationId == 0 && version == 0 && tables == 0)
        return FileKind::Empty;
    if (applicationId != kApplicationId)
        return FileKind::Foreign;
    return version > CurrentVersion() ? FileKind::Newer : FileKind::Ours;
}

bool Migrate(SqliteDatabase& db, std::string& error)
{
    SqliteTransaction transaction(db);
    std::int64_t version = 0;
    if (!transaction.IsActive() || !ReadInt(db, "PRAGMA user_version", version, error)) {
        error = db.LastError();
        return false;
    }
    if (version >= CurrentVersion())
        return true;
    for (const Migration& step : Migrations()) {
        if (step.version <= version)
            continue;
        if (!db.Execute(step.sql)) {
            error = "schema step " + std::to_string(step.version) + ": " + db.LastError();
            return false;
        }
    }
    // PRAGMA takes no parameters; both values are the program's constants.
    const std::string marks = "PRAGMA application_id = " + std::to_string(kApplicationId) +
                              "; PRAGMA user_version = " + std::to_string(CurrentVersion());
    if (!db.Execute(marks.c_str()) || !transaction.Commit()) {
        error = db.LastError();
        return false;
    }
    return true;
}

}  // namespace pricorne::storeschema
