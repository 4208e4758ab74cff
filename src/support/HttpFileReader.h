#pragma once
// The simple HTTP file read: one GET of an address, the whole body as bytes.

#include "support/HttpRequest.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace pricorne {

// The body of the answer to one GET of `address` (an "http://" or "https://"
// address), or empty bytes when the request fails or the status is not 200.
// A body over maxBytes, or one that takes longer than deadlineMs to come,
// fails the request. `service` names the request in the failure log.
std::string ReadHttpFile(std::string_view address, std::size_t maxBytes = HttpRequest::kDefaultMaxBodySize,
    int deadlineMs = HttpRequest::kSmallAnswerDeadlineMs, std::string_view service = {});

}  // namespace pricorne
