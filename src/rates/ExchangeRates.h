#pragma once
// The 18 exchange rates: the rate boxes of the main window and the rate file
// "PRX.ini" (section "EX") that keeps them between runs. A rate is the text
// of its box, in units of the region's currency per 1 yuan. LoadRates fills
// the boxes from the file; SaveRates stores fetched rates with today's date;
// both then show the stored date in the rate group's caption.

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace pricorne {

class Form;

// A day of the local calendar.
struct LocalDate {
    int year;
    int month;  // 1 to 12
    int day;  // 1 to 31
};

// Today's date on the local clock.
LocalDate TodaysLocalDate();

// Rates as the file keeps them: currency code and rate text.
using CurrencyRates = std::vector<std::pair<std::string, std::string>>;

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

    // Fills the 18 boxes from one read of the file and shows the stored date
    // ("无" when none is stored); a box whose key is missing is emptied. A
    // file that cannot be read, or is not one to read (a symbolic link, not
    // a regular file, too large), is left untouched and loads as a missing
    // file does; the result is then false, with the reason in `error`.
    bool LoadRates(std::string& error);

    // Stores `rates` and today's date in the file, in one replacement of it,
    // then shows the date the file holds afterwards; the file's other keys
    // stay. False, with the reason in `error` and the file as it was, when
    // the file cannot be read or written.
    bool SaveRates(const CurrencyRates& rates, std::string& error);

private:
    void ShowStoredDate(const std::string& storedDate);

    Form& window_;
    std::string file_;
    DateSource today_;
};

}  // namespace pricorne
