#include "rates/ExchangeRates.h"

#include "platform/ControlNames.h"
#include "platform/Form.h"
#include "platform/ProfileFile.h"
#include "prices/RegionTable.h"
#include "support/TextEncoding.h"

#include <ctime>
#include <string>
#include <utility>
#include <vector>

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
    : window_(window), file_(RateFilePath(folder)), today_(std::move(today))
{
}

std::string ExchangeRates::RateFilePath(const std::string& folder) { return folder + "/PRX.ini"; }

std::string ExchangeRates::FormatDate(const LocalDate& date)
{
    return std::to_string(date.year) + "/" + std::to_string(date.month) + "/" + std::to_string(date.day);
}

void ExchangeRates::ReadRateKey(const std::string& key, Form& window, const std::string& control) const
{
    window.SetText(control, ReadProfileString(file_, kSection, key, ""));
}

void ExchangeRates::WriteRateKey(const std::string& key, const std::string& value) const
{
    WriteProfileString(file_, kSection, key, value);
}

void ExchangeRates::LoadRates()
{
    for (const Region& region : RegionTable())
        ReadRateKey(region.currencyCode, window_, region.rateBox);
    ShowStoredDate();
}

void ExchangeRates::SaveRates()
{
    // One replacement of the file for all 19 keys: a crash while saving
    // leaves the earlier rates or the new ones, never some of each.
    std::vector<std::pair<std::string, std::string>> values;
    for (const Region& region : RegionTable())
        values.emplace_back(region.currencyCode, window_.Text(region.rateBox));
    values.emplace_back(kTimeKey, FormatDate(today_()));
    WriteProfileStrings(file_, kSection, values);
    ShowStoredDate();
}

void ExchangeRates::ShowStoredDate()
{
    window_.SetText(mainwindow::kRateGroup, GBK("汇率设置 - 1人民币 - 本地汇率最后更新时间: ") +
                                        ReadProfileString(file_, kSection, kTimeKey, GBK("无")));
}

}  // namespace pricorne
