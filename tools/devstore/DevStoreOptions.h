#pragma once
// The command line of pricorne-devstore.

#include "FaultPlan.h"

#include <cstdint>
#include <string>

namespace pricorne::devstore {

struct DevStoreOptions {
    std::uint32_t seed = 1;
    int offers = 300;
    int onSale = -1;  // products of the on-sale search; -1: about a fifth of the offers
    int httpsPort;  // 0 picks a free port
    int httpPort;
    std::string certDir;
    int latencyMs = 0;
    int pricePercent = 100;  // price level at start, in percent of the generated prices
    int rateLimitKbps = 0;  // KiB per second each connection may send; 0: no limit
    int idleCloseSeconds = 15;  // a kept-alive connection idle this long is closed
    bool dropOnReuse = false;  // the first request on a reused connection is dropped
    FaultPlan faults;
    bool hasAnnouncement = true;
    std::string announcement;  // UTF-8, as typed
    std::string logFile;  // empty: no request log
    bool conditional = true;  // feeds carry ETag and Last-Modified and answer 304

    DevStoreOptions();
};

enum class ParseOutcome { Run, Help, Error };

// Reads the arguments after the program name; on Error, `error` says why.
ParseOutcome ParseDevStoreOptions(int argc, const char* const* argv, DevStoreOptions& options, std::string& error);

// The --help text.
std::string DevStoreHelpText();

}  // namespace pricorne::devstore
