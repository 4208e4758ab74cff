#pragma once
// The 18 exchange rates: the rate boxes of the main window and the rate file
// "PRX.ini" (section "EX") that keeps them between runs. A rate is the text
// of its box, in units of the region's currency per 1 yuan; nothing checks
// it. LoadRates fills the boxes from the file, SaveRates writes every box
// with today's date; both then show the stored date in the rate group's
// caption.

#include <functional>
#include <string>

namespace pricorne {

class Form;

// A day of the local calendar.
struct LocalDate {
    int year;
    int month;   // 1 to 12
    int day;     // 1 to 31
};

// Today's date on the local clock.
LocalDate TodaysLocalDate();

class ExchangeRates {
public:
    using DateSource = std::function<LocalDate()>;

    // Rates of `window`'s boxes, kept in "PRX.ini" inside `folder`; `today`
    // dates each save.
    ExchangeRates(Form& window, const std::string& folder, DateSource today = TodaysLocalDate);

    // The rate file inside `folder`.
    static std::string RateFilePath(const std::string& folder);
    // A date as the file stores it: year/month/day without leading zeros.
    static std::string FormatDate(const LocalDate& date);

    // Sets `control` of `window` to the value of `key` in section "EX",
    // empty text when the file, the section or the key is missing.
    void ReadRateKey(const std::string& key, Form& window, const std::string& control) const;
    // Writes `value` under `key` in section "EX"; a failed write is silent.
    void WriteRateKey(const std::string& key, const std::string& value) const;

    // Fills the 18 boxes from the file and shows the stored date ("无" when
    // none is stored).
    void LoadRates();
    // Writes the 18 boxes and today's date to the file in one replacement
    // of it, then shows the date the file holds afterwards.
    void SaveRates();

private:
    void ShowStoredDate();

    Form& window_;
    std::string file_;
    DateSource today_;
};

}  // namespace pricorne
