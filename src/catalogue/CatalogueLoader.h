#pragma once
// The catalogue worker's routine: downloads the gzip catalogue feed of the
// chosen language and region (or falls back to the local catalogue file, or
// ends the run), disables the window, loads the stored rates and fills the
// game list, ending with the summary caption and the free-game notice.

#include "catalogue/CatalogueHooks.h"
#include "catalogue/StoreEndpoints.h"
#include "platform/Platform.h"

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
    // Parses CatalogueText into the list, sorts it, writes the summary,
    // enables the window and shows the free-game notice.
    void FillGameList();

private:
    // After a failed download: the local file's content, or, without the
    // file, the error message and the end of the run (false).
    bool TakeLocalCatalogue();
    std::string SummaryCaption() const;
    std::string FreeGameNotice() const;

    Platform platform_;
    const StoreEndpoints& endpoints_;
    const GzipCodec& gzip_;
    CatalogueState& state_;
    CatalogueHooks hooks_;
    std::string titleWithVersion_;
};

}  // namespace pricorne
