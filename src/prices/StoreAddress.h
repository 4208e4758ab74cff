#pragma once
// The lookup of a game by the address of its store page: the store path the
// address names, and the handler that finds its row and queries its prices.

#include <optional>
#include <string>
#include <string_view>

namespace pricorne {

class PriceQuery;
struct Platform;

// The text that column 4 of the game's row holds for a pasted store address:
// "/" and what follows "/store/" in it, less one trailing "/". Nothing for an
// address without "/store/", or one that splits at "/store/" into other than
// two pieces (a trailing empty piece not counted).
std::optional<std::string> StorePathOfAddress(std::string_view address);

// The handler of the list's "输入网址查询": asks for an address, finds the
// first row whose column 4 is its store path, makes that row the only selected
// one, shows it, waits 50 ms and starts `query` for it. An address that names
// no path does nothing; a path no row holds is reported. On the GUI thread.
void QueryByStoreAddress(const Platform& platform, PriceQuery& query);

}  // namespace pricorne
