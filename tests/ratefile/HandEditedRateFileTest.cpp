// A rate file edited by hand, with odd content: lines before any section,
// another section with the same keys, the section's name in other letters,
// blanks around keys and values, quotes, a key twice, an empty value, blank
// lines, a line far longer than a value may be, bytes that are no text and a
// second "EX" section. Loading reads what the profile rules say and leaves
// the file alone; saving changes the lines of the keys it writes and nothing
// else.

#include "PriceWindow.h"
#include "TestFolder.h"
#include "core/RegionTable.h"
#include "platform/ControlNames.h"
#include "platform/ProfileFile.h"
#include "rates/ExchangeRates.h"
#include "support/FileBytes.h"
#include "support/TextEncoding.h"
#include "support/TextHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace pricorne {
namespace {

const std::string kLongValue(20'000, '7');

const std::string kOddFile = std::string("; rates typed by hand\r\n") +
                             "USD=9.99\r\n"  // before any section
                             "\r\n"
                             "[Other]\r\n"
                             "USD=8.88\r\n"
                             "[ex]\r\n"  // the section, in other letters
                             "  TWD =  4.46  \r\n"
                             "HKD=\"0.91\"\r\n"
                             "twd=5.55\r\n"  // the key again: the first one counts
                             "KRW=\r\n"
                             "\r\n"
                             "   \r\n"
                             "SGD=" +
                             kLongValue + "\r\n" + "JPY=20.85\xFF\xFE\r\n" +
                             std::string("\x01\x02\x00\xFF junk\r\n", 11) +
                             "Time=2023/10/12\r\n"
                             "[EX]\r\n"  // a second section: never read
                             "RUB=1.2\r\n"
                             "THB=0.2\r\n";

// The value each box gets from kOddFile; regions not named get empty text.
std::string LoadedValue(const std::string& currency)
{
    if (currency == "TWD")
        return "4.46";
    if (currency == "HKD")
        return "0.91";
    if (currency == "SGD")
        return kLongValue.substr(0, kMaxProfileValueLength);
    if (currency == "JPY")
        return "20.85\xFF\xFE";
    return "";
}

// The lines of a file, split at each CR LF byte pair: a file edited by hand
// need not be GBK text, so no character may swallow a line break.
std::vector<std::string> ByteLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(bytes.substr(start, end - start));
    lines.push_back(bytes.substr(start));
    return lines;
}

// The lines of a file without the first line of each of `keys` inside the
// first "EX" section (letter case and blanks around the key ignored): what
// writing those keys must leave as it was.
std::vector<std::string> LinesBesides(const std::string& bytes, const std::set<std::string>& keys)
{
    std::vector<std::string> kept;
    std::set<std::string> seen;
    int section = 0;  // 0 before the first "EX" section, 1 inside it, 2 after it
    for (const std::string& line : ByteLines(bytes)) {
        const std::string trimmed(TrimBlanks(line));
        if (trimmed.starts_with("[")) {
            const bool ex = AsciiUpper(TrimBlanks(trimmed.substr(1, trimmed.find(']') - 1))) == "EX";
            section = section == 0 && ex ? 1 : (section == 0 ? 0 : 2);
        }
        const std::string key = AsciiUpper(TrimBlanks(line.substr(0, line.find('='))));
        if (section == 1 && line.find('=') != std::string::npos && keys.contains(key) && seen.insert(key).second)
            continue;
        kept.push_back(line);
    }
    return kept;
}

class HandEditedRateFile : public ::testing::Test {
protected:
    HandEditedRateFile()
        : folder_("pricorne-handedited"),
          platform_(testkit::PriceWindowLayout(), FormLayout{}),
          rates_(platform_.MainWindow(), folder_.Path().string(), [] {
              return LocalDate{2024, 3, 1};
          })
    {
        file_ = ExchangeRates::RateFilePath(folder_.Path().string());
        EXPECT_TRUE(ReplaceFileBytes(file_, kOddFile));
    }

    std::string FileBytes() const
    {
        std::string bytes;
        EXPECT_TRUE(ReadFileBytes(file_, bytes));
        return bytes;
    }

    testkit::TestFolder folder_;
    HeadlessPlatform platform_;
    ExchangeRates rates_;
    std::string file_;
};

TEST_F(HandEditedRateFile, LoadingReadsTheFirstSectionAndLeavesTheFileAlone)
{
    std::string error;
    EXPECT_TRUE(rates_.LoadRates(error)) << error;
    HeadlessForm& window = platform_.MainWindow();
    for (const Region& region : RegionTable())
        EXPECT_EQ(window.Text(region.rateBox), LoadedValue(region.currencyCode)) << region.currencyCode;
    EXPECT_TRUE(window.Text(mainwindow::kRateGroup).ends_with("2023/10/12"));
    EXPECT_EQ(FileBytes(), kOddFile);
}

TEST_F(HandEditedRateFile, SavingRewritesOnlyTheKeysItWrites)
{
    std::set<std::string> keys = {"TIME"};
    CurrencyRates rates;
    for (const Region& region : RegionTable()) {
        rates.emplace_back(region.currencyCode, "1" + std::to_string(region.number) + ".5");
        keys.insert(region.currencyCode);
    }
    std::string error;
    EXPECT_TRUE(rates_.SaveRates(rates, error)) << error;
    const std::string saved = FileBytes();
    EXPECT_EQ(LinesBesides(saved, keys), LinesBesides(kOddFile, keys));
    for (const Region& region : RegionTable())
        EXPECT_EQ(ReadProfileString(file_, "EX", region.currencyCode, "-"), "1" + std::to_string(region.number) + ".5")
            << region.currencyCode;
    EXPECT_EQ(ReadProfileString(file_, "EX", "Time", "-"), "2024/3/1");

    // One rate saved alone changes its own line and the date only.
    EXPECT_TRUE(rates_.SaveRates({{"KRW", "0.0061"}}, error)) << error;
    EXPECT_EQ(LinesBesides(FileBytes(), {"KRW"}), LinesBesides(saved, {"KRW"}));
    EXPECT_EQ(ReadProfileString(file_, "EX", "KRW", "-"), "0.0061");
}

}  // namespace
}  // namespace pricorne
