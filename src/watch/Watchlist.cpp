/*
 * Keeps the watched games in the watched_game table of the price store's database, always through
 * prepared statements with bound parameters. Add upserts one game, Remove deletes one, and List
 * reads every row through ReadGame. RecordChecks rereads each checked game inside one transaction,
 * lets DecidePriceDrop decide the hit, and writes back only the check's own columns. KnownName
 * fills missing names from the price history, and each failure goes through Fail, which copies the
 * database's last error into the caller's string.
 */
#include "watch/Watchlist.h"

#include "history/PriceStore.h"
#include "watch/PriceDropRule.h"

namespace pricorne {

namespace {

// ReadGame reads by index 0 to 7 in exactly this order, so a column added or moved here must move
// there too.
constexpr const char* kGameColumns =
    "offer_id, name, target, store_path, reported, checked_at, cheapest_region, cheapest_yuan";

// A game from a statement whose columns are kGameColumns.
WatchedGame ReadGame(const SqliteStatement& row)
{
    WatchedGame game;
    game.offerId = row.Text(0);
    game.name = row.Text(1);
    game.target = row.Real(2);
    game.storePath = row.Text(3);
    if (!row.IsNull(4))
        game.reported = row.Real(4);
    // A null checked_at reads as 0, the value that marks a game never checked.
    game.checkedAt = row.IsNull(5) ? 0 : row.Int(5);
    // A cheapest region is kept only when both its region and its yuan are set; one without the
    // other reads as no cheapest at all.
    if (!row.IsNull(6) && !row.IsNull(7))
        game.cheapest = RegionYuan{static_cast<int>(row.Int(6)), row.Real(7)};
    return game;
}

// Binds the value when present and SQL NULL when empty, returning the statement so binds can be
// chained.
template <typename T>
SqliteStatement& BindOptional(SqliteStatement& statement, int index, const std::optional<T>& value)
{
    return value ? statement.Bind(index, *value) : statement.BindNull(index);
}

}  // namespace

Watchlist::Watchlist(PriceStore& store) : store_(store) { }

bool Watchlist::Fail(std::string& error)
{
    error = store_.Database().LastError();
    return false;
}

// Takes the name from the history entry with the latest lastSeen among those with a non-empty
// name. An unreadable history or no named entry gives an empty string, and the history's error is
// dropped.
std::string Watchlist::KnownName(const std::string& offerId)
{
    std::vector<PriceEntry> entries;
    std::string ignored;
    if (!store_.History(offerId, entries, ignored))
        return {};
    const PriceEntry* latest = nullptr;
    for (const PriceEntry& entry : entries)
        if (!entry.name.empty() && (!latest || entry.lastSeen > latest->lastSeen))
            latest = &entry;
    return latest ? latest->name : std::string();
}

bool Watchlist::Add(const std::string& offerId, double target, const std::string& name, const std::string& storePath,
    std::string& error)
{
    SqliteDatabase& db = store_.Database();
    // The known name is read before the transaction opens, so the history is not read while the
    // write is held.
    const std::string knownName = name.empty() ? KnownName(offerId) : name;
    SqliteTransaction transaction(db);
    // For an offer already watched, an empty name or store path keeps the stored one. A changed
    // target clears reported, so a price already under the new target is a hit again; the same
    // target keeps it. Every right-hand side of an SQLite UPDATE sees the old row, so the CASE
    // compares the old target even though target is set in the same statement.
    SqliteStatement upsert =
        db.Prepare("INSERT INTO watched_game(offer_id, name, target, store_path) VALUES(?1, ?2, ?3, ?4) "
                   "ON CONFLICT(offer_id) DO UPDATE SET "
                   "  name = CASE WHEN ?2 <> '' THEN ?2 ELSE name END, "
                   "  store_path = CASE WHEN ?4 <> '' THEN ?4 ELSE store_path END, "
                   "  reported = CASE WHEN target <> ?3 THEN NULL ELSE reported END, "
                   "  target = ?3");
    if (!transaction.IsActive() || !upsert.IsValid())
        return Fail(error);
    upsert.Bind(1, offerId).Bind(2, knownName).Bind(3, target).Bind(4, storePath);
    if (!upsert.Run() || !transaction.Commit())
        return Fail(error);
    return true;
}

bool Watchlist::Remove(const std::string& offerId, bool& removed, std::string& error)
{
    SqliteDatabase& db = store_.Database();
    // RETURNING yields a row only when a row was deleted, so the first Step tells whether the
    // offer was watched.
    SqliteStatement remove = db.Prepare("DELETE FROM watched_game WHERE offer_id = ?1 RETURNING offer_id");
    if (!remove.IsValid())
        return Fail(error);
    remove.Bind(1, offerId);
    removed = remove.Step();
    if (remove.Failed() || (removed && !remove.Run()))
        return Fail(error);
    return true;
}

bool Watchlist::List(std::vector<WatchedGame>& games, std::string& error)
{
    SqliteDatabase& db = store_.Database();
    SqliteStatement select =
        db.Prepare((std::string("SELECT ") + kGameColumns + " FROM watched_game ORDER BY offer_id").c_str());
    if (!select.IsValid())
        return Fail(error);
    games.clear();
    while (select.Step())
        games.push_back(ReadGame(select));
    // A Step that ended in an error rather than after the last row fails the whole call, though
    // games read so far stay in `games`.
    return select.Failed() ? Fail(error) : true;
}

bool Watchlist::RecordChecks(const std::vector<GameCheck>& checks, std::int64_t checkedAt,
    std::vector<CheckOutcome>& outcomes, std::string& error)
{
    SqliteDatabase& db = store_.Database();
    // Names are looked up before the write lock is taken, so that the lock
    // is held only for the short writes.
    std::vector<std::string> names;
    names.reserve(checks.size());
    for (const GameCheck& check : checks)
        names.push_back(KnownName(check.offerId));

    SqliteTransaction transaction(db);
    SqliteStatement select =
        db.Prepare((std::string("SELECT ") + kGameColumns + " FROM watched_game WHERE offer_id = ?1").c_str());
    SqliteStatement update =
        db.Prepare("UPDATE watched_game SET reported = ?2, checked_at = ?3, cheapest_region = ?4, cheapest_yuan = ?5, "
                   "name = CASE WHEN name = '' THEN ?6 ELSE name END WHERE offer_id = ?1");
    if (!transaction.IsActive() || !select.IsValid() || !update.IsValid())
        return Fail(error);
    std::vector<CheckOutcome> decided;
    for (std::size_t i = 0; i < checks.size(); ++i) {
        const GameCheck& check = checks[i];
        select.Reset();
        select.Bind(1, check.offerId);
        // No row means the game was removed after the check began, so it is skipped and left out
        // of the outcomes. A failed step returns before Commit.
        if (!select.Step()) {
            if (select.Failed())
                return Fail(error);
            continue;  // no longer watched
        }
        CheckOutcome outcome{ReadGame(select), false};
        WatchedGame& game = outcome.game;
        const std::optional<double> figure =
            check.cheapest ? std::optional<double>(check.cheapest->yuan) : std::nullopt;
        const PriceDropDecision decision = DecidePriceDrop(figure, game.target, game.reported);
        outcome.hit = decision.hit;
        game.reported = decision.reported;
        game.checkedAt = checkedAt;
        game.cheapest = check.cheapest;
        // The outcome's name follows the same rule as the UPDATE's CASE, so it matches what is
        // stored.
        if (game.name.empty())
            game.name = names[i];
        update.Reset();
        // Only the check's columns and an empty name are written, while the target and store path,
        // which Add may change meanwhile, are left alone.
        update.Bind(1, check.offerId).Bind(3, checkedAt).Bind(6, names[i]);
        BindOptional(update, 2, decision.reported);
        if (check.cheapest)
            update.Bind(4, static_cast<std::int64_t>(check.cheapest->region)).Bind(5, check.cheapest->yuan);
        else
            update.BindNull(4).BindNull(5);
        if (!update.Run())
            return Fail(error);
        decided.push_back(std::move(outcome));
    }
    if (!transaction.Commit())
        return Fail(error);
    // Outcomes are replaced only after the commit, so a failed call leaves the caller's vector as
    // it was.
    outcomes = std::move(decided);
    return true;
}

}  // namespace pricorne
