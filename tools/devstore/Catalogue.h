#pragma once
// The stand-in store's catalogue model: every offer with its id, type, path,
// flags, locales, regions and prices, generated once from a seed and a size.
// The feed writer, the on-sale search and the rating endpoint all read this
// one model, so the paths and prices they give agree with each other.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pricorne::devstore {

struct StoreRegion;

// Decorations of an offer's display name, so the feed carries the awkward
// names a real store has.
enum NameFlag : unsigned {
    kNameTrademark = 1u << 0,  // "™" after the game's title
    kNameHtmlAmpersand = 1u << 1,  // "&" written as "&amp;" inside the name
    kNameQuestion = 1u << 2,  // ends in "?"
    kNameEmoji = 1u << 3,  // a character outside GBK (an emoji)
    kNameQuoted = 1u << 4,  // holds double quotes
    kNameEscapedUnicode = 1u << 5,  // every non-ASCII character written as \uXXXX
};

struct CatalogueOffer {
    int index = 0;  // position in the feed's "offers" array
    std::string offerId;
    std::string offerType;  // empty: the feed leaves the field out
    std::string subType;  // gameDistributionSubType
    std::string itemName;
    std::string offerPath;  // empty: the feed leaves the field out
    std::string isPurchasable;  // "Y", "N", or empty: left out
    bool subscriberDiscount = false;
    bool giftable = false;
    int gameIndex = 0;  // the game the offer belongs to
    int variant = 0;  // which edition, pack or amount of that game
    unsigned nameFlags = 0;  // NameFlag bits
    std::string releaseDate;  // with or without a time; empty: left out
    bool hasPlatforms = true;  // false: "platforms" is an empty array
    bool localesListed = true;  // false: "softwareLocales" is left out
    std::vector<std::string> locales;
    std::vector<std::string> regions;  // empty: sold in every region
    double usdPrice = 0;  // 0: free
    int discountPercent = 0;  // the reduction while the offer is on sale
    bool onSale = false;
    std::uint64_t key = 0;  // per-offer key for derived values
};

// One product of the store's on-sale search.
struct OnSaleProduct {
    std::string path;  // may be a catalogue offer's path or a longer one
    bool hasPath = true;  // false: the search entry carries no path
    int offerIndex = -1;  // the catalogue offer it stands for, or -1
};

class Catalogue {
public:
    // onSaleCount < 0 puts about a fifth of the priced offers on sale (plus a
    // few search-only products); otherwise the search lists exactly that many
    // products, all with a path.
    Catalogue(std::uint32_t seed, int offerCount, int onSaleCount = -1);

    std::uint32_t Seed() const { return seed_; }
    const std::vector<CatalogueOffer>& Offers() const { return offers_; }
    const std::vector<OnSaleProduct>& OnSaleProducts() const { return onSale_; }

    // The first offer with exactly this id (letter case significant), or nullptr.
    const CatalogueOffer* FindOffer(std::string_view offerId) const;

    // Whether the region's feed lists the offer.
    static bool SoldIn(const CatalogueOffer& offer, std::string_view regionCode);

    // The offer's list price and its price after any sale reduction, as
    // decimal text in the region's currency; the final price scaled to
    // `percent` of itself (the store's price level).
    static std::string ListPrice(const CatalogueOffer& offer, const StoreRegion& region);
    static std::string FinalPrice(const CatalogueOffer& offer, const StoreRegion& region, int percent = 100);

    // Whether the rating answer for the region names the offer, and whether
    // that entry carries a price. Region-only offers are named only in their
    // regions, and a few others are left out or priceless in some regions.
    static bool RatedIn(const CatalogueOffer& offer, const StoreRegion& region);
    static bool RatingHasAmount(const CatalogueOffer& offer, const StoreRegion& region);

private:
    void ChooseOnSale(int onSaleCount);

    std::uint32_t seed_;
    std::vector<CatalogueOffer> offers_;
    std::vector<OnSaleProduct> onSale_;
    std::unordered_map<std::string, int> firstById_;
};

}  // namespace pricorne::devstore
