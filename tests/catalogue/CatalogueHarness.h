#pragma once
// What the catalogue tests share: a headless platform whose main window has
// its caption only, the catalogue state, hooks that record their calls, and
// the fixture catalogue builder.

#include "catalogue/CatalogueHooks.h"
#include "catalogue/CatalogueState.h"
#include "platform/headless/HeadlessPlatform.h"

#include <optional>
#include <string>
#include <vector>

namespace pricorne::testkit {

// The caption the summary begins with.
inline constexpr const char* kTitleWithVersion = "Pricorne Ver.1.3.7";

class CatalogueHarness {
public:
    CatalogueHarness();

    HeadlessPlatform& Headless() { return platform_; }
    Platform& Interfaces() { return platform_.Interfaces(); }
    CatalogueState& State() { return state_; }

    // Hooks that append "loadRates", "sortByDiscount (rows)" or "endProgram
    // (code)" to Calls() and return.
    CatalogueHooks RecordingHooks();
    std::vector<std::string> Calls() const { return calls_; }

    std::string Caption() { return platform_.MainWindow().Text(""); }
    std::vector<std::string> Column(int column) { return platform_.List().ColumnTexts(column); }

private:
    FormLayout mainWindowLayout_;
    FormLayout chooserLayout_;
    HeadlessPlatform platform_;
    CatalogueState state_;
    std::vector<std::string> calls_;
};

// One offer of a fixture catalogue; a field left empty is left out of the
// JSON text, as a catalogue that lacks it.
struct OfferFixture {
    std::string offerId = "Origin.OFR.50.0000001";
    std::string offerType = "Base Game";
    std::string isPurchasable = "Y";
    std::string itemName = "Game Standard Edition";
    std::string gameDistributionSubType;
    std::string hasSubscriberDiscount;
    std::string giftable;
    std::string offerPath = "/game/game/standard-edition";
    std::string displayName = "Game";
    std::string releaseDate;
    std::optional<std::vector<std::string>> softwareLocales;

    std::string Json() const;
};

// {"offers":[...]} with the offers' JSON texts.
std::string CatalogueJson(const std::vector<OfferFixture>& offers);

// A fresh folder under the temporary folder, removed with its content on
// destruction.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Arguments of the stand-in store that make every store a test starts share
// one certificate folder, so only the first one makes keys.
std::vector<std::string> SharedCertificateArgs();

// Points the program's HTTPS requests at the store's CA and the program's
// folder at `programFolder`, for the rest of the test program.
void UseStore(const std::string& caFile, const std::string& programFolder);

}  // namespace pricorne::testkit
