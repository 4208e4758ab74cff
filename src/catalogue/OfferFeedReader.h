#pragma once
// Reads the catalogue feed's offers while its bytes arrive. A feed in the
// plain form the store sends (one JSON object whose "offers" array holds the
// offer objects, each field of interest once, no stray bytes) is read offer
// by offer as each one closes, without a node list of the whole document. A
// feed outside that form, or one still open at the end, goes to the
// program's JSON reader as a whole, so that what is listed never depends on
// which way was taken: the plain reading answers every field exactly as a
// path query of the JSON reader would.

#include "support/JsonDocument.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pricorne {

class OfferFeedReader {
public:
    // The fields of one offer as written in the feed (string values without
    // their quotes, escapes kept), empty where the offer lacks them.
    struct Offer {
        std::string offerId;
        std::string offerType;
        std::string itemName;
        std::string subType;  // gameDistributionSubType
        std::string isPurchasable;  // countries.isPurchasable
        std::string subscriberDiscount;  // countries.hasSubscriberDiscount
        std::string giftable;  // countries.giftable
        std::string offerPath;
        std::string displayName;  // i18n.displayName
        std::string releaseDate;  // platforms[0].releaseDate
        std::string locales;  // softwareLocales, joined with ","
        int index = 0;  // the offer's place in the offers array
    };
    // Whether an offer read in the plain form is kept for the caller.
    using OfferFilter = bool (*)(const Offer&);

    // Offers that `keep` turns down are counted, not kept, so that a feed of
    // many offers the list does not take costs little memory. plainReading
    // false sends every feed to the JSON reader.
    explicit OfferFeedReader(OfferFilter keep, bool plainReading = true);

    // The next bytes of the feed.
    void Feed(std::string_view bytes);
    // A whole feed in one piece, taken over.
    void FeedText(std::string text);

    // After the last bytes: true when the feed was read in its plain form
    // (Parsed, Offers and OfferCount answer); false when it is the JSON
    // reader's (FinishDocument answers).
    bool Finish();

    // Plain form: whether the document holds a member, the offers kept, in
    // feed order, and the length of the offers array (an offer that is no
    // object counts, with empty fields).
    bool Parsed() const { return rootMembers_ > 0; }
    std::vector<Offer>& Offers() { return offers_; }
    int OfferCount() const { return offerCount_; }

    // Otherwise: the JSON reader's document of every byte fed, and whether
    // it parsed (see JsonDocument::ParseText).
    const JsonDocument& Document() const { return document_; }
    bool FinishDocument();

private:
    enum class Phase : std::uint8_t { BeforeRoot, RootMembers, OfferElements, AfterRoot, Document };
    enum class Step : std::uint8_t { Done, More, Outside };

    // Reads what the bytes from pos_ complete.
    void Advance();
    Step NextUnit();
    // Hands the bytes over to the JSON reader from now on.
    void LeavePlainForm();

    std::string text_;  // the bytes fed, while the plain reading may still give way
    std::size_t pos_ = 0;
    Phase phase_ = Phase::BeforeRoot;
    bool commaNeeded_ = false;
    bool offersSeen_ = false;
    std::size_t rootMembers_ = 0;
    std::size_t nodes_ = 1;
    OfferFilter keep_;
    std::vector<Offer> offers_;
    int offerCount_ = 0;
    JsonDocument document_;
    bool documentFed_ = false;  // document_ has taken the bytes piece by piece
};

}  // namespace pricorne
