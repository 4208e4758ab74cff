/*
 * Checks that DescribeLanguages turns a list of locale codes into Chinese names, comparing against
 * UTF-8 text converted with Utf8ToAnsi.
 */
#include "prices/LanguageNames.h"

#include "support/TextEncoding.h"
#include "support/TextHelpers.h"

#include <gtest/gtest.h>

namespace pricorne {
namespace {

TEST(LanguageNames, LocaleListsInChinese)
{
    // Both ',' and ';' separators are kept, codes match regardless of case, unknown codes such as
    // xx_YY or zh_HK come back lower-cased, and some languages carry a region in parentheses.
    const std::pair<const char*, const char*> cases[] = {
        {"en_US,zh_TW", "英文(美国),繁体中文"},
        {"", ""},
        {"zh_HK", "zh_hk"},
        {"EL_GR", "希腊语"},
        {"de_DE,xx_YY,fr_FR", "德文,xx_yy,法语(法国)"},
        {"pt_BR,pt_PT,es_MX,es_ES", "葡萄牙语(巴西),葡萄牙语(葡萄牙),西班牙语(墨西哥),西班牙语(西班牙)"},
        {"en_CA,fr_CA,no_NO,hu_HU", "英文(加拿大),法语(加拿大),挪威语,马扎尔语"},
        {"zh_CN;ja_JP", "简体中文;日文"},
    };
    for (const auto& [locales, names] : cases)
        EXPECT_EQ(DescribeLanguages(locales), Utf8ToAnsi(names)) << locales;
}

TEST(LanguageNames, EveryKnownCodeIsNamed)
{
    const char* codes[] = {"da_DK", "de_DE", "en_US", "en_GB", "en_CA", "es_ES", "es_MX", "fi_FI", "fr_CA", "fr_FR",
        "it_IT", "ja_JP", "ko_KR", "nl_NL", "no_NO", "pl_PL", "pt_BR", "pt_PT", "ru_RU", "sv_SE", "th_TH", "cs_CZ",
        "ar_SA", "tr_TR", "el_GR", "hu_HU", "zh_TW", "zh_CN"};
    // A name with no '_' shows the code was translated rather than passed through lower-cased.
    for (const char* code : codes) {
        const std::string name = DescribeLanguages(code);
        EXPECT_FALSE(name.empty()) << code;
        EXPECT_EQ(FindText(name, "_"), -1) << code;
    }
}

}  // namespace
}  // namespace pricorne
