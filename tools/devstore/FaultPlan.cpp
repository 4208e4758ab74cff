/*
 * Turns "PREFIX=KIND" text into fault rules, and for a request target picks the rule with the
 * longest prefix that starts it. Named kinds come from a fixed table. Any other kind must be a
 * three-digit HTTP status. The plan is a plain vector with no locking of its own, scanned in full
 * on each lookup.
 */
#include "FaultPlan.h"

#include <array>

namespace pricorne::devstore {

namespace {

struct NamedKind {
    const char* name;
    FaultKind kind;
};

// Names must match exactly and are case-sensitive; a kind found here wins before the numeric
// status path is tried.
constexpr std::array<NamedKind, 15> kKinds{{
    {"garbage", FaultKind::Garbage},
    {"truncated", FaultKind::Truncated},
    {"drop", FaultKind::Drop},
    {"stall", FaultKind::Stall},
    {"huge", FaultKind::Huge},
    {"json-bomb", FaultKind::JsonBomb},
    {"xml-bomb", FaultKind::XmlBomb},
    {"gzip-bomb", FaultKind::GzipBomb},
    {"drip", FaultKind::Drip},
    {"silence", FaultKind::Silence},
    {"endless", FaultKind::Endless},
    {"huge-paths", FaultKind::HugePaths},
    {"gzip-endless", FaultKind::GzipEndless},
    {"lying-trailer", FaultKind::LyingTrailer},
    {"header-flood", FaultKind::HeaderFlood},
}};

}  // namespace

bool ParseFaultRule(std::string_view text, FaultRule& rule)
{
    const std::size_t separator = text.rfind('=');
    // Rejects text with no "=", an empty prefix, or a prefix not starting with "/"; "/a=b=drop"
    // splits at the last "=" into prefix "/a=b" and kind "drop".
    if (separator == std::string_view::npos || separator == 0 || text[0] != '/')
        return false;
    const std::string_view kind = text.substr(separator + 1);
    FaultRule parsed;
    parsed.prefix = std::string(text.substr(0, separator));
    for (const NamedKind& named : kKinds) {
        if (kind == named.name) {
            parsed.kind = named.kind;
            rule = std::move(parsed);
            return true;
        }
    }
    // "503" gives status 503, while "99", "1000", "5x3" and "099" (which is 99) are rejected; rule
    // is left untouched on any failure.
    if (kind.size() != 3)
        return false;
    int status = 0;
    for (char c : kind) {
        if (c < '0' || c > '9')
            return false;
        status = status * 10 + (c - '0');
    }
    if (status < 100 || status > 599)
        return false;
    parsed.kind = FaultKind::Status;
    parsed.status = status;
    rule = std::move(parsed);
    return true;
}

bool FaultPlan::Uses(FaultKind kind) const
{
    for (const FaultRule& rule : rules_) {
        if (rule.kind == kind)
            return true;
    }
    return false;
}

const FaultRule* FaultPlan::Match(std::string_view target) const
{
    const FaultRule* best = nullptr;
    for (const FaultRule& rule : rules_) {
        // Only a strictly longer prefix replaces best, so among rules with equal prefixes the
        // first one added wins; no rules gives nullptr.
        if (target.substr(0, rule.prefix.size()) == rule.prefix && (!best || rule.prefix.size() > best->prefix.size()))
            best = &rule;
    }
    return best;
}

}  // namespace pricorne::devstore
