#pragma once
// Turns the catalogue document (CatalogueState::CatalogueText, or a document
// fed piece by piece as the feed arrived) into the rows of the game list: decides which offers are listed, writes each new row's
// cells (type word and flags, item name, display name, store path, release
// date, locales), counts the listed offers by type and collects the free
// ones. Runs on the catalogue worker; the rows go to the GUI thread in
// batches, each batch one operation that writes, row after row, the progress
// caption and the row's cells, so a large catalogue costs few hand-overs
// between the threads.

#include "catalogue/CatalogueHooks.h"
#include "platform/Platform.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pricorne {

struct CatalogueState;
class JsonDocument;

class OfferParser {
public:
    OfferParser(const Platform& platform, CatalogueState& state, const CatalogueHooks& hooks);

    // Parses and empties CatalogueText and appends a row per listed offer.
    // A text the JSON reader rejects shows "数据解析失败!" and ends the run;
    // false then, should the end hook return.
    bool ParseOffers();
    // The same for a document fed piece by piece (JsonDocument::FeedBytes)
    // from empty: the rows are those ParseOffers gives for the same bytes
    // as CatalogueText. Empties the document.
    bool ListFedOffers(JsonDocument& document);

private:
    // Lists the offers of `document`, or, when it did not parse, shows the
    // parse failure and ends the run.
    bool ListOffers(const JsonDocument& document, bool parsed);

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

    // Writes the rows whose offer id the list does not hold yet, counts them
    // and collects the free ones; empties the batch.
    void WriteRows(std::vector<OfferRow>& batch);

    Platform platform_;
    CatalogueState& state_;
    const CatalogueHooks& hooks_;
};

}  // namespace pricorne
