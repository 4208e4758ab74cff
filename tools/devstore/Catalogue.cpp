/*
 * Generates a repeatable offer catalogue from a seed and a size, giving each offer index its own
 * SeededRandom seeded by MixBits(seed, index). The first sixteen offers take each kind once and
 * later ones are drawn by weight. ApplyKind sets type, sub-type, purchasability and price, and the
 * constructor then fills path, name, flags, dates, locales, regions, discount and key. Once every
 * offer exists, firstById_ is built and ChooseOnSale runs, which needs that map. Regional prices
 * and rating presence come from the offer's key hashed with region fields, so repeated calls give
 * the same answers.
 */
#include "Catalogue.h"

#include "OfferTexts.h"
#include "SeededRandom.h"
#include "StoreRegions.h"

#include <array>
#include <cctype>
#include <cstdio>

namespace pricorne::devstore {

namespace {

// What a generated offer stands for; the feed only shows its fields.
enum class OfferKind {
    BaseGame,
    ExtraContent,
    Bundle,
    Currency,
    Subscription,
    OnTheHouse,  // free, listed even when it cannot be bought
    Demo,  // type "DEMO", never listed by the program
    Trial,  // a Trial sub-type, never listed
    RowItem,  // not purchasable, but its item name holds "ROW"
    NotPurchasable,  // "N" or no isPurchasable at all
    OtherType,  // a type outside the five the program counts
    MissingType,  // no offerType field
    RegionOnly,  // a base game sold in a few regions only
    FreeExtra,  // free downloadable content
    CaseTwin,  // another offer whose id differs from an earlier one in letter case only
    Duplicate,  // an earlier offer listed a second time
};

// The first offers cover every kind once, so even a small catalogue has the
// whole mix; later ones are drawn by weight (per mille).
constexpr std::array<OfferKind, 16> kOpeningKinds{{
    OfferKind::BaseGame,
    OfferKind::ExtraContent,
    OfferKind::Bundle,
    OfferKind::Currency,
    OfferKind::Subscription,
    OfferKind::OnTheHouse,
    OfferKind::Demo,
    OfferKind::Trial,
    OfferKind::RowItem,
    OfferKind::NotPurchasable,
    OfferKind::OtherType,
    OfferKind::CaseTwin,
    OfferKind::RegionOnly,
    OfferKind::FreeExtra,
    OfferKind::Duplicate,
    OfferKind::MissingType,
}};

// The weights add up to 1000, the range of the roll DrawKind takes.
struct KindWeight {
    OfferKind kind;
    int perMille;
};

constexpr std::array<KindWeight, 16> kKindWeights{{
    {OfferKind::BaseGame, 280},
    {OfferKind::ExtraContent, 400},
    {OfferKind::Bundle, 60},
    {OfferKind::Currency, 50},
    {OfferKind::Subscription, 8},
    {OfferKind::OnTheHouse, 1},
    {OfferKind::Demo, 20},
    {OfferKind::Trial, 20},
    {OfferKind::RowItem, 30},
    {OfferKind::NotPurchasable, 50},
    {OfferKind::OtherType, 12},
    {OfferKind::MissingType, 5},
    {OfferKind::RegionOnly, 40},
    {OfferKind::FreeExtra, 10},
    {OfferKind::CaseTwin, 9},
    {OfferKind::Duplicate, 5},
}};

// Walks the table subtracting weights until the roll falls inside one: for a roll of 700,
// 700-280=420 and 420-400=20, which is below 60, so Bundle.
OfferKind DrawKind(SeededRandom& random)
{
    int roll = random.Below(1000);
    for (const KindWeight& weight : kKindWeights) {
        if (roll < weight.perMille)
            return weight.kind;
        roll -= weight.perMille;
    }
    return OfferKind::ExtraContent;
}

// One element of `values`, chosen uniformly by index.
template <std::size_t N> double Pick(SeededRandom& random, const std::array<double, N>& values)
{
    return values[static_cast<std::size_t>(random.Below(static_cast<int>(N)))];
}

constexpr std::array<double, 8> kGamePrices{{4.99, 9.99, 14.99, 19.99, 29.99, 39.99, 59.99, 69.99}};
constexpr std::array<double, 7> kExtraPrices{{2.99, 4.99, 9.99, 14.99, 19.99, 24.99, 29.99}};
constexpr std::array<double, 4> kBundlePrices{{39.99, 49.99, 79.99, 99.99}};
constexpr std::array<double, 5> kCurrencyPrices{{4.99, 9.99, 19.99, 49.99, 99.99}};
constexpr std::array<double, 3> kSubscriptionPrices{{4.99, 14.99, 29.99}};
constexpr std::array<const char*, 3> kTrialSubTypes{{"Limited Trial", "Game Time Trial", "Limited Weekend Trial"}};
constexpr std::array<const char*, 3> kOtherTypes{{"Alpha", "Beta", "Miscellaneous"}};

// Style 0–5 gives the "Origin.OFR" form, 6–7 "OFB-EAST", 8 "DR", and 9 the hex form. The index
// keeps ids apart within a style, e.g. index 5 in style 0 gives "Origin.OFR.50.0001005".
std::string OfferIdFor(int index, SeededRandom& random)
{
    char text[64];
    const int style = random.Below(10);
    if (style < 6) {
        std::snprintf(text, sizeof text, "Origin.OFR.50.%07d", 1000 + index);
    } else if (style < 8) {
        std::snprintf(text, sizeof text, "OFB-EAST:%d", 100000000 + index * 13);
    } else if (style < 9) {
        std::snprintf(text, sizeof text, "DR:%d", 200000000 + index * 17);
    } else {
        std::snprintf(text, sizeof text, "SIMS4.OFF.SOLP.0x%016X", 0x1000u + static_cast<unsigned>(index));
    }
    return text;
}

// The id with its letter case changed: lower case when it has capitals,
// upper case otherwise.
std::string CaseTwinOf(const std::string& id)
{
    bool hasUpper = false;
    for (char c : id)
        hasUpper = hasUpper || std::isupper(static_cast<unsigned char>(c));
    std::string twin = id;
    for (char& c : twin) {
        c = static_cast<char>(
            hasUpper ? std::tolower(static_cast<unsigned char>(c)) : std::toupper(static_cast<unsigned char>(c)));
    }
    return twin;
}

// Year, month and day are drawn on every call, so the number of draws does not depend on the form.
// Days stop at 28, so every month is valid. Forms 0–69 carry an hour, 70–84 a date only and 85–99
// nothing. Forms up to 92 also list platforms.
std::string ReleaseDateFor(SeededRandom& random, bool& hasPlatforms)
{
    char text[32];
    const int form = random.Below(100);
    const int year = random.Between(2008, 2023);
    const int month = random.Between(1, 12);
    const int day = random.Between(1, 28);
    hasPlatforms = form < 93;
    if (form < 70) {
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:00:00", year, month, day, random.Between(0, 23));
        return text;
    }
    if (form < 85) {
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
        return text;
    }
    return {};
}

// Each decoration is rolled on its own, so an offer can carry several or none.
unsigned NameFlagsFor(SeededRandom& random)
{
    unsigned flags = 0;
    if (random.Percent(10))
        flags |= kNameTrademark;
    if (random.Percent(5))
        flags |= kNameHtmlAmpersand;
    if (random.Percent(4))
        flags |= kNameQuestion;
    if (random.Percent(2))
        flags |= kNameEmoji;
    if (random.Percent(2))
        flags |= kNameQuoted;
    if (random.Percent(5))
        flags |= kNameEscapedUnicode;
    return flags;
}

// Decorations the opening offers carry, so a small catalogue holds each.
constexpr std::array<unsigned, 6> kOpeningNameFlags{{
    kNameTrademark,
    kNameHtmlAmpersand,
    kNameQuestion,
    kNameEmoji | kNameEscapedUnicode,
    kNameQuoted,
    kNameEmoji,
}};

// Sets the defaults "Y" and "Normal Game" first so each case only overrides. Kinds that set no
// usdPrice stay at 0, meaning free. Duplicate offers are copied in the constructor before this is
// ever reached.
void ApplyKind(CatalogueOffer& offer, OfferKind kind, SeededRandom& random)
{
    offer.isPurchasable = "Y";
    offer.subType = "Normal Game";
    switch (kind) {
    case OfferKind::BaseGame:
    case OfferKind::RegionOnly:
    case OfferKind::CaseTwin:
        offer.offerType = "Base Game";
        offer.usdPrice = Pick(random, kGamePrices);
        break;
    case OfferKind::ExtraContent:
        offer.offerType = "Extra Content";
        offer.usdPrice = Pick(random, kExtraPrices);
        break;
    case OfferKind::FreeExtra:
        offer.offerType = "Extra Content";
        break;
    case OfferKind::Bundle:
        offer.offerType = "Bundle";
        offer.usdPrice = Pick(random, kBundlePrices);
        break;
    case OfferKind::Currency:
        offer.offerType = "Fictional Currency";
        offer.usdPrice = Pick(random, kCurrencyPrices);
        break;
    case OfferKind::Subscription:
        offer.offerType = "Subscription";
        offer.usdPrice = Pick(random, kSubscriptionPrices);
        break;
    case OfferKind::OnTheHouse:
        offer.offerType = "Base Game";
        offer.subType = "On the House";
        offer.isPurchasable = random.Percent(50) ? "Y" : "N";
        break;
    case OfferKind::Demo:
        offer.offerType = "DEMO";
        offer.subType = random.Percent(50) ? "Demo" : "On the House";
        break;
    case OfferKind::Trial:
        offer.offerType = "Base Game";
        offer.subType = kTrialSubTypes[static_cast<std::size_t>(random.Below(3))];
        break;
    case OfferKind::RowItem:
        offer.offerType = "Base Game";
        offer.isPurchasable = "N";
        offer.usdPrice = Pick(random, kGamePrices);
        break;
    case OfferKind::NotPurchasable:
        offer.offerType = random.Percent(50) ? "Base Game" : "Extra Content";
        offer.isPurchasable = random.Percent(50) ? "N" : "";
        offer.usdPrice = Pick(random, kExtraPrices);
        break;
    case OfferKind::OtherType:
        offer.offerType = kOtherTypes[static_cast<std::size_t>(random.Below(3))];
        break;
    case OfferKind::MissingType:
        offer.offerType.clear();
        offer.usdPrice = Pick(random, kExtraPrices);
        break;
    case OfferKind::Duplicate:
        break;
    }
}

// Takes 1 to 5 region codes, stepping 5 places at a time through StoreRegions() from a random
// start and wrapping at the end. With 20 regions, a start of 18 and 3 picks, it takes positions
// 18, 3 and 8.
std::vector<std::string> RegionSubset(SeededRandom& random)
{
    std::vector<std::string> regions;
    const auto all = StoreRegions();
    const int first = random.Below(static_cast<int>(all.size()));
    const int count = random.Between(1, 5);
    for (int i = 0; i < count; ++i)
        regions.push_back(all[static_cast<std::size_t>(first + i * 5) % all.size()].code);
    return regions;
}

}  // namespace

Catalogue::Catalogue(std::uint32_t seed, int offerCount, int onSaleCount) : seed_(seed)
{
    // A negative or zero size gives an empty catalogue.
    const int count = offerCount > 0 ? offerCount : 0;
    const int games = GameCountFor(count);
    offers_.reserve(static_cast<std::size_t>(count));
    for (int index = 0; index < count; ++index) {
        SeededRandom random(MixBits(seed, static_cast<std::uint64_t>(index)));
        OfferKind kind = index < static_cast<int>(kOpeningKinds.size()) ? kOpeningKinds[static_cast<std::size_t>(index)]
                                                                        : DrawKind(random);
        // Index 0 has no earlier offer to copy or twin, so those kinds become a base game there.
        if ((kind == OfferKind::CaseTwin || kind == OfferKind::Duplicate) && index == 0)
            kind = OfferKind::BaseGame;

        if (kind == OfferKind::Duplicate) {
            // The copy keeps every field of the earlier offer, including id, key and price; only
            // its feed position changes.
            CatalogueOffer copy = offers_[static_cast<std::size_t>(random.Below(index))];
            copy.index = index;
            offers_.push_back(std::move(copy));
            continue;
        }

        CatalogueOffer offer;
        offer.index = index;
        // A twin borrows only an earlier offer's id, with its case changed; every other field is
        // generated afresh.
        offer.offerId = kind == OfferKind::CaseTwin
                            ? CaseTwinOf(offers_[static_cast<std::size_t>(random.Below(index))].offerId)
                            : OfferIdFor(index, random);
        ApplyKind(offer, kind, random);
        const int drawnGame = random.Below(games);  // drawn always, so later draws do not depend on the size
        // The first `games` offers take games 0, 1, … in turn, so each game has at least one
        // offer; later offers pick one at random.
        offer.gameIndex = index < games ? index : drawnGame;
        offer.variant = random.Below(VariantCount(offer.offerType, offer.subType));
        // About 4% of offers get no path, which also keeps them out of the on-sale list.
        if (random.Percent(96))
            offer.offerPath = OfferPathFor(offer.gameIndex, offer.offerType, offer.subType, offer.variant);
        offer.itemName = ItemNameFor(offer.gameIndex, offer.offerType, offer.subType, offer.variant);
        if (kind == OfferKind::RowItem)
            offer.itemName += " ROW";
        // Free offers are never marked for subscriber discount or as giftable.
        offer.subscriberDiscount = offer.usdPrice > 0 && random.Percent(40);
        offer.giftable = offer.usdPrice > 0 && random.Percent(55);
        // The first six offers take fixed decorations so that even a small catalogue shows each
        // one.
        offer.nameFlags = index < static_cast<int>(kOpeningNameFlags.size())
                              ? kOpeningNameFlags[static_cast<std::size_t>(index)]
                              : NameFlagsFor(random);
        offer.releaseDate = ReleaseDateFor(random, offer.hasPlatforms);
        // Rolls 0–3 leave "softwareLocales" out and 4–9 list it empty; otherwise 1 to
        // LocaleCount() locales are taken in order from a random first one.
        const int localeRoll = random.Below(100);
        offer.localesListed = localeRoll >= 4;
        const int localeCount = localeRoll < 10 ? 0 : random.Between(1, LocaleCount());
        const int firstLocale = random.Below(LocaleCount());
        for (int j = 0; j < localeCount; ++j)
            offer.locales.push_back(LocaleCode(firstLocale + j));
        if (kind == OfferKind::RegionOnly)
            offer.regions = index < static_cast<int>(kOpeningKinds.size()) ? std::vector<std::string>{"TW", "HK"}
                                                                           : RegionSubset(random);
        // Gives 20% to 75% off in steps of 5.
        offer.discountPercent = random.Between(4, 15) * 5;
        // Derived from the seed and the id, so offers with the same id share a key and a case twin
        // gets a different one.
        offer.key = MixBits(seed, HashText(offer.offerId.data(), offer.offerId.size()));
        offers_.push_back(std::move(offer));
    }
    for (const CatalogueOffer& offer : offers_)
        firstById_.emplace(offer.offerId, offer.index);
    ChooseOnSale(onSaleCount);
}

// With a negative count, an offer goes on sale when its key passes a roughly 20% test. Otherwise
// the first eligible offers in feed order are taken, and made-up paths fill the list up to exactly
// onSaleCount.
void Catalogue::ChooseOnSale(int onSaleCount)
{
    const auto eligible = [](const CatalogueOffer& offer) {
        return offer.usdPrice > 0 && offer.isPurchasable == "Y" && !offer.offerPath.empty();
    };
    if (onSaleCount < 0) {
        for (CatalogueOffer& offer : offers_) {
            offer.onSale = eligible(offer) && MixBits(offer.key, 1) % 100 < 20;
            // A duplicate can be flagged on sale but is not listed again, because FindOffer
            // returns its original.
            if (!offer.onSale || FindOffer(offer.offerId) != &offer)
                continue;
            onSale_.push_back({offer.offerPath, true, offer.index});
            // Now and then the search also lists a product the catalogue does
            // not have, whose path extends an offer's path.
            if (onSale_.size() % 25 == 0)
                onSale_.push_back({offer.offerPath + "/pre-order", true, -1});
        }
        // One entry without a path is placed at the middle: with 10 entries it goes in at position
        // 5.
        if (!onSale_.empty())
            onSale_.insert(
                onSale_.begin() + static_cast<std::ptrdiff_t>(onSale_.size() / 2), OnSaleProduct{"", false, -1});
        return;
    }
    for (CatalogueOffer& offer : offers_) {
        if (static_cast<int>(onSale_.size()) >= onSaleCount)
            break;
        if (!eligible(offer) || FindOffer(offer.offerId) != &offer)
            continue;
        offer.onSale = true;
        onSale_.push_back({offer.offerPath, true, offer.index});
    }
    // The padding entries get paths that match no offer and carry offerIndex -1.
    for (int extra = 0; static_cast<int>(onSale_.size()) < onSaleCount; ++extra) {
        onSale_.push_back({"/store-only/bundle-" + std::to_string(extra), true, -1});
    }
}

const CatalogueOffer* Catalogue::FindOffer(std::string_view offerId) const
{
    // The lookup is exact, with letter case significant, so a case twin is found under its own id
    // and not its original's.
    const auto found = firstById_.find(std::string(offerId));
    return found == firstById_.end() ? nullptr : &offers_[static_cast<std::size_t>(found->second)];
}

bool Catalogue::SoldIn(const CatalogueOffer& offer, std::string_view regionCode)
{
    // An empty region list means the offer is sold in every region.
    if (offer.regions.empty())
        return true;
    for (const std::string& region : offer.regions) {
        if (region == regionCode)
            return true;
    }
    return false;
}

namespace {

// Regional pricing: each offer costs a little more or less than the plain
// conversion in each currency, always the same for the same offer.
double RegionalFactor(const CatalogueOffer& offer, const StoreRegion& region)
{
    // The roll runs from 0 to 35, so the factor runs from 0.75 to 1.10; a roll of 10 gives 0.85.
    const std::uint64_t roll = MixBits(offer.key, HashText(region.currency, 3)) % 36;
    return 0.75 + static_cast<double>(roll) / 100.0;
}

}  // namespace

std::string Catalogue::ListPrice(const CatalogueOffer& offer, const StoreRegion& region)
{
    return FormatRegionalPrice(region, offer.usdPrice, RegionalFactor(offer, region));
}

std::string Catalogue::FinalPrice(const CatalogueOffer& offer, const StoreRegion& region, int percent)
{
    // An offer on sale at 20 USD with 25% off has a share of 0.75, giving 15; at percent 80 this
    // becomes 12 before the regional factor is applied.
    const double share = offer.onSale ? (100 - offer.discountPercent) / 100.0 : 1.0;
    return FormatRegionalPrice(region, offer.usdPrice * share * percent / 100.0, RegionalFactor(offer, region));
}

bool Catalogue::RatedIn(const CatalogueOffer& offer, const StoreRegion& region)
{
    // About 4% of the regions that sell an offer leave it out of the rating; the +7 keeps this
    // roll apart from the +11 roll below.
    return SoldIn(offer, region.code) && MixBits(offer.key, HashText(region.code, 2) + 7) % 100 >= 4;
}

bool Catalogue::RatingHasAmount(const CatalogueOffer& offer, const StoreRegion& region)
{
    // About 3% of entries carry no amount; unlike RatedIn, this does not check where the offer is
    // sold.
    return MixBits(offer.key, HashText(region.code, 2) + 11) % 100 >= 3;
}

}  // namespace pricorne::devstore
