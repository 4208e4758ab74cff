#include "support/JsonEscapes.h"

#include <gtest/gtest.h>

namespace pricorne {
namespace {

TEST(JsonEscapes, DecodesEveryEscapeIntoUtf8)
{
    const std::pair<const char*, const char*> cases[] = {
        {R"(plain name)", "plain name"},
        {R"(\u6e6f\u59c6\u8c93\u8207\u5091\u5229)", "湯姆貓與傑利"},
        {R"(Tom \u0026 Jerry\u2122)", "Tom & Jerry™"},
        {R"(Tom &amp; Jerry)", "Tom &amp; Jerry"},
        {R"(say \"hi\" \\ AC\/DC)", "say \"hi\" \\ AC/DC"},
        {R"(a\nb\tc\rd\be\ff)", "a\nb\tc\rd\be\ff"},
        {R"(\uD83C\uDFAE game)", "\xF0\x9F\x8E\xAE game"},  // a surrogate pair: one character
        {R"(\ud83c\udfae)", "\xF0\x9F\x8E\xAE"},  // hex digits in either case
        {R"(x\uD83Cy)", "x\xEF\xBF\xBDy"},  // a lone high surrogate
        {R"(x\uDFAEy)", "x\xEF\xBF\xBDy"},  // a lone low surrogate
        {R"(\uD83C\u0041)", "\xEF\xBF\xBD"
                            "A"},  // a high surrogate before no low one
        {R"(a\u0000b)", "ab"},
        {R"(\u00e9\u00C9)", "éÉ"},
        {R"(\u12)", "\\u12"},  // too short: as written
        {R"(\u12zz)", "\\u12zz"},
        {"end\\", "end\\"},
        {R"(\q)", "q"},
        {"", ""},
        {"已是中文", "已是中文"},
    };
    for (const auto& [written, decoded] : cases)
        EXPECT_EQ(DecodeJsonEscapes(written), decoded) << written;
}

}  // namespace
}  // namespace pricorne
