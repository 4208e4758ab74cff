#pragma once
// The game list's columns: how many there are, and those the program
// addresses by number. They are the contract between the catalogue, which
// fills a row, and the sorts, the search and the price routines, which read
// it. The price columns belong to the regions and are numbered in the region
// table.

namespace pricorne {

constexpr int kGameListColumnCount = 26;

constexpr int kOfferIdColumn = 0;  // "offerId": the row's identity
constexpr int kTypeColumn = 1;  // "类型": type word and flags
constexpr int kEnglishNameColumn = 2;  // "名称(EN)": the item name, unconverted
constexpr int kNameColumn = 3;  // "游戏名称": the display name, converted
constexpr int kOfferPathColumn = 4;  // "offerPath"
constexpr int kReleaseDateColumn = 5;  // "releaseDate": the date part
constexpr int kLanguageColumn = 24;  // "language": the locales, comma-separated
constexpr int kMarkerColumn = 25;  // "ID": the last search's marker

}  // namespace pricorne
