#pragma once
// Turns the catalogue document (CatalogueState::CatalogueText, or a feed
// read piece by piece as it arrived) into the rows of the game list: decides which offers are listed, writes each new
// row's cells (type word and flags, item name, display name, store path, release date, locales), counts the listed
// offers by type and collects the free ones. Runs on the catalogue worker; the rows go to the GUI thread in batches,
// each batch one operation that writes, row after row, the progress caption and the row's cells, so a large catalogue
// costs few hand-overs between the threads.

#include "catalogue/CatalogueHooks.h"
#include "catalogue/OfferFeedReader.h"
#include "platform/Platform.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pricorne {

struct CatalogueState;
class OnSalePathIndex;

class OfferParser {
public:
    OfferParser(const Platform& platform, CatalogueState& state, const CatalogueHooks& hooks);

    // What a catalogue that cannot be read leads to: the failure reported
    // (see ReportFailure), or only false, no row written, for a caller that
    // has another catalogue to try.
    enum class OnFailure { Report, Quiet };

    // Parses and empties CatalogueText and appends a row per listed offer.
    // A text the JSON reader rejects fails (see OnFailure).
    bool ParseOffers(OnFailure onFailure = OnFailure::Report);
    // The same for a feed read piece by piece as it arrived: the rows are
    // those ParseOffers gives for the same bytes as CatalogueText.
    bool ListOffers(OfferFeedReader& reader, OnFailure onFailure = OnFailure::Report);

    // The parse failure: shows "数据解析失败!" and ends the run; false then,
    // should the end hook return.
    bool ReportFailure();

    // Whether the offer's fields may give it a row: false for one that is
    // never listed (neither purchasable, ROW nor free; a trial; a demo).
    static bool MayList(const OfferFeedReader::Offer& offer);

private:
    // Rows handed to the GUI thread at once.
    static constexpr std::size_t kRowsPerBatch = 256;

    // A listed offer's row as read from the catalogue, waiting to be written.
    struct OfferRow {
        std::string offerId;
        std::string caption;  // the progress caption written before the row
        std::string typeText;
        std::string itemName;
        std::string displayName;
        std::string offerPath;
        std::string releaseDate;
        std::string locales;
        std::int32_t CatalogueState::*counter = nullptr;  // the type's counter, if it has one
        bool free = false;
        bool listed = false;  // the row was written: its offer id was not in the list yet
    };

    // Makes offer k of n a row of the batch if it is listed.
    void AddOffer(
        OfferFeedReader::Offer& offer, int k, int n, const OnSalePathIndex& onSale, std::vector<OfferRow>& batch);

    // Writes the rows whose offer id the list does not hold yet, counts them
    // and collects the free ones; empties the batch.
    void WriteRows(std::vector<OfferRow>& batch);

    Platform platform_;
    CatalogueState& state_;
    const CatalogueHooks& hooks_;
};

}  // namespace pricorne
