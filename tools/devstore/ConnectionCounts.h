#pragma once
// What the stand-in store's servers count together, over both ports: the
// connections they accepted, numbered from 1 in that order, and the kept-alive
// connections they closed because no request came within the idle time.

#include <atomic>

namespace pricorne::devstore {

class ConnectionCounts {
public:
    // The number of a newly served connection.
    int NumberNext() { return ++numbered_; }

    void CountIdleClose() { ++idleClosed_; }
    int IdleClosed() const { return idleClosed_; }

private:
    std::atomic<int> numbered_{0};
    std::atomic<int> idleClosed_{0};
};

}  // namespace pricorne::devstore
