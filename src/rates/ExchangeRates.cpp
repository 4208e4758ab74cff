#include "rates/ExchangeRates.h"

#include "core/RegionTable.h"
#include "platform/ControlNames.h"
#include "platform/Form.h"
#include "platform/ProfileFile.h"
#include "support/TextEncoding.h"

#include <ctime>
#include <string>

namespace pricorne {

namespace {

constexpr const char* kSection = "EX";
constexpr const char* kTimeKey = "Time";

}  // namespace

LocalDate TodaysLocalDate()
{
    // One reading of the clock, so that a save at midnight cannot mix two days.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

ExchangeRates::ExchangeRates(Form& window, const std::string& folder, DateSource today)
    : window_(window),
      file_(RateFilePath(folder)),
      today_(std::move(today))
{ }

std::string ExchangeRates::RateFilePath(const std::string& folder) { return folder + "/PRX.ini"; }

std::string ExchangeRates::FormatDate(const LocalDate& date)
{
    return std::to_string(date.year) + "/" + std::to_string(date.month) + "/" + std::to_string(date.day);
}

bool ExchangeRates::LoadRates(std::string& error)
{
    ProfileContents contents;
    const bool read = contents.Load(file_, error);
    for (const Region& region : RegionTable())
        window_.SetText(region.rateBox, contents.ReadString(kSection, region.currencyCode, ""));
    ShowStoredDate(contents.ReadString(kSection, kTimeKey, GBK("无")));
    return read;
}

bool ExchangeRates::SaveRates(const CurrencyRates& rates, std::string& error)
{
    // One replacement of the file for every key: a crash while saving leaves
    // the earlier rates or the new ones, never some of each.
    CurrencyRates values = rates;
    values.emplace_back(kTimeKey, FormatDate(today_()));
    const bool saved = WriteProfileStrings(file_, kSection, values, error);
    ShowStoredDate(ReadProfileString(file_, kSection, kTimeKey, GBK("无")));
    return saved;
}

void ExchangeRates::ShowStoredDate(const std::string& storedDate)
{
    window_.SetText(mainwindow::kRateGroup, GBK("汇率设置 - 1人民币 - 本地汇率最后更新时间: ") + storedDate);
}

}  // namespace pricorne
