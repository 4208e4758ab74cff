/*
 * Turns a game row's locale list into Chinese language names by replacing each known lower-case
 * locale code with a name held in program text. A 28-row table is built once, on first use, by
 * converting each UTF-8 name through Utf8ToAnsi. DescribeLanguages then runs one ReplaceAll per
 * table row over the lower-cased input.
 */
#include "prices/LanguageNames.h"

#include "support/TextEncoding.h"
#include "support/TextHelpers.h"

#include <array>
#include <utility>

namespace pricorne {

namespace {

struct LocaleName {
    const char* code;
    std::string name;  // program text
};

const std::array<LocaleName, 28>& LocaleTable()
{
    // This function-local static is filled by an immediately invoked lambda, so the conversion
    // runs only on the first call and every later call returns the same table.
    static const std::array<LocaleName, 28> table = [] {
        // Names as UTF-8; converted to program text once, below.
        constexpr std::pair<const char*, const char*> rows[28] = {
            {"da_dk", "丹麦文"},
            {"de_de", "德文"},
            {"en_us", "英文(美国)"},
            {"en_gb", "英文(英国)"},
            {"en_ca", "英文(加拿大)"},
            {"es_es", "西班牙语(西班牙)"},
            {"es_mx", "西班牙语(墨西哥)"},
            {"fi_fi", "芬兰语"},
            {"fr_ca", "法语(加拿大)"},
            {"fr_fr", "法语(法国)"},
            {"it_it", "意大利语"},
            {"ja_jp", "日文"},
            {"ko_kr", "韩文"},
            {"nl_nl", "荷兰语"},
            {"no_no", "挪威语"},
            {"pl_pl", "波兰文"},
            {"pt_br", "葡萄牙语(巴西)"},
            {"pt_pt", "葡萄牙语(葡萄牙)"},
            {"ru_ru", "俄文"},
            {"sv_se", "瑞典语"},
            {"th_th", "泰语"},
            {"cs_cz", "捷克语"},
            {"ar_sa", "阿拉伯语"},
            {"tr_tr", "土耳其语"},
            {"el_gr", "希腊语"},
            {"hu_hu", "马扎尔语"},
            {"zh_tw", "繁体中文"},
            {"zh_cn", "简体中文"},
        };
        std::array<LocaleName, 28> converted;
        for (std::size_t i = 0; i < converted.size(); ++i)
            converted[i] = {rows[i].first, Utf8ToAnsi(rows[i].second)};
        return converted;
    }();
    return table;
}

}  // namespace

std::string DescribeLanguages(std::string_view locales)
{
    // Lower-casing first lets a code written as "en_US" match the table key "en_us".
    std::string text = AsciiLower(locales);
    for (const LocaleName& locale : LocaleTable())
        text = ReplaceAll(text, locale.code, locale.name);
    return text;
}

}  // namespace pricorne
