#pragma once
// pricorne-cli's `watch` commands, run without a window and without the
// catalogue: the watchlist's changes and listing, and the check of every
// watched game with its records, exit status and desktop notifications.

#include "cli/CliArguments.h"
#include "cli/CliRecordWriter.h"
#include "support/ServiceDefaults.h"

#include <cstdio>
#include <string>
#include <vector>

namespace pricorne {

class HeadlessPlatform;
struct WatchedGame;

class WatchRun {
public:
    // Exit statuses of a check.
    static constexpr int kNoHit = 0;
    static constexpr int kStoreFailure = 1;
    static constexpr int kNoRates = 2;
    static constexpr int kHit = 3;
    // Without a hit: the store answered the query of some watched games in
    // no region (they keep their last check).
    static constexpr int kUnanswered = 4;
    // How long a check with notifications waits for the user to pick their
    // action before it ends.
    static constexpr int kNotificationAnswerWaitMs = 15 * 60 * 1000;

    WatchRun(const CliArguments& arguments, const ServiceHosts& hosts, CliRecordWriter& out, std::FILE* diagnostics);

    // Carries out the watch command on `platform` (whose rate boxes the
    // check reads the rates into); the exit status.
    int Run(HeadlessPlatform& platform);

private:
    int Check(HeadlessPlatform& platform, const std::string& folder);
    // One notification per hit; the action opens the game's store page.
    void Notify(const std::vector<WatchedGame>& hits) const;
    // Writes `reason` (program text) to the diagnostics.
    void Warn(const std::string& reason) const;
    // Warn, then give `status`.
    int Fail(int status, const std::string& reason) const;

    const CliArguments& arguments_;
    const ServiceHosts& hosts_;
    CliRecordWriter& out_;
    std::FILE* diagnostics_;
};

}  // namespace pricorne
