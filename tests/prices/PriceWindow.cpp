/*
 * Builds a headless main window for the price tests and fills it from the store process's
 * catalogue. PriceWindowLayout lays out the game list, the sort radios, the ranking, language and
 * rate panels. PriceWindow starts the store process with kSeed and kOffers and builds a Catalogue
 * model from the same two numbers, so the list rows and the model describe the same offers.
 * RunQuery runs an action on the GUI thread and then pumps that thread until the query's finished
 * handler fires. ModelPrice, ModelCell and ExpectedRanking work out what the window should show,
 * for comparison with what the code under test put there.
 */
#include "PriceWindow.h"

#include "StoreRegions.h"
#include "core/RegionTable.h"
#include "platform/ControlNames.h"
#include "prices/DisplayModeButtons.h"
#include "prices/PriceRanking.h"
#include "prices/RateBoxes.h"
#include "support/TextEncoding.h"

#include <memory>
#include <optional>

namespace pricorne::testkit {

FormLayout PriceWindowLayout()
{
    FormLayout layout;
    layout.caption = "Pricorne";
    // Returns a pointer into layout.controls so a caller can set one more field, such as checked.
    // Each caller uses it at once, before the next push_back can reallocate the vector and leave
    // the pointer dangling.
    auto add = [&layout](const std::string& name, ControlKind kind, const std::string& parent = {},
                   const std::string& text = {}) {
        ControlLayout control;
        control.name = name;
        control.kind = kind;
        control.parent = parent;
        control.text = text;
        layout.controls.push_back(control);
        return &layout.controls.back();
    };
    add(mainwindow::kGameList, ControlKind::List);
    add(mainwindow::kSortGroup, ControlKind::GroupBox);
    // This is the only control with checked set, so the source-and-RMB mode is the one checked
    // when the window opens.
    add(mainwindow::kSourceAndRmb, ControlKind::Radio, mainwindow::kSortGroup)->checked = true;
    add(mainwindow::kSourceOnly, ControlKind::Radio, mainwindow::kSortGroup);
    add(mainwindow::kRmbOnly, ControlKind::Radio, mainwindow::kSortGroup);
    add(mainwindow::kRankingGroup, ControlKind::GroupBox, {}, GBK("当前选中游戏的价格排序"));
    add(mainwindow::kPriceLabel, ControlKind::Label, mainwindow::kRankingGroup);
    add(mainwindow::kLanguageGroup, ControlKind::GroupBox);
    add(mainwindow::kLanguageLabel, ControlKind::Label, mainwindow::kLanguageGroup, GBK("该游戏支持的语言"));
    add(mainwindow::kRateGroup, ControlKind::GroupBox, {}, GBK("汇率设置 - 1人民币"));
    // Adds one edit box per region inside the rate group, named by the region's rateBox.
    // SetAllRates and ReadRateBoxes find the boxes by those names.
    for (const Region& region : RegionTable())
        add(region.rateBox, ControlKind::Edit, mainwindow::kRateGroup);
    add(mainwindow::kUpdateRatesButton, ControlKind::Button, {}, GBK("更新汇率"));
    // Adds columns "c0", "c1" and so on, kColumnCount of them at width 100, so that cells such as
    // 3, 4, 6, 7 and 24 exist for SetCell and Cell.
    for (int column = 0; column < GameList::kColumnCount; ++column)
        layout.listColumns.push_back({"c" + std::to_string(column), 100, -1});
    return layout;
}

namespace {

// Puts the seed and offer count first so the store generates the same catalogue that model_ is
// built from. For example, {"--x"} gives "--seed 11 --offers 420 --x".
std::vector<std::string> StoreArgs(std::vector<std::string> extra)
{
    std::vector<std::string> args = {
        "--seed", std::to_string(PriceWindow::kSeed), "--offers", std::to_string(PriceWindow::kOffers)};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

// Comma-joins with no leading or trailing comma: {"en_US", "zh_TW"} gives "en_US,zh_TW", and an
// empty vector gives "".
std::string Joined(const std::vector<std::string>& texts)
{
    std::string joined;
    for (const std::string& text : texts)
        joined += (joined.empty() ? "" : ",") + text;
    return joined;
}

}  // namespace

// Members start in declaration order, and caFile_ reads store_.CaFile(), so store_ must stay
// declared before caFile_.
PriceWindow::PriceWindow(std::vector<std::string> extraStoreArgs)
    : store_(StoreArgs(std::move(extraStoreArgs))),
      caFile_("PRICORNE_CA_FILE", store_.CaFile()),
      model_(kSeed, kOffers),
      platform_(PriceWindowLayout(), FormLayout{})
{
    GameList& list = platform_.List();
    for (const devstore::CatalogueOffer& offer : model_.Offers()) {
        // Skips offers with an empty id and any id that already has a row, so the first offer of
        // each id keeps the row.
        if (offer.offerId.empty() || list.FindRowByColumn0(offer.offerId) >= 0)
            continue;
        const int row = list.InsertRow(offer.offerId);
        // Column 3 holds the name converted from UTF-8, column 4 the store path and column 24 the
        // locales; the panel and address code read these columns.
        list.SetCell(row, 3, Utf8ToAnsi(offer.itemName));
        list.SetCell(row, 4, offer.offerPath);
        list.SetCell(row, 24, Joined(offer.locales));
    }
    // Fills every rate box so a query can start. An empty box makes the address query refuse with
    // a message, as FoundRowStaysSelectedWhenTheQueryCannotStart checks.
    SetAllRates("1");
}

void PriceWindow::SetAllRates(const std::string& rate)
{
    for (const Region& region : RegionTable())
        platform_.MainWindow().SetText(region.rateBox, rate);
}

void PriceWindow::Select(const std::vector<int>& rows)
{
    // Clears the old selection first, so afterwards exactly `rows` are selected; an empty vector
    // leaves nothing selected.
    platform_.List().ClearSelection();
    for (int row : rows)
        platform_.List().SelectRow(row);
}

int PriceWindow::RowOf(const std::string& offerId) { return platform_.List().FindRowInColumn(0, offerId); }

bool PriceWindow::RunQuery(PriceQuery& query, const std::function<void()>& action, const CaptionHandler& onCaption)
{
    HeadlessGuiThread& gui = platform_.Gui();
    // Shared with the worker, which may outlive a run that gave up waiting.
    auto finished = std::make_shared<bool>(false);
    // The handler only posts the write through Invoke, so the flag is set on the GUI thread, which
    // is the same thread that polls it below.
    query.SetFinishedHandler([gui = &gui, finished] { gui->Invoke([finished] { *finished = true; }); });
    gui.RunStep(action);
    // A query that started shows as a disabled list. After a refused action (cancelled box, no
    // match, empty rate) the list stays enabled, and there is no wait.
    const bool started = !platform_.List().IsEnabled();
    if (started) {
        std::optional<std::string> shown;
        // Polls the ranking label on each step. Because shown starts empty, the first text the
        // label shows is always reported. The wait gives up at the 120'000 limit with the flag
        // still false.
        gui.RunUntil(
            [&] {
                const std::string caption = platform_.MainWindow().Text(mainwindow::kPriceLabel);
                if (onCaption && caption != shown)
                    onCaption(caption);
                shown = caption;
                return *finished;
            },
            120'000);
    }
    // Clears the handler so that a later run of the same query object cannot write this run's
    // flag.
    query.SetFinishedHandler(nullptr);
    // Returns true only when the query both started and finished within the limit.
    return started && *finished;
}

RegionPrice PriceWindow::ModelPrice(const std::string& offerId, int n) const
{
    const devstore::CatalogueOffer* offer = model_.FindOffer(offerId);
    if (!offer)
        return {};
    // n is 1-based: region 1 reads StoreRegions()[0].
    const devstore::StoreRegion& region = devstore::StoreRegions()[static_cast<std::size_t>(n - 1)];
    // Returns an empty RegionPrice when the offer is unknown or has no rating in the region. It
    // returns NoAmount when a rating exists without an amount. Otherwise it keeps the store's
    // text, for example "1490", together with its leading decimal.
    if (!devstore::Catalogue::RatedIn(*offer, region))
        return {};
    if (!devstore::Catalogue::RatingHasAmount(*offer, region))
        return RegionPrice{RegionPrice::State::NoAmount, {}, std::nullopt, {}};
    const std::string amount = devstore::Catalogue::FinalPrice(*offer, region);
    return RegionPrice{RegionPrice::State::Amount, amount, Decimal::ParseLeading(amount), {}};
}

std::string PriceWindow::ModelCell(
    const std::string& offerId, int n, PriceDisplayMode mode, const std::optional<Decimal>& rate) const
{
    const RegionPrice model = ModelPrice(offerId, n);
    // Converts the model amount at `rate` through ToYuan and formats it the way the list cell
    // would be formatted in `mode`.
    return PriceCellText(mode, model, ToYuan(model.amount, rate));
}

std::string PriceWindow::ExpectedRanking(int row)
{
    GameList& list = platform_.List();
    const Form& form = platform_.MainWindow();
    // Looks up the row's column-0 offer id in cache_, which may find nothing. It ranks that record
    // at the rates now in the boxes, using SourceAndYuan when no mode radio is checked.
    return RankingCaption(cache_.Find(list.Cell(row, 0)), ReadRateBoxes(form),
        CheckedDisplayMode(form).value_or(PriceDisplayMode::SourceAndYuan));
}

std::array<std::string, kRegionCount> PriceCells(GameList& list, int row)
{
    std::array<std::string, kRegionCount> cells;
    // Places each region's price column at index number - 1, so region 1 comes first whatever
    // order RegionTable uses.
    for (const Region& region : RegionTable())
        cells[static_cast<std::size_t>(region.number - 1)] = list.Cell(row, region.priceColumn);
    return cells;
}

// Returns only the logged requests that ReadLog matches against the rating path.
std::vector<LoggedRequest> PriceWindow::RatingRequests() const { return store_.ReadLog("/supercarp/rating/"); }

}  // namespace pricorne::testkit
