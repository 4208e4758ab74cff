/*
 * Carries out the watch command without a window. Run points the failure log at the program
 * folder, then either checks every watched game or opens the price store read-write to add, remove
 * or list. Check reads the rates, fetching them first if asked, opens the store, runs WatchCheck,
 * writes one flushed record per game as each outcome arrives, and collects the hits. Afterwards it
 * may send one desktop notification per hit and open a game's store page when that notification's
 * action is answered. The exit status tells apart a hit, no hit, an unanswered game, missing rates
 * and a store failure.
 */
#include "cli/WatchRun.h"

#include "catalogue/StoreEndpoints.h"
#include "cli/WatchRates.h"
#include "history/PriceStore.h"
#include "platform/DesktopNotifier.h"
#include "platform/DesktopUrlOpener.h"
#include "platform/ProfileFile.h"
#include "platform/headless/HeadlessPlatform.h"
#include "rates/ExchangeRates.h"
#include "support/FailureLog.h"
#include "support/HttpRequest.h"
#include "support/TextEncoding.h"
#include "support/TextHelpers.h"
#include "watch/TargetPrice.h"
#include "watch/WatchCheck.h"
#include "watch/Watchlist.h"

#include <algorithm>
#include <map>

namespace pricorne {

namespace {

// The rates the price store records with the answers: the boxes' texts, as
// fetched just now or as the rate file holds them.
RatesInForce DescribeRates(HeadlessPlatform& platform, const std::string& folder, bool fetched)
{
    // Freshly fetched rates carry no file date. Otherwise the date is the rate file's "Time" key
    // in section "EX", or empty when that key is missing.
    const std::string fileDate =
        fetched ? std::string() : ReadProfileString(ExchangeRates::RateFilePath(folder), "EX", "Time", "");
    RatesInForce rates;
    // Every region gets the text of its rate box, whether the rate was fetched or read from the
    // file, and the file date, at slot number minus one.
    for (const Region& region : RegionTable())
        rates[static_cast<std::size_t>(region.number - 1)] = {
            platform.MainWindow().Text(region.rateBox), fetched ? RateSource::Fetched : RateSource::RateFile, fileDate};
    return rates;
}

// The notification of a hit, in UTF-8.
DesktopNotification HitNotification(const WatchedGame& game)
{
    // Falls back to the offer id when the game has no stored name.
    const std::string name = game.name.empty() ? game.offerId : game.name;
    const std::string body = RegionByIndex(game.cheapest->region).shortName + " " +
                             YuanFigureText(game.cheapest->yuan) + GBK(" 元, 目标 ") + YuanFigureText(game.target) +
                             GBK(" 元");
    return {
        AnsiToUtf8(GBK("关注的游戏降价了: ") + name), AnsiToUtf8(body), {{"default", AnsiToUtf8(GBK("在网页中查看"))}}};
}

}  // namespace

WatchRun::WatchRun(
    const CliArguments& arguments, const ServiceHosts& hosts, CliRecordWriter& out, std::FILE* diagnostics)
    : arguments_(arguments),
      hosts_(hosts),
      out_(out),
      diagnostics_(diagnostics)
{ }

void WatchRun::Warn(const std::string& reason) const
{
    std::fprintf(diagnostics_, "pricorne-cli: %s\n", AnsiToUtf8(reason).c_str());
}

int WatchRun::Fail(int status, const std::string& reason) const
{
    Warn(reason);
    return status;
}

int WatchRun::Run(HeadlessPlatform& platform)
{
    const std::string folder = platform.Desktop().ProgramFolder();
    // Failed requests and unanswered games are logged in the data folder.
    FailureLog::Shared().SetFolder(folder);
    if (arguments_.watchAction == WatchAction::Check)
        return Check(platform, folder);

    PriceStore store;
    std::string error;
    if (!store.Open(folder, PriceStore::Access::ReadWrite, error))
        return Fail(kStoreFailure, GBK("价格库无法使用: ") + error);
    Watchlist watchlist(store);
    switch (arguments_.watchAction) {
    case WatchAction::Add:
        // On success the code falls through to the listing below. The filter there prints only the
        // game just added, which shows its stored target.
        if (!watchlist.Add(arguments_.watchId, arguments_.watchTarget, "", "", error))
            return Fail(kStoreFailure, error);
        break;
    case WatchAction::Remove: {
        bool removed = false;
        if (!watchlist.Remove(arguments_.watchId, removed, error))
            return Fail(kStoreFailure, error);
        // Removing a game that is not on the list is reported with the store-failure status.
        if (!removed)
            return Fail(kStoreFailure, GBK("未关注此游戏: ") + arguments_.watchId);
        return 0;
    }
    case WatchAction::List:
    case WatchAction::Check:
        break;
    }
    std::vector<WatchedGame> games;
    if (!watchlist.List(games, error))
        return Fail(kStoreFailure, error);
    for (const WatchedGame& game : games)
        if (arguments_.watchAction == WatchAction::List || game.offerId == arguments_.watchId)
            out_.Append("watched", {game.offerId, game.name, YuanFigureText(game.target)});
    return 0;
}

int WatchRun::Check(HeadlessPlatform& platform, const std::string& folder)
{
    const RateBook rates = ReadWatchRates(platform, folder, hosts_.rates, arguments_.fetchRates);
    // The rates are checked before the store is opened, so a run without rates never touches the
    // store.
    if (!rates.HasAnyRate())
        return Fail(kNoRates, GBK("没有可用的汇率: 请先更新汇率 (pricorne-cli watch --fetch-rates)"));

    PriceStore store;
    std::string error;
    if (!store.Open(folder, PriceStore::Access::ReadWrite, error))
        return Fail(kStoreFailure, GBK("价格库无法使用: ") + error);

    std::vector<WatchedGame> hits;
    bool unanswered = false;
    // The store records whether the rates in force were fetched just now or read from the file.
    WatchCheck check(store, hosts_.storeApi, DescribeRates(platform, folder, arguments_.fetchRates), rates);
    const bool checked = check.Run(
        [&](const CheckOutcome& outcome) {
            const WatchedGame& game = outcome.game;
            // A hit record also gives the region and the target. A game with no cheapest price yet
            // still gets a checked record, with its region and price fields empty.
            if (outcome.hit) {
                out_.Write("hit", {game.offerId, game.name, RegionByIndex(game.cheapest->region).shortName,
                                      YuanFigureText(game.cheapest->yuan), YuanFigureText(game.target)});
                hits.push_back(game);
            } else if (game.cheapest) {
                out_.Write("checked", {game.offerId, RegionByIndex(game.cheapest->region).shortName,
                                          YuanFigureText(game.cheapest->yuan)});
            } else {
                out_.Write("checked", {game.offerId, "", ""});
            }
        },
        [&](const WatchedGame& game) {
            // An unanswered game does not stop the check. Its last result is kept, a warning is
            // printed and the failure log gets an entry.
            unanswered = true;
            Warn(GBK("商店未回答此游戏的价格查询,保留上次检查结果: ") + game.offerId);
            LogFailure("watch", HttpRequest::HostOfAddress("https://" + hosts_.storeApi), FailureKind::Other,
                "no region answered the query of " + game.offerId + "; its last check is kept");
        },
        error);
    if (!checked)
        return Fail(kStoreFailure, GBK("价格库无法使用: ") + error);
    if (arguments_.notify && !hits.empty())
        Notify(hits);
    // A hit outranks an unanswered game. For example, one hit plus one unanswered game returns
    // kHit.
    return !hits.empty() ? kHit : unanswered ? kUnanswered : kNoHit;
}

void WatchRun::Notify(const std::vector<WatchedGame>& hits) const
{
    DesktopNotifier notifier;
    std::string error;
    if (!notifier.Connect(error)) {
        Warn(GBK("无法显示通知: ") + error);
        return;
    }
    // Maps each sent notification's id to its game's store page. An id of 0 means the send failed,
    // so no page is stored for it.
    std::map<std::uint32_t, std::string> pages;
    for (const WatchedGame& game : hits) {
        const std::uint32_t id = notifier.Send(HitNotification(game), error);
        if (id == 0)
            Warn(GBK("无法显示通知: ") + error);
        else
            pages[id] = StorePageAddress(hosts_.storeWeb, game.storePath);
    }
    // A notifier that cannot show actions gets no wait, so the run ends straight after sending.
    if (!notifier.ShowsActions())
        return;
    // The answered action's name is ignored. Any answer opens the page for that notification's id.
    notifier.WaitForAnswers(kNotificationAnswerWaitMs, [&](std::uint32_t id, const std::string&) {
        std::string reason;
        if (!OpenWithDesktopUrlOpener(pages[id], reason))
            Warn(reason);
    });
}

}  // namespace pricorne
