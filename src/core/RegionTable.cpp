/*
 * Builds the region table once, on the first call, from a fixed list of UTF-8 texts, passing each
 * name through Utf8ToAnsi. The three lookups index or scan that one static array, so the Region
 * references and pointers they return stay valid for the run.
 */
#include "core/RegionTable.h"

#include "support/TextEncoding.h"

namespace pricorne {

const std::array<Region, kRegionCount>& RegionTable()
{
    // A function-local static is initialised only once, even when several threads make the first
    // call together.
    static const std::array<Region, kRegionCount> table = [] {
        struct Row {
            const char* chooserName;
            const char* shortName;
            const char* regionCode;
            const char* currencyCode;
            const char* rateLabel;
        };
        // Texts as UTF-8; converted to program text once, below.
        static constexpr Row rows[kRegionCount] = {
            {"台湾", "台湾", "TW", "TWD", "新台币"},
            {"香港", "香港", "HK", "HKD", "港币"},
            {"韩国", "韩国", "KR", "KRW", "韩元"},
            {"新加坡", "新加坡", "SG", "SGD", "新元"},
            {"日本", "日本", "JP", "JPY", "日元"},
            {"俄罗斯", "俄罗斯", "RU", "RUB", "卢布"},
            {"泰国", "泰国", "TH", "THB", "泰铢"},
            {"美国", "美元区", "US", "USD", "美元"},
            {"欧洲", "欧元区", "EU", "EUR", "欧元"},
            {"英国", "英国", "GB", "GBP", "英镑"},
            {"澳大利亚", "澳洲", "AU", "AUD", "澳元"},
            {"波兰", "波兰", "PL", "PLN", "兹罗提"},
            {"瑞典", "瑞典", "SE", "SEK", "瑞典克朗"},
            {"挪威", "挪威", "NO", "NOK", "挪威克朗"},
            {"巴西", "巴西", "BR", "BRL", "雷亚尔"},
            {"印度", "印度", "IN", "INR", "印度卢比"},
            {"南非", "南非", "ZA", "ZAR", "南非兰特"},
            {"加拿大", "加拿大", "CA", "CAD", "加元"},
        };
        std::array<Region, kRegionCount> regions;
        for (int i = 0; i < kRegionCount; ++i) {
            const Row& row = rows[i];
            const std::string label = Utf8ToAnsi(row.rateLabel);
            // The number is i + 1 and the price column is 6 + i, which is 5 + number; the rate
            // box's form name is the converted label plus "_edit".
            regions[i] = Region{i + 1, Utf8ToAnsi(row.chooserName), Utf8ToAnsi(row.shortName), row.regionCode,
                row.currencyCode, 6 + i, label + "_edit", label};
        }
        return regions;
    }();
    return table;
}

// Numbers outside 1..18 fall back to slot 0, which is region 1.
const Region& RegionByIndex(int n) { return RegionTable()[n >= 1 && n <= kRegionCount ? n - 1 : 0]; }

const Region* RegionByCurrency(std::string_view code)
{
    for (const Region& region : RegionTable())
        if (region.currencyCode == code)
            return &region;
    return nullptr;
}

std::string RegionCodeByName(const std::string& name)
{
    for (const Region& region : RegionTable())
        if (region.chooserName == name)
            return region.regionCode;
    // "TW" is region 1's code, the same fallback that RegionByIndex uses.
    return "TW";
}

}  // namespace pricorne
