#pragma once
// The catalogue worker's routine: downloads the gzip catalogue feed of the
// chosen language and region, inflating and reading it as it arrives on a
// slow link (on a fast one it is read whole once there), disables the
// window, loads the stored rates and fills the game list, ending with the
// summary caption and the free-game notice. The feed last listed is kept in
// the data folder's feed cache: the download asks whether it is still
// current (a 304 answer lists the kept feed), and a failed download, or a
// feed that arrives but cannot be read, falls back on it, with a notice
// naming its date, before the local catalogue file; with neither, the run
// ends.

#include "catalogue/CatalogueFeedCache.h"
#include "catalogue/CatalogueHooks.h"
#include "catalogue/OfferFeedReader.h"
#include "catalogue/OfferParser.h"
#include "catalogue/StoreEndpoints.h"
#include "platform/Platform.h"

#include <optional>
#include <string>

namespace pricorne {

class GzipCodec;
struct CatalogueState;

class CatalogueLoader {
public:
    // The catalogue file read when the download fails, in the program's folder.
    static constexpr const char* kLocalCatalogueName = "origin_data.json";

    // titleWithVersion heads the summary caption.
    CatalogueLoader(const Platform& platform, const StoreEndpoints& endpoints, const GzipCodec& gzip,
        CatalogueState& state, CatalogueHooks hooks, std::string titleWithVersion);

    // The whole load, on the catalogue worker thread.
    void LoadCatalogue();
    // Parses CatalogueText (or the document read as the feed arrived) into
    // the list, sorts it, writes the summary, enables the window and shows
    // the free-game notice.
    void FillGameList();

private:
    // After a failed download: the local file's content, or, without the
    // file, the error message and the end of the run (false).
    bool TakeLocalCatalogue();
    // Shows that the kept feed stands in for the download, and takes it.
    void TakeCachedFeed(const CachedFeed& cached);
    // Once a downloaded feed has been parsed: keeps it in the feed cache.
    void KeepFreshFeed();
    std::string SummaryCaption() const;
    std::string FreeGameNotice() const;

    Platform platform_;
    const StoreEndpoints& endpoints_;
    const GzipCodec& gzip_;
    CatalogueState& state_;
    CatalogueHooks hooks_;
    std::string titleWithVersion_;
    // The feed downloaded by this load, to be kept once it has parsed.
    std::optional<CachedFeed> freshFeed_;
    // The kept feed, while a downloaded one has yet to parse.
    std::optional<CachedFeed> standIn_;
    // The feed's content read as it arrived, once it came whole.
    std::optional<OfferFeedReader> arrivedFeed_;
};

}  // namespace pricorne
