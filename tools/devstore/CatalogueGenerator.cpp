#include "CatalogueGenerator.h"

#include "Catalogue.h"
#include "OfferTexts.h"
#include "SeededRandom.h"
#include "StoreRegions.h"

#include <array>
#include <cstdio>

namespace pricorne::devstore {

namespace {

void AppendUnit(std::string& out, unsigned unit)
{
    char text[8];
    std::snprintf(text, sizeof text, "\\u%04x", unit & 0xFFFFu);
    out += text;
}

// Decodes one UTF-8 character at text[i]; returns its length (1 for a stray byte).
std::size_t DecodeUtf8(std::string_view text, std::size_t i, unsigned& codePoint)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned lead = byte(i);
    // The length comes from the lead byte alone: 0xF0 and up gives 4, 0xE0 and up gives 3, 0xC0
    // and up gives 2. ASCII and continuation bytes (0x80–0xBF) give 1.
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // A one-byte lead, or a sequence that would run past the end, comes back as its own byte value
    // with length 1, and the caller then copies it unchanged.
    if (length == 1 || i + length > text.size()) {
        codePoint = lead;
        return 1;
    }
    // The mask keeps the lead's payload bits: 0x1F for length 2, 0x0F for 3, 0x07 for 4. Each
    // following byte adds six bits. For example, C3 A9 gives (0x03<<6)|0x29 = 0xE9.
    codePoint = lead & (0x3Fu >> (length - 1));
    for (std::size_t k = 1; k < length; ++k)
        codePoint = (codePoint << 6) | (byte(i + k) & 0x3Fu);
    return length;
}

// Builds compact JSON text, keeping track of where commas go.
class JsonBuilder {
public:
    // Appends to the caller's string, which must outlive the builder. first_ starts true, so the
    // outermost value gets no comma.
    explicit JsonBuilder(std::string& out) : out_(out) { }

    // afterKey_ makes the value that follows skip its comma, because that value belongs to the key
    // rather than following a sibling.
    JsonBuilder& Key(std::string_view name)
    {
        Separate();
        out_ += '"';
        out_ += name;
        out_ += "\":";
        afterKey_ = true;
        return *this;
    }
    JsonBuilder& Text(std::string_view text, bool escapeNonAscii = false)
    {
        Separate();
        out_ += '"';
        AppendJsonEscaped(out_, text, escapeNonAscii);
        out_ += '"';
        return *this;
    }
    JsonBuilder& Raw(std::string_view literal)  // numbers, true, false, null
    {
        Separate();
        out_ += literal;
        return *this;
    }
    JsonBuilder& Number(long long value) { return Raw(std::to_string(value)); }
    JsonBuilder& Flag(bool value) { return Raw(value ? "true" : "false"); }
    // first_ is set after the bracket, so the first member inside skips its comma.
    JsonBuilder& Open(char bracket)
    {
        Separate();
        out_ += bracket;
        first_ = true;
        return *this;
    }
    // Close does not call Separate, so no comma goes before a closing bracket. Clearing first_
    // gives the next sibling one. Callers must pair each Open with a Close of the matching
    // bracket.
    JsonBuilder& Close(char bracket)
    {
        out_ += bracket;
        first_ = false;
        return *this;
    }

private:
    // One flag is enough for nesting: a comma is needed after any finished value except right
    // after a key. For example, Open('[') Text(a) Text(b) Close(']') writes ["a","b"]: a sees
    // first_ true, b sees it false.
    void Separate()
    {
        if (afterKey_) {
            afterKey_ = false;
        } else if (!first_) {
            out_ += ',';
        }
        first_ = false;
    }

    std::string& out_;
    bool first_ = true;
    bool afterKey_ = false;
};

// Indexed with random.Below(12) in WriteOffer, so the bound and the array size must change
// together.
constexpr std::array<const char*, 12> kTags{{
    "Action",
    "Adventure",
    "Shooter",
    "Racing",
    "Sports",
    "Simulation",
    "Strategy",
    "RPG",
    "Multiplayer",
    "Co-op",
    "Open World",
    "Family",
}};
// Indexed with random.Below(5); the bound must match the five entries.
constexpr std::array<const char*, 5> kEsrb{{"E", "E10+", "T", "M", "RP"}};
constexpr std::array<const char*, 5> kDescriptors{
    {"Blood", "Violence", "Strong Language", "In-Game Purchases", "Users Interact"}};

// Writes an image object whose url joins the base, the name and the size. For example, name
// screenshot2 gives base + "screenshot2_1920x1080.jpg".
void WriteImage(JsonBuilder& json, const std::string& base, const char* name, int width, int height)
{
    json.Open('{');
    json.Key("url").Text(base + name + "_" + std::to_string(width) + "x" + std::to_string(height) + ".jpg");
    json.Key("width").Number(width).Key("height").Number(height);
    json.Close('}');
}

// Writes one offer object. The order of the random draws is part of the output. Adding, removing
// or reordering any random call shifts every later random field of that offer.
void WriteOffer(JsonBuilder& json, const CatalogueOffer& offer, const StoreRegion& region, bool chinese)
{
    // The key is mixed with 1 for Chinese and 2 otherwise, so the two languages get different
    // random fields for the same offer.
    SeededRandom random(MixBits(offer.key, chinese ? 1 : 2));
    const std::string gameKey = GameKey(offer.gameIndex);
    const std::string franchise = FranchiseKey(offer.gameIndex);
    // Image paths are numbered by adding gameIndex to a fixed base, so all offers of one game
    // share pack art and screenshot paths.
    const std::string imageBase = "https://eaassets-a.akamaihd.net/origin-com-store-final-assets-prod/" +
                                  std::to_string(196000 + offer.gameIndex) + "/";
    // 180000 + 7·gameIndex; for example, game 3 gives 180021. mdmMasterTitle below writes the same
    // value as a number, so the two must change together.
    const std::string masterTitleId = std::to_string(180000 + offer.gameIndex * 7);

    json.Open('{');
    json.Key("offerId").Text(offer.offerId);
    if (!offer.offerType.empty())
        json.Key("offerType").Text(offer.offerType);
    json.Key("masterTitleId").Text(masterTitleId);
    json.Key("gameDistributionSubType").Text(offer.subType);
    json.Key("itemName").Text(offer.itemName);
    // Written raw: a hand-quoted string, or the literal null when the type is empty. The offerType
    // key above is left out in that case.
    json.Key("itemType").Raw(offer.offerType.empty() ? "null" : "\"" + offer.offerType + "\"");
    // Base Game shows as Full Game, an empty type as Other, and any other type as itself.
    json.Key("originDisplayType")
        .Text(offer.offerType == "Base Game" ? "Full Game"
              : offer.offerType.empty()      ? "Other"
                                             : offer.offerType);
    if (!offer.offerPath.empty())
        json.Key("offerPath").Text(offer.offerPath);
    json.Key("projectNumber").Text(std::to_string(300000 + offer.index));
    // The modulo keeps contentId within 1000000..9999999.
    json.Key("contentId").Text(std::to_string(1000000 + static_cast<int>(offer.key % 9000000)));
    json.Key("gameNameFacetKey").Text(gameKey);
    // The last path segment: "/a/b/standard" gives "standard". A path with no slash gives the
    // whole path, because npos + 1 wraps to 0.
    json.Key("gameEditionTypeFacetKey")
        .Text(offer.offerPath.empty() ? "" : offer.offerPath.substr(offer.offerPath.rfind('/') + 1));
    json.Key("franchiseFacetKey").Text(franchise);

    json.Key("platforms").Open('[');
    // Without platforms the array stays empty. With them, PCWIN comes first and MAC follows when
    // the 30% draw succeeds.
    if (offer.hasPlatforms) {
        json.Open('{');
        json.Key("platform").Text("PCWIN");
        if (!offer.releaseDate.empty())
            json.Key("releaseDate").Text(offer.releaseDate);
        // Falls back to a fixed date when releaseDate is empty, while releaseDate itself is then
        // left out.
        json.Key("downloadStartDate").Text(offer.releaseDate.empty() ? "2012-01-01T00:00:00" : offer.releaseDate);
        json.Key("useEndDate").Raw("null");
        json.Key("multiPlayerId").Text(offer.offerId + "_MP");
        json.Key("executePathOverride").Raw("null");
        json.Key("achievementSetOverride")
            .Text(std::to_string(50000 + offer.gameIndex) + "_" + std::to_string(offer.index % 97) + "_50844");
        json.Key("showSubsSaveGameWarning").Flag(false);
        json.Close('}');
        // This draw is taken only for offers with platforms, so for those offers every later
        // random field comes from a shifted sequence.
        if (random.Percent(30)) {
            json.Open('{');
            json.Key("platform").Text("MAC");
            json.Key("releaseDate").Text("2099-12-31T00:00:00");
            json.Key("downloadStartDate").Raw("null");
            json.Close('}');
        }
    }
    json.Close(']');

    json.Key("countries").Open('{');
    json.Key("countryCode").Text(region.code);
    if (!offer.isPurchasable.empty())
        json.Key("isPurchasable").Text(offer.isPurchasable);
    json.Key("inStock").Text("Y");
    json.Key("hasSubscriberDiscount").Text(offer.subscriberDiscount ? "Y" : "N");
    json.Key("giftable").Text(offer.giftable ? "Y" : "N");
    json.Key("countryCurrency").Text(region.currency);
    // Whatever ListPrice returns is written unquoted, as a raw literal.
    json.Key("catalogPrice").Raw(Catalogue::ListPrice(offer, region));
    // Regions with zero decimals always report tax included. Because of the short circuit, the 50%
    // draw is consumed only for the other regions.
    json.Key("isTaxIncluded").Flag(region.decimals == 0 || random.Percent(50));
    json.Key("subscriberDiscountPercent").Raw(offer.subscriberDiscount ? "10" : "null");
    json.Close('}');

    const std::string name = DisplayNameFor(offer, chinese);
    json.Key("i18n").Open('{');
    json.Key("displayName").Text(name, (offer.nameFlags & kNameEscapedUnicode) != 0);
    // The long description uses key + 1, so its text source differs from the short description's.
    json.Key("shortDescription").Text(DescriptionFor(offer.key, chinese, random.Between(1, 3)));
    json.Key("longDescription").Text(DescriptionFor(offer.key + 1, chinese, random.Between(6, 18)));
    json.Key("officialSiteURL").Text("https://www.ea.com/games/" + franchise + "/" + gameKey);
    json.Key("eulaURL").Text("https://tos.ea.com/legalapp/webterms/US/" + std::string(chinese ? "zh" : "en") + "/PC/");
    json.Key("packArtSmall").Text(imageBase + "63x89.jpg");
    json.Key("packArtMedium").Text(imageBase + "142x200.jpg");
    json.Key("packArtLarge").Text(imageBase + "231x326.jpg");
    json.Key("gameManualURL").Raw("null");
    json.Key("onlineDisclaimer").Text(chinese ? "需要連線至網際網路。" : "INTERNET CONNECTION REQUIRED.");
    json.Key("systemRequirements")
        .Text(chinese ? "作業系統：Windows 10 64 位元\n處理器：Intel Core i5 6600K\n記憶體：8 GB\n顯示卡：NVIDIA "
                        "GeForce GTX 1050 Ti"
                      : "OS: Windows 10 64-bit\nCPU: Intel Core i5 6600K\nRAM: 8 GB\nGPU: NVIDIA GeForce GTX 1050 Ti");
    json.Close('}');

    // softwareLocales is left out unless localesListed is set, even when locales is not empty.
    if (offer.localesListed) {
        json.Key("softwareLocales").Open('[');
        for (const std::string& locale : offer.locales)
            json.Text(locale);
        json.Close(']');
    }

    json.Key("vault").Open('{').Key("isVaultGame").Flag(random.Percent(20)).Key("vaultOcdPath").Raw("null").Close('}');

    json.Key("mdmHierarchies").Open('{').Key("mdmHierarchy").Open('[').Open('{');
    json.Key("type").Text("Primary");
    // franchiseId is 5000 + gameIndex % 40, so it stays within 5000..5039 and several games share
    // one.
    json.Key("mdmFranchise")
        .Open('{')
        .Key("franchiseId")
        .Number(5000 + offer.gameIndex % 40)
        .Key("franchise")
        .Text(franchise)
        .Close('}');
    json.Key("mdmMasterTitle").Open('{').Key("masterTitleId").Number(180000 + offer.gameIndex * 7);
    json.Key("masterTitle").Text(GameTitle(offer.gameIndex, false));
    json.Key("i18n").Open('{').Key("displayName").Text(GameTitle(offer.gameIndex, chinese)).Close('}');
    json.Close('}');
    // Unwinds, in reverse opening order: the hierarchy object, the mdmHierarchy array and
    // mdmHierarchies.
    json.Close('}').Close(']').Close('}');

    // Related offers carry ids and names of their own, one level deeper.
    json.Key("extraContent").Open('[');
    // The count and each related id are drawn from the same sequence as the ratings and
    // screenshots after them.
    const int related = random.Below(4);
    for (int i = 0; i < related; ++i) {
        json.Open('{');
        json.Key("offerId").Text("Origin.OFR.50." + std::to_string(9000000 + random.Below(900000)));
        json.Key("offerType").Text("Extra Content");
        json.Key("i18n")
            .Open('{')
            .Key("displayName")
            .Text(GameTitle(offer.gameIndex, chinese) + (chinese ? " 擴充內容" : " Add-on"))
            .Close('}');
        json.Close('}');
    }
    json.Close(']');
    json.Key("suppressedOfferIds").Open('[').Close(']');

    json.Key("ratings").Open('{');
    json.Key("ESRB").Open('{').Key("rating").Text(kEsrb[static_cast<std::size_t>(random.Below(5))]);
    json.Key("descriptors").Open('[');
    // Each descriptor is drawn on its own, so a list can repeat an entry.
    for (int i = random.Below(4); i > 0; --i)
        json.Text(kDescriptors[static_cast<std::size_t>(random.Below(5))]);
    json.Close(']').Close('}');
    // With draws 0 to 4, this gives 3, 7, 11, 15 or 19.
    json.Key("PEGI").Open('{').Key("rating").Number(3 + 4 * random.Below(5)).Close('}');
    char userRating[16];
    // Built as text "d.d" and written raw as a number; draws of 3 and 7 give 3.7.
    std::snprintf(userRating, sizeof userRating, "%d.%d", random.Between(1, 4), random.Below(10));
    json.Key("userRating").Raw(userRating);
    json.Key("reviewCount").Number(random.Below(250000));
    json.Close('}');

    json.Key("screenshots").Open('[');
    // Counts down, so screenshots are written from the highest number to screenshot1.
    for (int i = random.Between(2, 6); i > 0; --i)
        WriteImage(json, imageBase, ("screenshot" + std::to_string(i)).c_str(), 1920, 1080);
    json.Close(']');
    json.Key("tags").Open('[');
    for (int i = random.Between(1, 5); i > 0; --i)
        json.Text(kTags[static_cast<std::size_t>(random.Below(12))]);
    json.Close(']');
    json.Key("sortOrder").Number(offer.index);
    // Adds 0.01 before truncating, so a price stored as 19.999999 gives 20 rather than 19. A
    // non-positive price gives null.
    json.Key("priceTier").Raw(offer.usdPrice > 0 ? std::to_string(static_cast<int>(offer.usdPrice + 0.01)) : "null");
    json.Key("isDownloadable").Flag(offer.offerType != "Fictional Currency" && offer.offerType != "Subscription");
    json.Key("dlcRequired").Raw("null");
    json.Key("weight").Raw("0.5");
    json.Close('}');
}

}  // namespace

void AppendJsonEscaped(std::string& out, std::string_view text, bool escapeNonAscii)
{
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            unsigned codePoint = 0;
            const std::size_t length = DecodeUtf8(text, i, codePoint);
            // When escapeNonAscii is off, or the byte is stray, the original bytes are copied
            // unchanged.
            if (!escapeNonAscii || length == 1) {
                out.append(text.substr(i, length));
            } else if (codePoint >= 0x10000) {
                AppendUnit(out, 0xD800u + ((codePoint - 0x10000) >> 10));
                AppendUnit(out, 0xDC00u + ((codePoint - 0x10000) & 0x3FFu));
            } else {
                AppendUnit(out, codePoint);
            }
            i += length;
            continue;
        }
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        // Always escaped, whatever escapeNonAscii says.
        case '&':
        case '<':
        case '>':
            AppendUnit(out, c);
            break;
        default:
            if (c < 0x20) {
                AppendUnit(out, c);
            } else {
                out += static_cast<char>(c);
            }
        }
        ++i;
    }
}

std::string CatalogueFeedJson(const Catalogue& catalogue, std::string_view region, std::string_view language)
{
    const StoreRegion* store = FindRegionByCode(region);
    if (!store)
        return {};
    // Only the exact string zh_TW selects Chinese texts. Any other value, even zh, gets English,
    // while locale still echoes the given value.
    const bool chinese = language == "zh_TW";
    std::string out;
    // About 4300 bytes per offer plus the wrapper. This only saves regrowth and does not limit the
    // size.
    out.reserve(catalogue.Offers().size() * 4300 + 512);
    JsonBuilder json(out);
    json.Open('{');
    json.Key("country").Text(store->code);
    json.Key("locale").Text(language);
    json.Key("platform").Text("PCWIN_MAC");
    json.Key("currency").Text(store->currency);
    json.Key("seed").Number(catalogue.Seed());
    json.Key("offers").Open('[');
    int listed = 0;
    for (const CatalogueOffer& offer : catalogue.Offers()) {
        // Offers not sold in the region are skipped, so totalCount counts the offers written, not
        // the catalogue's size.
        if (!Catalogue::SoldIn(offer, store->code))
            continue;
        WriteOffer(json, offer, *store, chinese);
        ++listed;
    }
    json.Close(']');
    json.Key("totalCount").Number(listed);
    json.Key("facets").Open('{').Key("platform").Open('[').Text("PCWIN").Text("MAC").Close(']').Close('}');
    json.Close('}');
    return out;
}

std::string GenerateCatalogueJson(const CatalogueOptions& options)
{
    // An unknown region is refused before any catalogue is built. CatalogueFeedJson checks the
    // region again.
    if (!FindRegionByCode(options.region))
        return {};
    const Catalogue catalogue(options.seed, options.offers);
    return CatalogueFeedJson(catalogue, options.region, options.language);
}

}  // namespace pricorne::devstore
