#include "catalogue/CatalogueLoader.h"

#include "catalogue/CatalogueState.h"
#include "catalogue/OfferParser.h"
#include "platform/ControlNames.h"
#include "support/FileBytes.h"
#include "support/GzipCodec.h"
#include "support/HttpRequest.h"
#include "support/TextEncoding.h"

#include <filesystem>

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
{
}

void CatalogueLoader::LoadCatalogue()
{
    HttpRequest request;
    Form& window = platform_.mainWindow;
    window.SetText(kWindow, GBK("当前下载最新的商店数据...请稍候!"));
    request.Open("GET", endpoints_.FeedAddress(state_.CatalogueLanguage, state_.CatalogueRegion));
    StoreEndpoints::ApplyHeaders(request, endpoints_.FeedHeaders());
    request.Send();
    if (request.Status() == 200)
        state_.CatalogueText = gzip_.DecompressBytes(request.ResponseBody());
    else if (!TakeLocalCatalogue())
        return;

    window.SetText(kWindow, GBK("当前正在加载数据...请稍候!"));
    window.SetEnabled(kWindow, false);
    if (hooks_.loadRates)
        hooks_.loadRates();
    FillGameList();
}

bool CatalogueLoader::TakeLocalCatalogue()
{
    const std::string file = platform_.desktop.ProgramFolder() + "/" + kLocalCatalogueName;
    std::error_code error;
    if (!std::filesystem::exists(file, error)) {
        platform_.dialogs.ShowMessage(GBK("错误"), GBK("商店数据加载失败,请重试!"));
        if (hooks_.endProgram)
            hooks_.endProgram(0);
        return false;
    }
    platform_.dialogs.ShowMessage(GBK("提示"), GBK("最新商店数据加载失败,将使用本地数据"));
    // A file that cannot be read leaves no catalogue, which the parser reports.
    std::string bytes;
    ReadFileBytes(file, bytes);
    state_.CatalogueText = std::move(bytes);
    return true;
}

void CatalogueLoader::FillGameList()
{
    Form& window = platform_.mainWindow;
    platform_.gui.Wait(kSettleMs);
    window.SetText(kWindow, GBK("当前解析大量数据...请稍候!"));
    if (!OfferParser(platform_, state_, hooks_).ParseOffers())
        return;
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
