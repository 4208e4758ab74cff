#pragma once
// The faults the stand-in store injects on request, each for the requests
// whose target (path and query) starts with a given prefix.

#include <string>
#include <string_view>
#include <vector>

namespace pricorne::devstore {

enum class FaultKind {
    Status,  // answer with the given HTTP status
    Garbage,  // status 200 with bytes that are neither gzip, JSON, XML nor HTML
    Truncated,  // status 200 with the first half of the real answer
    Drop,  // close the connection without answering
    Stall,  // answer nothing for a long time (or until the store stops)
    Huge,  // status 200 with an oversized body, streamed
    JsonBomb,  // status 200 with a JSON nesting bomb (gzip for the catalogue feeds)
    XmlBomb,  // status 200 with an XML nesting bomb
    GzipBomb,  // status 200 with a small gzip member that inflates past 1 GiB
    Drip,  // the real answer at four bytes a second
    Silence,  // the real answer's headers, then nothing for a long time
    Endless,  // an on-sale page that is always full, with fresh paths each time
    HugePaths,  // an on-sale page of 200,000 paths that reports 30
    GzipEndless,  // status 200 with a gzip stream of zeros that never ends
    LyingTrailer,  // status 200 with gzip junk whose last bytes announce 1 GiB
    HeaderFlood,  // status 200 with 1 MiB of headers before the real answer
};

struct FaultRule {
    std::string prefix;
    FaultKind kind = FaultKind::Status;
    int status = 0;  // for FaultKind::Status
};

// Reads "PREFIX=KIND" (KIND: a status code 100-599, garbage, truncated, drop,
// stall, huge, json-bomb, xml-bomb, gzip-bomb, drip, silence, endless,
// huge-paths, gzip-endless, lying-trailer or header-flood). The prefix may itself hold "=", so the last one separates.
bool ParseFaultRule(std::string_view text, FaultRule& rule);

class FaultPlan {
public:
    void Add(FaultRule rule) { rules_.push_back(std::move(rule)); }

    // The rule with the longest prefix that starts the target, or nullptr.
    const FaultRule* Match(std::string_view target) const;
    // True when some rule injects this kind of fault.
    bool Uses(FaultKind kind) const;

private:
    std::vector<FaultRule> rules_;
};

}  // namespace pricorne::devstore
