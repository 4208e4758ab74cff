#pragma once
// The stand-in store's price level while it runs: every final price is the
// generated one times a percentage, set for all offers or for one offer over
// the control path, so that tests can make prices change and build
// histories. Safe to use from the server's threads at once.

#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace pricorne::devstore {

class PriceLevels {
public:
    static constexpr int kMinPercent = 1;
    static constexpr int kMaxPercent = 1000;

    explicit PriceLevels(int percent = 100) : all_(percent) { }

    // Every offer at `percent`, forgetting levels set per offer.
    void SetAll(int percent);
    // One offer at `percent`.
    void SetOffer(std::string_view offerId, int percent);
    // The level of `offerId`, in percent.
    int PercentFor(std::string_view offerId) const;

private:
    mutable std::mutex mutex_;
    int all_;
    std::map<std::string, int, std::less<>> offers_;
};

}  // namespace pricorne::devstore
