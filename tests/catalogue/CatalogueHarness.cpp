/*
 * Supports the catalogue tests: a harness whose headless platform is built from two caption-only
 * layouts, hooks that record their calls, JSON text for fixture offers, self-removing temporary
 * folders, and environment settings that point the program at a test store.
 */
#include "CatalogueHarness.h"

#include <cstdlib>
#include <filesystem>

namespace pricorne::testkit {

namespace {

FormLayout CaptionOnlyLayout(const std::string& caption)
{
    FormLayout layout;
    layout.caption = caption;
    return layout;
}

// Adds "name":"value" only for a non-empty value, with a leading comma unless `json` is still just
// "{". For example, "{" then offerId A then offerType B gives {"offerId":"A","offerType":"B".
void AppendMember(std::string& json, const char* name, const std::string& value)
{
    if (value.empty())
        return;
    if (json.size() > 1)
        json += ',';
    json.append("\"").append(name).append("\":\"").append(value).append("\"");
}

}  // namespace

// The two layouts are declared before platform_, so they exist before platform_ is built from
// them.
CatalogueHarness::CatalogueHarness()
    : mainWindowLayout_(CaptionOnlyLayout("Pricorne Ver.")),
      chooserLayout_(CaptionOnlyLayout("")),
      platform_(mainWindowLayout_, chooserLayout_)
{ }

// The lambdas capture `this`, so the hooks must not outlive the harness. sortByDiscount records
// the row count at the moment it runs.
CatalogueHooks CatalogueHarness::RecordingHooks()
{
    CatalogueHooks hooks;
    hooks.loadRates = [this] { calls_.push_back("loadRates"); };
    hooks.sortByDiscount = [this] {
        calls_.push_back("sortByDiscount (" + std::to_string(platform_.List().RowCount()) + ")");
    };
    hooks.endProgram = [this](int code) { calls_.push_back("endProgram (" + std::to_string(code) + ")"); };
    return hooks;
}

std::string OfferFixture::Json() const
{
    std::string countries = "{";
    AppendMember(countries, "isPurchasable", isPurchasable);
    AppendMember(countries, "hasSubscriberDiscount", hasSubscriberDiscount);
    AppendMember(countries, "giftable", giftable);

    // `json` is longer than one character from here on, so every later member gets its comma.
    std::string json = "{\"countries\":" + countries + "}";
    AppendMember(json, "offerId", offerId);
    AppendMember(json, "offerType", offerType);
    AppendMember(json, "itemName", itemName);
    AppendMember(json, "gameDistributionSubType", gameDistributionSubType);
    AppendMember(json, "offerPath", offerPath);
    json.append(",\"i18n\":{\"displayName\":\"").append(displayName).append("\"}");
    if (!releaseDate.empty())
        json.append(",\"platforms\":[{\"platform\":\"PCWIN\",\"releaseDate\":\"").append(releaseDate).append("\"}]");
    // An engaged but empty list still writes softwareLocales:[], while a disengaged one leaves the
    // key out.
    if (softwareLocales) {
        json += ",\"softwareLocales\":[";
        for (std::size_t i = 0; i < softwareLocales->size(); ++i)
            json.append(i > 0 ? ",\"" : "\"").append((*softwareLocales)[i]).append("\"");
        json += "]";
    }
    return json + "}";
}

std::string CatalogueJson(const std::vector<OfferFixture>& offers)
{
    std::string json = "{\"offers\":[";
    for (std::size_t i = 0; i < offers.size(); ++i)
        json.append(i > 0 ? "," : "").append(offers[i].Json());
    return json + "]}";
}

TemporaryFolder::TemporaryFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "pricorne-catalogue-test-XXXXXX").string();
    // mkdtemp fills in the X's in place. On failure path_ stays empty, and the destructor removes
    // nothing.
    if (::mkdtemp(pattern.data()))
        path_ = pattern;
}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code error;
    if (!path_.empty())
        std::filesystem::remove_all(path_, error);
}

std::vector<std::string> SharedCertificateArgs()
{
    // Made on the first call and kept until the program ends, so every store shares one
    // certificate folder.
    static const TemporaryFolder folder;
    return {"--cert-dir", folder.Path()};
}

// Overwrites earlier values, so the most recent call decides for the whole process.
void UseStore(const std::string& caFile, const std::string& programFolder)
{
    ::setenv("PRICORNE_CA_FILE", caFile.c_str(), 1);
    ::setenv("PRICORNE_DATA_DIR", programFolder.c_str(), 1);
}

}  // namespace pricorne::testkit
