#include "catalogue/CatalogueLoader.h"

#include "catalogue/CatalogueFeedCache.h"
#include "catalogue/CatalogueState.h"
#include "catalogue/OfferParser.h"
#include "platform/ControlNames.h"
#include "support/FailureLog.h"
#include "support/FileBytes.h"
#include "support/GzipBodyInflater.h"
#include "support/GzipCodec.h"
#include "support/HttpRequest.h"
#include "support/TextEncoding.h"

#include <chrono>
#include <filesystem>
#include <string>

namespace pricorne {

namespace {

constexpr int kSettleMs = 500;

}  // namespace

CatalogueLoader::CatalogueLoader(const Platform& platform, const StoreEndpoints& endpoints, const GzipCodec& gzip,
    CatalogueState& state, CatalogueHooks hooks, std::string titleWithVersion)
    : platform_(platform),
      endpoints_(endpoints),
      gzip_(gzip),
      state_(state),
      hooks_(std::move(hooks)),
      titleWithVersion_(std::move(titleWithVersion))
{ }

void CatalogueLoader::LoadCatalogue()
{
    HttpRequest request;
    request.SetServiceName("catalogue feed");
    Form& window = platform_.mainWindow;
    window.SetText(kWindow, GBK("当前下载最新的商店数据...请稍候!"));
    const std::string address = endpoints_.FeedAddress(state_.CatalogueLanguage, state_.CatalogueRegion);
    const CatalogueFeedCache cache(platform_.desktop.ProgramFolder());
    const std::optional<CachedFeed> cached = cache.Load(address);
    request.Open("GET", address);
    StoreEndpoints::ApplyHeaders(request, endpoints_.FeedHeaders());
    if (cached) {
        // The store answers 304 without a body when the kept feed is current.
        if (!cached->etag.empty())
            request.SetRequestHeader("If-None-Match", cached->etag);
        if (!cached->lastModified.empty())
            request.SetRequestHeader("If-Modified-Since", cached->lastModified);
    }
    // On a slow link the content is read as it is inflated, so that little
    // is left to do after the last byte.
    OfferFeedReader& arriving = arrivedFeed_.emplace(&OfferParser::MayList);
    GzipBodyInflater body(
        gzip_, GzipBodyInflater::kStreamAfter, [&arriving](std::string_view content) { arriving.Feed(content); });
    request.SetBodyReceiver([&body](std::string_view piece) { return body.Receive(piece); });
    request.Send();
    if (request.Status() == 200)
        state_.CatalogueText = body.Finish();
    // The reader is kept only when the whole content reached it: otherwise
    // none came, or part of a body that did not inflate whole.
    if (!body.ContentInSink())
        arrivedFeed_.reset();

    // A feed that arrived but does not inflate counts as a failed download
    // when the kept feed can stand in for it; without one, the parser says
    // it cannot read it.
    const bool arrivedUnreadable = request.Status() == 200 && state_.CatalogueText.empty() && !arrivedFeed_;
    if (arrivedUnreadable)
        LogFailure("catalogue feed", HttpRequest::HostOfAddress(address), FailureKind::BadGzip,
            "the feed's " + std::to_string(body.Body().size()) + " bytes do not inflate");
    if (request.Status() == 200 && !arrivedUnreadable) {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        freshFeed_ = CachedFeed{address, request.GetResponseHeader("ETag"), request.GetResponseHeader("Last-Modified"),
            std::chrono::duration_cast<std::chrono::seconds>(now).count(), body.TakeBody()};
        // Kept until the fresh feed has parsed, to stand in for it if it does not.
        standIn_ = cached;
    } else if (request.Status() == 304 && cached) {
        state_.CatalogueText = gzip_.DecompressBytes(cached->body);
    } else if (cached) {
        TakeCachedFeed(*cached);
    } else if (!arrivedUnreadable && !TakeLocalCatalogue()) {
        return;
    }

    window.SetText(kWindow, GBK("当前正在加载数据...请稍候!"));
    window.SetEnabled(kWindow, false);
    if (hooks_.loadRates)
        hooks_.loadRates();
    FillGameList();
}

void CatalogueLoader::TakeCachedFeed(const CachedFeed& cached)
{
    platform_.dialogs.ShowMessage(
        GBK("提示"), GBK("最新商店数据加载失败,将使用") + CachedFeedDate(cached) + GBK("保存的商店数据"));
    state_.CatalogueText = gzip_.DecompressBytes(cached.body);
}

void CatalogueLoader::KeepFreshFeed()
{
    if (!freshFeed_)
        return;
    // The cache only saves a later download; a feed it cannot keep is
    // simply downloaded again next time, and the log says why.
    std::string error;
    if (!CatalogueFeedCache(platform_.desktop.ProgramFolder()).Store(*freshFeed_, error))
        LogFailure("catalogue cache", HttpRequest::HostOfAddress(freshFeed_->address), FailureKind::Other, error);
    freshFeed_.reset();
}

bool CatalogueLoader::TakeLocalCatalogue()
{
    const std::string file = platform_.desktop.ProgramFolder() + "/" + kLocalCatalogueName;
    std::error_code lookedAt;
    if (!std::filesystem::exists(file, lookedAt)) {
        platform_.dialogs.ShowMessage(GBK("错误"), GBK("商店数据加载失败,请重试!"));
        if (hooks_.endProgram)
            hooks_.endProgram(0);
        return false;
    }
    platform_.dialogs.ShowMessage(GBK("提示"), GBK("最新商店数据加载失败,将使用本地数据"));
    // A file that cannot be read (no regular file, or larger than any
    // catalogue) leaves no catalogue, which the parser reports.
    std::string bytes;
    std::string error;
    if (!ReadFileBytes(file, bytes, gzip_.InflateLimit(), error))
        LogFailure("local catalogue", "-", FailureKind::Other, file + ": " + error);
    state_.CatalogueText = std::move(bytes);
    return true;
}

void CatalogueLoader::FillGameList()
{
    Form& window = platform_.mainWindow;
    platform_.gui.Wait(kSettleMs);
    window.SetText(kWindow, GBK("当前解析大量数据...请稍候!"));
    OfferParser parser(platform_, state_, hooks_);
    // A fresh feed that cannot be read gives way to the kept one, as a
    // failed download does.
    const OfferParser::OnFailure onFailure = standIn_ ? OfferParser::OnFailure::Quiet : OfferParser::OnFailure::Report;
    bool listed = arrivedFeed_ ? parser.ListOffers(*arrivedFeed_, onFailure) : parser.ParseOffers(onFailure);
    arrivedFeed_.reset();
    if (!listed && standIn_) {
        LogFailure("catalogue feed", HttpRequest::HostOfAddress(standIn_->address), FailureKind::Other,
            "the feed does not parse; the kept feed stands in for it");
        freshFeed_.reset();
        TakeCachedFeed(*standIn_);
        listed = parser.ParseOffers();
    }
    standIn_.reset();
    if (!listed)
        return;
    KeepFreshFeed();
    platform_.gui.Wait(kSettleMs);
    if (hooks_.sortByDiscount)
        hooks_.sortByDiscount();
    if (platform_.list.RowCount() > 0)
        platform_.list.SetCurrentRow(0);
    window.SetText(kWindow, SummaryCaption());
    window.SetEnabled(kWindow, true);
    if (!state_.FreeGames.empty())
        platform_.dialogs.ShowMessage(GBK("本店招待 [限时免费]"), FreeGameNotice());
}

std::string CatalogueLoader::SummaryCaption() const
{
    return titleWithVersion_ + GBK("  -  游戏本体:") + std::to_string(state_.BaseGameCount) + GBK(" DLC:") +
           std::to_string(state_.DlcCount) + GBK(" 同捆包:") + std::to_string(state_.BundleCount) + GBK(" 内购:") +
           std::to_string(state_.InGamePurchaseCount) + GBK(" 订阅:") + std::to_string(state_.SubscriptionCount) +
           GBK(" 正在打折:") + state_.OnSaleTotal;
}

std::string CatalogueLoader::FreeGameNotice() const
{
    std::string entries;
    for (const std::string& entry : state_.FreeGames)
        entries.append("\r\n").append(entry);
    return GBK("当前本店招待游戏为:\r\n") + entries +
           GBK("\r\n\r\n可通过括号内ID判断入库区域\r\n\r\n=================================\r\n\r\n类型说明: \r\n\r\n"
               "D: 当账户订阅Origin Access会员时可享受额外10%折扣\r\n\r\n"
               "G: 该游戏可以以礼物方式购买\r\n\r\n"
               "S: 该游戏当前正在打折");
}

}  // namespace pricorne
