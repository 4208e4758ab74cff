// The rate file when the program is killed while saving: a child process
// saves the 18 boxes again and again, alternating two sets of rates, and is
// killed at a random moment, many times over. Each time the file must be
// whole: the section line, then every currency and the date on a line of its
// own, each rate one of the two sets' values, nothing cut and nothing more.

#include "PriceWindow.h"
#include "TestFolder.h"
#include "core/RegionTable.h"
#include "rates/ExchangeRates.h"
#include "support/FileBytes.h"
#include "support/TextHelpers.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace pricorne {
namespace {

constexpr LocalDate kSaveDate{2024, 2, 29};

// The rate a set gives region n: two sets whose texts differ in length, so
// a file mixing or cutting them cannot pass for either.
std::string RateOfSet(int set, int n)
{
    return set == 0 ? std::to_string(n) + ".25" : "0.00" + std::to_string(n * 37) + "5";
}

// Saves the boxes for ever, alternating the two sets; never returns.
[[noreturn]] void SaveForEver(const std::string& folder)
{
    HeadlessPlatform platform(testkit::PriceWindowLayout(), FormLayout{});
    ExchangeRates rates(platform.MainWindow(), folder, [] { return kSaveDate; });
    for (int round = 0;; ++round) {
        CurrencyRates set;
        for (const Region& region : RegionTable())
            set.emplace_back(region.currencyCode, RateOfSet(round % 2, region.number));
        std::string error;
        rates.SaveRates(set, error);
    }
}

// Empty text when `bytes` is a whole rate file; otherwise what is wrong.
std::string WhatIsWrong(const std::string& bytes)
{
    const std::vector<std::string> lines = SplitText(bytes, "\r\n");
    if (lines.size() != RegionTable().size() + 3)
        return "the file has " + std::to_string(lines.size()) + " pieces";
    if (lines.front() != "[EX]" || !lines.back().empty())
        return "the section line or the last line break is missing";
    for (const Region& region : RegionTable()) {
        const std::string& line = lines[static_cast<std::size_t>(region.number)];
        const std::string start = region.currencyCode + "=";
        if (line != start + RateOfSet(0, region.number) && line != start + RateOfSet(1, region.number))
            return "line " + line;
    }
    if (lines[lines.size() - 2] != "Time=" + ExchangeRates::FormatDate(kSaveDate))
        return "line " + lines[lines.size() - 2];
    return {};
}

TEST(RateFileCrash, AKilledSaveLeavesAWholeFile)
{
    const testkit::TestFolder folder("pricorne-ratefile");
    const std::string file = ExchangeRates::RateFilePath(folder.Path().string());

    std::mt19937 random(20240229);
    std::uniform_int_distribution<int> delayUs(0, 4000);
    constexpr int kKills = 150;
    for (int kill = 0; kill < kKills; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            SaveForEver(folder.Path().string());
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The child saved until it was killed.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

        std::string bytes;
        if (!ReadFileBytes(file, bytes)) {
            // Killed before its very first save had replaced anything.
            EXPECT_FALSE(std::filesystem::exists(file)) << "kill " << kill;
            continue;
        }
        ASSERT_EQ(WhatIsWrong(bytes), "") << "kill " << kill << ":\n" << bytes;
    }
}

}  // namespace
}  // namespace pricorne
