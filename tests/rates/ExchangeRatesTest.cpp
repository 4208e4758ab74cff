/*
 * Tests how ExchangeRates loads the PRX.ini rate file into a form's rate boxes and caption, and
 * how it saves rates back into that file. TextOnlyForm stands in for the window and keeps only
 * control texts, so each check reads boxes and the caption back as plain strings. Every test gets
 * a fresh folder, and RatesOn builds a new ExchangeRates with a fixed "today", so saved dates are
 * predictable. A typical test writes raw bytes into the file, runs LoadRates or SaveRates, then
 * compares box texts, the caption and the file's exact bytes.
 */
#include "rates/ExchangeRates.h"

#include "core/RegionTable.h"
#include "platform/Form.h"
#include "support/FileBytes.h"
#include "support/TextEncoding.h"

#include "FileSizeLimit.h"
#include "PlantedFiles.h"
#include "TestFolder.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pricorne {
namespace {

// A window that only keeps the texts of its controls.
class TextOnlyForm : public Form {
public:
    std::string Text(const std::string& control) const override
    {
        const auto found = texts_.find(control);
        // A control that was never set reads as empty text, so BoxTexts on a fresh window gives
        // one empty string per region.
        return found == texts_.end() ? std::string() : found->second;
    }
    void SetText(const std::string& control, const std::string& text) override { texts_[control] = text; }
    Rgb TextColour(const std::string&) const override { return 0; }
    void SetTextColour(const std::string&, Rgb) override { }
    bool IsMarkedInvalid(const std::string&) const override { return false; }
    void SetMarkedInvalid(const std::string&, bool) override { }
    bool IsEnabled(const std::string&) const override { return true; }
    void SetEnabled(const std::string&, bool) override { }
    bool IsChecked(const std::string&) const override { return false; }
    void SetChecked(const std::string&, bool) override { }
    int CurrentItem(const std::string&) const override { return -1; }
    void SetCurrentItem(const std::string&, int) override { }
    std::string ItemText(const std::string&, int) const override { return {}; }
    void SetAlwaysOnTop(bool) override { }
    void Close() override { }

private:
    std::map<std::string, std::string> texts_;
};

std::string CaptionFor(const std::string& storedDate)
{
    // Builds the caption the rate group is expected to show for a stored date text, so cases only
    // have to give the date part.
    return GBK("汇率设置 - 1人民币 - 本地汇率最后更新时间: ") + storedDate;
}

class ExchangeRatesTest : public ::testing::Test {
protected:
    // file_ can only be built here, after folderGuard_ has made the folder that the path points
    // into.
    void SetUp() override { file_ = (folder_ / "PRX.ini").string(); }

    ExchangeRates RatesOn(Form& window, LocalDate today = {2020, 1, 5})
    {
        // The clock lambda returns `today`, so a save writes that fixed date instead of the real
        // one.
        return ExchangeRates(window, folder_.string(), [today] { return today; });
    }
    // Loads into `window`, expecting a file that may be read.
    void Load(Form& window)
    {
        std::string error;
        // Only for files that should load; tests of unreadable files call LoadRates themselves so
        // they can check the error.
        EXPECT_TRUE(RatesOn(window).LoadRates(error)) << error;
    }
    void Save(Form& window, const CurrencyRates& rates, LocalDate today = {2020, 1, 5})
    {
        std::string error;
        EXPECT_TRUE(RatesOn(window, today).SaveRates(rates, error)) << error;
    }
    // The same rate text for every currency.
    static CurrencyRates AllRates(const std::string& text)
    {
        CurrencyRates rates;
        for (const Region& region : RegionTable())
            rates.emplace_back(region.currencyCode, text);
        return rates;
    }

    // Writing in binary mode keeps the bytes exact, so "\r\n" and embedded NUL bytes reach the
    // file as given.
    void WriteFile(const std::string& bytes) { std::ofstream(file_, std::ios::binary) << bytes; }
    std::string ReadFile() const
    {
        std::string bytes;
        // A missing file reads as an empty string, because the result of ReadFileBytes is not
        // checked.
        ReadFileBytes(file_, bytes);
        return bytes;
    }

    // Every box holds text that a load must replace.
    static void FillBoxes(Form& window, const std::string& text)
    {
        // "stale" text in every box shows whether a load really clears the boxes whose keys the
        // file lacks.
        for (const Region& region : RegionTable())
            window.SetText(region.rateBox, text);
    }
    static std::vector<std::string> BoxTexts(const Form& window)
    {
        std::vector<std::string> texts;
        for (const Region& region : RegionTable())
            texts.push_back(window.Text(region.rateBox));
        return texts;
    }

    testkit::TestFolder folderGuard_{"pricorne-rates"};
    // Members are initialised in declaration order, so this reference has to be declared after
    // folderGuard_.
    const std::filesystem::path& folder_ = folderGuard_.Path();
    std::string file_;
};

TEST_F(ExchangeRatesTest, RateFileLivesInTheProgramFolder)
{
    EXPECT_EQ(ExchangeRates::RateFilePath("/opt/pricorne"), "/opt/pricorne/PRX.ini");
}

TEST_F(ExchangeRatesTest, FirstRunWithoutFileLeavesEveryBoxEmpty)
{
    TextOnlyForm window;
    // Even with no file, the load empties every box and shows the placeholder date in the caption.
    FillBoxes(window, "stale");
    Load(window);
    EXPECT_EQ(BoxTexts(window), std::vector<std::string>(kRegionCount, ""));
    EXPECT_EQ(window.Text(GBK("分组框2")), CaptionFor(GBK("无")));
    EXPECT_FALSE(std::filesystem::exists(file_)) << "loading must not create the file";
}

TEST_F(ExchangeRatesTest, LoadFillsExactlyTheBoxesWhoseKeysTheFileHolds)
{
    struct Case {
        std::string file;
        std::map<std::string, std::string> filled;  // currency code -> box text
        std::string storedDate;
    };
    // A missing Time key shows the placeholder date, while an empty "Time=" shows an empty date,
    // as the last case expects.
    const Case cases[] = {
        {"[EX]\r\nTWD=4.45\r\nCAD=0.19\r\n", {{"TWD", "4.45"}, {"CAD", "0.19"}}, GBK("无")},
        {"[EX]\r\nJPY=16.3\r\nTime=2019/4/27\r\n", {{"JPY", "16.3"}}, "2019/4/27"},
        // An empty value leaves its box empty; the order of keys does not matter.
        {"[EX]\r\nUSD=\r\nKRW=170\r\nHKD=1.1\r\n", {{"KRW", "170"}, {"HKD", "1.1"}}, GBK("无")},
        // Another section's rates are not this file's rates.
        {"[Old]\r\nUSD=7\r\nTime=2001/1/1\r\n", {}, GBK("无")},
        {"[EX]\r\nTime=\r\n", {}, ""},
    };
    for (const Case& c : cases) {
        WriteFile(c.file);
        TextOnlyForm window;
        FillBoxes(window, "stale");
        Load(window);
        for (const Region& region : RegionTable()) {
            const auto filled = c.filled.find(region.currencyCode);
            // A region the case does not list must have its box emptied, not left as "stale".
            EXPECT_EQ(window.Text(region.rateBox), filled == c.filled.end() ? "" : filled->second)
                << c.file << " " << region.currencyCode;
        }
        EXPECT_EQ(window.Text(GBK("分组框2")), CaptionFor(c.storedDate)) << c.file;
    }
}

TEST_F(ExchangeRatesTest, HandEditedFilesLoadAsProfileFilesReadAndStayUntouched)
{
    struct Case {
        std::string file;
        std::string usd;
        std::string storedDate;
    };
    using namespace std::string_literals;
    // The s suffix keeps the embedded NUL bytes, which a plain const char* would cut off.
    const Case cases[] = {
        // Names ignore ASCII letter case; blanks around names and values go.
        {"[ex]\nusd = 6.9 \ntime=2019/4/27", "6.9", "2019/4/27"},
        // Only the first EX section counts, and the first USD in it.
        {"[EX]\r\nUSD=1\r\nUSD=2\r\n[EX]\r\nUSD=3\r\nTime=2000/1/1\r\n", "1", GBK("无")},
        // Quotes around a value are dropped; text that is not a number stays as it is.
        {"[EX]\r\nUSD=\"seven\"\r\nTime=someday\r\n", "seven", "someday"},
        {"; rates typed by hand\r\n\r\n[EX]\r\nnot a key line\r\n=7\r\nUSD=" + GBK("七") + "\r\n", GBK("七"),
            GBK("无")},
        // A header behind binary bytes is no header; binary bytes elsewhere do no harm.
        {"\0\xFF\xFE[EX]\r\nUSD=1\r\n"s, "", GBK("无")},
        {"junk\0line\r\n[EX]\r\nUSD=5\r\n"s, "5", GBK("无")},
    };
    for (const Case& c : cases) {
        WriteFile(c.file);
        TextOnlyForm window;
        Load(window);
        // RegionByIndex uses the 1-based region number, and 8 is USD, matching rates[7] and
        // expected[7] in the vector-indexed tests further down.
        EXPECT_EQ(window.Text(RegionByIndex(8).rateBox), c.usd) << c.file;
        EXPECT_EQ(window.Text(GBK("分组框2")), CaptionFor(c.storedDate)) << c.file;
        // A load must leave the file byte for byte as it was, even when its layout is not the one
        // a save writes.
        EXPECT_EQ(ReadFile(), c.file) << "loading rewrote the file";
    }
}

TEST_F(ExchangeRatesTest, SaveStoresTodayWithoutLeadingZerosAndShowsWhatTheFileHolds)
{
    struct Case {
        LocalDate today;
        const char* stored;
    };
    const Case cases[] = {
        {{2020, 1, 5}, "2020/1/5"},
        {{2019, 4, 27}, "2019/4/27"},
        {{2021, 12, 31}, "2021/12/31"},
        {{2022, 10, 1}, "2022/10/1"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(file_);
        TextOnlyForm window;
        // An empty rate list still writes the Time key, so each case starts from a removed file
        // and checks only the date.
        Save(window, {}, c.today);
        // Surrounding the date with CRLF makes sure no leading zero and no longer date can match.
        EXPECT_NE(ReadFile().find(std::string("\r\nTime=") + c.stored + "\r\n"), std::string::npos) << ReadFile();
        EXPECT_EQ(window.Text(GBK("分组框2")), CaptionFor(c.stored));
    }
}

TEST_F(ExchangeRatesTest, SaveWritesTheRatesInTheirOrderThenTheDate)
{
    TextOnlyForm window;
    FillBoxes(window, "typed");
    CurrencyRates rates;
    std::string expected = "[EX]\r\n";
    for (const Region& region : RegionTable()) {
        const std::string rate = std::to_string(region.number) + ".1389";
        rates.emplace_back(region.currencyCode, rate);
        expected += region.currencyCode + "=" + rate + "\r\n";
    }
    Save(window, rates);
    // The exact bytes: the section header, each currency in table order, then Time, every line
    // ending in CRLF.
    EXPECT_EQ(ReadFile(), expected + "Time=2020/1/5\r\n");
    // The boxes keep what was typed, because a save only writes the rates it is given.
    EXPECT_EQ(BoxTexts(window), std::vector<std::string>(kRegionCount, "typed")) << "a save leaves the boxes";
}

TEST_F(ExchangeRatesTest, SavingTwiceKeepsOneSectionAndTheKeysAddedByHand)
{
    WriteFile("; my notes\r\n[EX]\r\nTWD=4\r\nMyKey=kept\r\n\r\n[Other]\r\nUSD=99\r\n");
    TextOnlyForm window;
    Save(window, AllRates("1"), {2020, 1, 5});
    Save(window, AllRates("2"), {2020, 1, 6});

    const std::string text = ReadFile();
    // find equal to rfind means the text occurs exactly once.
    EXPECT_EQ(text.find("[EX]"), text.rfind("[EX]")) << text;
    for (const Region& region : RegionTable()) {
        const std::string line = "\r\n" + region.currencyCode + "=2\r\n";
        EXPECT_NE(text.find(line), std::string::npos) << region.currencyCode;
        EXPECT_EQ(text.find(line), text.rfind(line)) << region.currencyCode;
    }
    EXPECT_EQ(text.find("Time="), text.rfind("Time=")) << text;
    EXPECT_NE(text.find("\r\nTime=2020/1/6\r\n"), std::string::npos) << text;
    // The prefix check shows the notes line stays first and TWD is replaced in place, still before
    // the hand-added MyKey.
    EXPECT_EQ(text.rfind("; my notes\r\n[EX]\r\nTWD=2\r\nMyKey=kept\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("\r\n\r\n[Other]\r\nUSD=99\r\n"), std::string::npos) << text;
}

TEST_F(ExchangeRatesTest, OnlyTheRatesSavedReachTheFileNeverTheTypedOnes)
{
    WriteFile("[EX]\r\nUSD=0.1389\r\nEUR=0.1278\r\n");
    TextOnlyForm typed;
    Load(typed);
    FillBoxes(typed, "9.9");
    Save(typed, {{"USD", "0.1391"}});

    TextOnlyForm nextRun;
    Load(nextRun);
    std::vector<std::string> expected(kRegionCount, "");
    // USD (index 7) comes from the save, and EUR (index 8) survives from the earlier file, because
    // a save of only USD leaves other keys alone.
    expected[7] = "0.1391";
    expected[8] = "0.1278";
    EXPECT_EQ(BoxTexts(nextRun), expected);
    EXPECT_EQ(nextRun.Text(GBK("分组框2")), CaptionFor("2020/1/5"));
}

TEST_F(ExchangeRatesTest, ARateThatCannotBeOneLineIsLeftOutAndTheFileStaysSound)
{
    WriteFile("[EX]\r\nUSD=6.9\r\n");
    TextOnlyForm window;
    CurrencyRates rates = AllRates("1");
    // A value with a line break would inject a new section, so the save must fail for that pair
    // only.
    rates[7].second = "7\r\n[Evil]\r\nUSD=0";
    std::string error;
    EXPECT_FALSE(RatesOn(window).SaveRates(rates, error));
    EXPECT_FALSE(error.empty());

    TextOnlyForm reread;
    Load(reread);
    // The other 17 rates are still written as "1", and USD keeps its old 6.9.
    std::vector<std::string> expected(kRegionCount, "1");
    expected[7] = "6.9";
    EXPECT_EQ(BoxTexts(reread), expected);
    EXPECT_EQ(ReadFile().find("Evil"), std::string::npos);
}

TEST_F(ExchangeRatesTest, AFailedSaveSaysWhyAndKeepsThePreviousFile)
{
    const std::string before = "[EX]\r\nUSD=0.1389\r\nTime=2019/4/27\r\n";
    struct Case {
        const char* name;
        std::string folder;
        std::string error;
        std::function<void()> prepare;
        std::function<void()> whileSaving;
    };
    // The size limit is engaged only in the full-disk case, and only for the duration of
    // SaveRates.
    std::optional<testkit::FileSizeLimit> full;
    const Case cases[] = {
        {"no data folder", (folder_ / "missing").string(),
            "cannot create a file in its folder: No such file or directory", [] {}, [] {}},
        {"a full disk", folder_.string(), "cannot write the new file: File too large", [&] { WriteFile(before); },
            [&] { full.emplace(16); }},
        {"a link in the file's place", folder_.string(), "a symbolic link, not followed",
            [&] { std::filesystem::create_symlink("/dev/zero", file_); }, [] {}},
        {"a FIFO in the file's place", folder_.string(), "not a regular file",
            [&] { ASSERT_EQ(::mkfifo(file_.c_str(), 0600), 0); }, [] {}},
        {"an oversized file", folder_.string(), "larger than 1048576 bytes",
            [&] { WriteFile(before + std::string(2 << 20, ';')); }, [] {}},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(file_);
        c.prepare();
        // symlink_status does not follow links, so a link or FIFO in the file's place is recorded
        // as "<not a file>" instead of being read through.
        const std::string beforeSave = std::filesystem::is_regular_file(std::filesystem::symlink_status(file_))
                                           ? ReadFile()
                                           : std::string("<not a file>");
        TextOnlyForm window;
        ExchangeRates rates(window, c.folder, [] { return LocalDate{2020, 1, 5}; });
        std::string error;
        c.whileSaving();
        const bool saved = rates.SaveRates(AllRates("0.5"), error);
        // Dropped right after the save, so reading the file afterwards is not limited.
        full.reset();
        EXPECT_FALSE(saved) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        const std::string afterSave = std::filesystem::is_regular_file(std::filesystem::symlink_status(file_))
                                          ? ReadFile()
                                          : std::string("<not a file>");
        EXPECT_TRUE(afterSave == beforeSave) << c.name;
        // The caption shows the file as it still stands: the full-disk case keeps before's
        // 2019/4/27, and every other case shows the placeholder.
        EXPECT_EQ(window.Text(GBK("分组框2")), CaptionFor(beforeSave == before ? "2019/4/27" : GBK("无"))) << c.name;
    }
    // A failed save into a missing folder must not create that folder.
    EXPECT_FALSE(std::filesystem::exists(folder_ / "missing"));
}

TEST_F(ExchangeRatesTest, AReadOnlyDataFolderFailsTheSave)
{
    // Root ignores the 0500 mode, so the save would succeed and the test would prove nothing.
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser writes into read-only folders";
    WriteFile("[EX]\r\nUSD=0.1389\r\n");
    // Read and search permission only, so listing works but no new file can be created in the
    // folder.
    ASSERT_EQ(::chmod(folder_.c_str(), 0500), 0);
    TextOnlyForm window;
    std::string error;
    EXPECT_FALSE(RatesOn(window).SaveRates(AllRates("0.5"), error));
    ::chmod(folder_.c_str(), 0700);
    EXPECT_EQ(error, "cannot create a file in its folder: Permission denied");
    EXPECT_EQ(ReadFile(), "[EX]\r\nUSD=0.1389\r\n");
}

TEST_F(ExchangeRatesTest, AFileThatIsNotOneToReadLoadsAsNoFileAndStays)
{
    const std::string good = "[EX]\r\nUSD=0.1389\r\nTime=2019/4/27\r\n";
    const std::string target = (folder_ / "elsewhere.ini").string();
    std::ofstream(target, std::ios::binary) << good;
    // Each planted entry puts something other than a regular file at the rate file's path;
    // c.reason is the error the load must report.
    for (const testkit::PlantedFile& c : testkit::PlantedFiles(file_, good, target)) {
        std::filesystem::remove(file_);
        c.plant();
        const auto type = std::filesystem::symlink_status(file_).type();
        TextOnlyForm window;
        FillBoxes(window, "stale");
        std::string error;
        EXPECT_FALSE(RatesOn(window).LoadRates(error)) << c.name;
        EXPECT_EQ(error, c.reason) << c.name;
        EXPECT_EQ(BoxTexts(window), std::vector<std::string>(kRegionCount, "")) << c.name;
        EXPECT_EQ(window.Text(GBK("分组框2")), CaptionFor(GBK("无"))) << c.name;
        // The entry's type is unchanged, which shows the failed load neither removed nor replaced
        // it.
        EXPECT_EQ(std::filesystem::symlink_status(file_).type(), type) << c.name;
    }
}

TEST_F(ExchangeRatesTest, ALoadOpensTheFileOnce)
{
    WriteFile("[EX]\r\nTWD=4.4567\r\nUSD=0.1389\r\nTime=2020/1/5\r\n");
    // Non-blocking, so the read loop ends as soon as the queued events are used up instead of
    // waiting for more.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, file_.c_str(), IN_OPEN), 0);
    TextOnlyForm window;
    Load(window);
    EXPECT_EQ(window.Text(RegionByIndex(8).rateBox), "0.1389");

    int opens = 0;
    alignas(inotify_event) char buffer[4096];
    // Each event is a fixed header followed by len bytes of name, so the pointer moves by both to
    // reach the next event.
    for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;)
        for (char* at = buffer; at < buffer + n;
             at += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(at)->len)
            ++opens;
    ::close(watch);
    // One IN_OPEN event means the whole load, section and date included, came from a single open.
    EXPECT_EQ(opens, 1);
}

TEST(LocalDateTest, TodayIsAPlausibleCalendarDay)
{
    // Only range checks, because the real date differs from run to run.
    const LocalDate today = TodaysLocalDate();
    EXPECT_GE(today.year, 2020);
    EXPECT_GE(today.month, 1);
    EXPECT_LE(today.month, 12);
    EXPECT_GE(today.day, 1);
    EXPECT_LE(today.day, 31);
}

}  // namespace
}  // namespace pricorne
