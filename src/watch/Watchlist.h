#pragma once
// The watched games, kept in the price store's file: each with its target in
// yuan, the store path of its page when known, and what the last check saw.
// Every change is one transaction, and a check's results change only the
// columns a check owns, so a check and the window editing the list at the
// same time lose neither side's writes. Offer ids reach SQLite only as bound
// parameters.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "watch/CheapestRegion.h"

namespace pricorne {

class PriceStore;

struct WatchedGame {
    std::string offerId;
    std::string name;  // program text; empty until known
    double target = 0;  // yuan
    std::string storePath;  // the offer's store path ("/..."); empty when unknown
    // The figure of the hit last reported, while the price stays at or below
    // the target.
    std::optional<double> reported;
    std::int64_t checkedAt = 0;  // seconds since 1970 UTC; 0 before the first check
    std::optional<RegionYuan> cheapest;  // what the last check found
};

// What one check of a game found.
struct GameCheck {
    std::string offerId;
    std::optional<RegionYuan> cheapest;
};

// The outcome of a check for one game still watched when it was stored.
struct CheckOutcome {
    WatchedGame game;  // as stored after the check
    bool hit = false;
};

class Watchlist {
public:
    // `store` must be open; read-write for the changes.
    explicit Watchlist(PriceStore& store);

    // Watches `offerId` for `target` yuan, or sets the target of a game
    // already watched (a new target starts a new watch: a price already under
    // it counts as a hit again). The name is the one the price store last
    // saw for the offer unless `name` gives one; `storePath` is kept when
    // not empty.
    bool Add(const std::string& offerId, double target, const std::string& name, const std::string& storePath,
        std::string& error);
    // Stops watching `offerId`; `removed` says whether it was watched.
    bool Remove(const std::string& offerId, bool& removed, std::string& error);
    // Every watched game, ordered by offer id.
    bool List(std::vector<WatchedGame>& games, std::string& error);

    // Stores the checks made at `checkedAt` in one transaction and decides
    // for each game still watched whether it is a hit (once per drop); games
    // removed meanwhile are left out of `outcomes`. An empty name is filled
    // from the price store.
    bool RecordChecks(const std::vector<GameCheck>& checks, std::int64_t checkedAt, std::vector<CheckOutcome>& outcomes,
        std::string& error);

private:
    std::string KnownName(const std::string& offerId);
    bool Fail(std::string& error);

    PriceStore& store_;
};

}  // namespace pricorne
