#pragma once
// The faults the stand-in store injects on request, each for the requests
// whose target (path and query) starts with a given prefix.

#include <string>
#include <string_view>
#include <vector>

namespace pricorne::devstore {

enum class FaultKind {
    Status,     // answer with the given HTTP status
    Garbage,    // status 200 with bytes that are neither gzip, JSON, XML nor HTML
    Truncated,  // status 200 with the first half of the real answer
    Drop,       // close the connection without answering
    Stall,      // answer nothing for a long time (or until the store stops)
    Huge,       // status 200 with an oversized body, streamed
};

struct FaultRule {
    std::string prefix;
    FaultKind kind = FaultKind::Status;
    int status = 0;  // for FaultKind::Status
};

// Reads "PREFIX=KIND" (KIND: a status code 100-599, garbage, truncated, drop,
// stall or huge). The prefix may itself hold "=", so the last one separates.
bool ParseFaultRule(std::string_view text, FaultRule& rule);

class FaultPlan {
public:
    void Add(FaultRule rule) { rules_.push_back(std::move(rule)); }

    // The rule with the longest prefix that starts the target, or nullptr.
    const FaultRule* Match(std::string_view target) const;

private:
    std::vector<FaultRule> rules_;
};

}  // namespace pricorne::devstore
