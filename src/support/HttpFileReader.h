#pragma once
// The simple HTTP file read: one GET of an address, the whole body as bytes.

#include <string>
#include <string_view>

namespace pricorne {

// The body of the answer to one GET of `address` (an "http://" or "https://"
// address), or empty bytes when the request fails or the status is not 200.
std::string ReadHttpFile(std::string_view address);

}  // namespace pricorne
