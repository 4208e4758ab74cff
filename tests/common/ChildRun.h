#pragma once
// Runs a piece of a test in a child process of its own, so that what it
// costs is its own: whether it ended within a bound, what it reported and
// the peak resident memory the kernel counted for it.

#include <functional>
#include <string>

namespace pricorne::testkit {

struct ChildResult {
    bool ended = false;  // the body returned within the bound
    std::string report;  // what the body returned
    long peakKiB = 0;  // the child's peak resident set size
};

// Forks; the child runs `body` and ends at once (no destructor of the
// parent's objects runs in it), handing the parent the text `body` returned.
// A child still running after boundMs is killed and counts as not ended.
// Call it while the test process runs no thread of its own.
ChildResult RunInChild(const std::function<std::string()>& body, int boundMs);

}  // namespace pricorne::testkit
