#include "catalogue/OfferParser.h"

#include "catalogue/CatalogueState.h"
#include "catalogue/OnSalePathIndex.h"
#include "platform/ControlNames.h"
#include "platform/GameListColumns.h"
#include "support/JsonDocument.h"
#include "support/JsonEscapes.h"
#include "support/TextEncoding.h"
#include "support/TextHelpers.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace pricorne {

namespace {

// An offer type the list counts, its word in the type column and its counter.
struct OfferTypeWord {
    std::string_view offerType;
    std::string word;
    std::int32_t CatalogueState::*counter;
};

const std::array<OfferTypeWord, 5>& OfferTypeWords()
{
    static const std::array<OfferTypeWord, 5> words = {{
        {"Base Game", Utf8ToAnsi("本体"), &CatalogueState::BaseGameCount},
        {"Extra Content", "DLC", &CatalogueState::DlcCount},
        {"Bundle", Utf8ToAnsi("同捆包"), &CatalogueState::BundleCount},
        {"Fictional Currency", Utf8ToAnsi("内购"), &CatalogueState::InGamePurchaseCount},
        {"Subscription", Utf8ToAnsi("订阅"), &CatalogueState::SubscriptionCount},
    }};
    return words;
}

// The entry for an offer type, or null for a type the list does not count.
const OfferTypeWord* FindOfferType(std::string_view offerType)
{
    for (const OfferTypeWord& entry : OfferTypeWords())
        if (entry.offerType == offerType)
            return &entry;
    return nullptr;
}

bool Contains(std::string_view text, std::string_view part) { return FindText(text, part) > 0; }

// Reads the fields of one offer; the path "offers[k]." is built once and
// each field's name appended to it in place.
class OfferReader {
public:
    explicit OfferReader(const JsonDocument& document) : document_(document) { }

    void Select(int k)
    {
        path_.assign("offers[").append(std::to_string(k)).append("].");
        prefixSize_ = path_.size();
    }

    std::string Value(std::string_view field)
    {
        path_.resize(prefixSize_);
        path_.append(field);
        return document_.GetValue(path_);
    }

    int MemberCount(std::string_view field)
    {
        path_.resize(prefixSize_);
        path_.append(field);
        return document_.MemberCount(path_);
    }

    // The locale codes of the offer joined with ",".
    std::string Locales()
    {
        const int count = MemberCount("softwareLocales");
        std::string joined;
        for (int j = 0; j < count; ++j) {
            if (j > 0)
                joined += ',';
            path_.resize(prefixSize_);
            path_.append("softwareLocales[").append(std::to_string(j)).append("]");
            joined += document_.GetValue(path_);
        }
        return joined;
    }

private:
    const JsonDocument& document_;
    std::string path_;
    std::size_t prefixSize_ = 0;
};

// A name as the list shows it (the display name and the English name alike):
// its JSON escapes decoded, in GBK, without any "?" (those the conversion
// made included) and without the "amp;" of escaped ampersands.
std::string CleanName(std::string_view writtenName)
{
    return ReplaceAll(RemoveAll(Utf8ToAnsi(DecodeJsonEscapes(writtenName)), '?'), "amp;", "");
}

// The release date's text in front of its first "T"; the whole text without one.
std::string DatePart(const std::string& releaseDate)
{
    const int t = FindText(releaseDate, "T");
    return t > 0 ? releaseDate.substr(0, static_cast<std::size_t>(t - 1)) : releaseDate;
}

// The progress caption while offer k of n (k < n) is listed. Rounding would
// show 100 for the last offers of a catalogue of more than 20,000; the
// caption stops at 99.99 instead, since the list is not complete yet.
std::string ProgressCaption(int k, int n)
{
    constexpr double kLastStep = 99.99;
    const double percent = std::min(RoundHalfAway(static_cast<double>(k) / n * 100, 2), kLastStep);
    return GBK("当前加载商店可购买项目...请稍候! - ") + FormatG13(percent) + "%";
}

}  // namespace

OfferParser::OfferParser(const Platform& platform, CatalogueState& state, const CatalogueHooks& hooks)
    : platform_(platform),
      state_(state),
      hooks_(hooks)
{ }

bool OfferParser::ParseOffers(OnFailure onFailure)
{
    OfferFeedReader reader(&MayList);
    reader.FeedText(std::move(state_.CatalogueText));
    state_.CatalogueText.clear();
    return ListOffers(reader, onFailure);
}

bool OfferParser::ListOffers(OfferFeedReader& reader, OnFailure onFailure)
{
    const auto fail = [&] { return onFailure == OnFailure::Report ? ReportFailure() : false; };
    const OnSalePathIndex onSale(state_.OnSalePaths);
    std::vector<OfferRow> batch;
    batch.reserve(kRowsPerBatch);
    if (reader.Finish()) {
        if (!reader.Parsed())
            return fail();
        const int n = reader.OfferCount();
        for (OfferFeedReader::Offer& offer : reader.Offers())
            AddOffer(offer, offer.index, n, onSale, batch);
    } else {
        if (!reader.FinishDocument())
            return fail();
        const JsonDocument& document = reader.Document();
        OfferReader offer(document);
        const int n = document.MemberCount("offers");
        for (int k = 0; k < n; ++k) {
            offer.Select(k);
            OfferFeedReader::Offer fields;
            fields.itemName = offer.Value("itemName");
            fields.subType = offer.Value("gameDistributionSubType");
            fields.isPurchasable = offer.Value("countries.isPurchasable");
            fields.offerType = offer.Value("offerType");
            fields.subscriberDiscount = offer.Value("countries.hasSubscriberDiscount");
            fields.giftable = offer.Value("countries.giftable");
            fields.offerPath = offer.Value("offerPath");
            fields.offerId = offer.Value("offerId");
            fields.displayName = offer.Value("i18n.displayName");
            fields.releaseDate = offer.Value("platforms[0].releaseDate");
            fields.locales = offer.Locales();
            AddOffer(fields, k, n, onSale, batch);
        }
    }
    WriteRows(batch);
    return true;
}

bool OfferParser::MayList(const OfferFeedReader::Offer& offer)
{
    const bool candidate =
        offer.isPurchasable == "Y" || Contains(offer.itemName, "ROW") || offer.subType == "On the House";
    return candidate && !Contains(offer.subType, "Trial") && offer.offerType != "DEMO";
}

bool OfferParser::ReportFailure()
{
    platform_.dialogs.ShowMessage(GBK("发生错误"), GBK("数据解析失败!"));
    if (hooks_.endProgram)
        hooks_.endProgram(0);
    return false;
}

void OfferParser::AddOffer(
    OfferFeedReader::Offer& offer, int k, int n, const OnSalePathIndex& onSale, std::vector<OfferRow>& batch)
{
    if (!MayList(offer))
        return;
    OfferRow row;
    row.itemName = CleanName(offer.itemName);
    row.free = offer.subType == "On the House";

    // An offer type outside the table gets no word, only its flags.
    const OfferTypeWord* type = FindOfferType(offer.offerType);
    row.counter = type ? type->counter : nullptr;
    std::string flags;
    if (offer.subscriberDiscount == "Y")
        flags += 'D';
    if (offer.giftable == "Y")
        flags += 'G';
    row.offerPath = std::move(offer.offerPath);
    if (onSale.Contains(row.offerPath))
        flags += 'S';
    row.typeText = type ? type->word : std::string();
    if (!flags.empty())
        row.typeText.append("(").append(flags).append(")");

    row.offerId = std::move(offer.offerId);
    row.displayName = CleanName(offer.displayName);
    row.releaseDate = DatePart(offer.releaseDate);
    row.locales = std::move(offer.locales);
    row.caption = ProgressCaption(k, n);
    batch.push_back(std::move(row));
    if (batch.size() == kRowsPerBatch)
        WriteRows(batch);
}

void OfferParser::WriteRows(std::vector<OfferRow>& batch)
{
    if (batch.empty())
        return;
    platform_.gui.Invoke([&] {
        GameList& list = platform_.list;
        for (OfferRow& row : batch) {
            if (list.FindRowByColumn0(row.offerId) >= 0)
                continue;
            platform_.mainWindow.SetText(kWindow, row.caption);
            const int r = list.InsertRow(row.offerId);
            list.SetCell(r, kTypeColumn, row.typeText);
            list.SetCell(r, kEnglishNameColumn, row.itemName);
            list.SetCell(r, kNameColumn, row.displayName);
            list.SetCell(r, kOfferPathColumn, row.offerPath);
            list.SetCell(r, kReleaseDateColumn, row.releaseDate);
            list.SetCell(r, kLanguageColumn, row.locales);
            row.listed = true;
        }
    });
    for (const OfferRow& row : batch) {
        if (!row.listed)
            continue;
        if (row.counter)
            ++(state_.*(row.counter));
        if (row.free)
            state_.FreeGames.push_back(row.displayName + " (" + row.itemName + ")");
    }
    batch.clear();
}

}  // namespace pricorne
