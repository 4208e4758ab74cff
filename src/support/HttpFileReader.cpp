/*
 * Runs one GET through HttpRequest with a size limit and a deadline, giving the body only on
 * status 200.
 */
#include "support/HttpFileReader.h"

#include "support/HttpRequest.h"

namespace pricorne {

std::string ReadHttpFile(std::string_view address, std::size_t maxBytes, int deadlineMs, std::string_view service)
{
    HttpRequest request;
    request.SetServiceName(service);
    request.Open("GET", address);
    request.SetMaxBodySize(maxBytes);
    request.SetDeadline(deadlineMs);
    request.Send();
    // A failed transfer clears the answer, leaving status 0.
    return request.Status() == 200 ? request.ResponseBody() : std::string();
}

}  // namespace pricorne
