#pragma once
// One whole run of the program without a window, driven the way a user
// drives the window: the real start-up (chooser answered as the arguments
// say, announcement, on-sale scan, catalogue load), the rates typed in, the
// command, and then a snapshot of what the window shows. Message boxes and
// opened web pages are written as they happen.

#include <array>
#include <optional>

#include "cli/CliArguments.h"
#include "cli/CliRecordWriter.h"
#include "core/PriceCache.h"
#include "support/ServiceDefaults.h"

namespace pricorne {

class HeadlessPlatform;

class CliRun {
public:
    // The exit statuses of a run besides 0 (see Run).
    static constexpr int kNoCatalogue = 4;
    static constexpr int kCommandFailed = 5;

    CliRun(const CliArguments& arguments, const ServiceHosts& hosts, CliRecordWriter& out);

    // Runs the program on `platform` (built from the program's window
    // layouts) and gives the exit status: 0 after the snapshot of a command
    // that did its job; kCommandFailed after the snapshot of one that did
    // not (a price query or address lookup that did not start or got no
    // answer from any region, a rate fetch without a rate, a failed export);
    // kNoCatalogue when the program ended the run for want of a catalogue
    // (then without a snapshot).
    int Run(HeadlessPlatform& platform);

private:
    void TypeRates(HeadlessPlatform& platform) const;
    // Carries out the command; true when it started a price query or a rate
    // fetch that the run must wait for.
    bool CarryOutCommand(HeadlessPlatform& platform) const;
    // True for the commands that start a price query or a rate fetch.
    bool CommandStartsWork() const;
    // Makes exactly the rows whose offer id is listed the selected rows.
    void SelectRows(HeadlessPlatform& platform) const;
    void WriteSnapshot(HeadlessPlatform& platform);
    // One "failed" record per region whose answer to the price query failed.
    void WriteFailedRegions(const std::array<std::optional<RegionFailure>, kRegionCount>& failures);

    const CliArguments& arguments_;
    const ServiceHosts hosts_;
    CliRecordWriter& out_;
};

}  // namespace pricorne
