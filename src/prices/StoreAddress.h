#pragma once
// The store path of a game from the address of its store page.

#include <optional>
#include <string>
#include <string_view>

namespace pricorne {

// The text that column 4 of the game's row holds for a pasted store address:
// "/" and what follows "/store/" in it, less one trailing "/". Nothing for an
// address without "/store/", or one that splits at "/store/" into other than
// two pieces (a trailing empty piece not counted).
std::optional<std::string> StorePathOfAddress(std::string_view address);

}  // namespace pricorne
