#include "support/HttpFileReader.h"

#include "support/HttpRequest.h"

namespace pricorne {

std::string ReadHttpFile(std::string_view address)
{
    HttpRequest request;
    request.Open("GET", address);
    request.Send();
    return request.Status() == 200 ? request.ResponseBody() : std::string();
}

}  // namespace pricorne
