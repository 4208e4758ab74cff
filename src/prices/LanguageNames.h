#pragma once
// The languages an offer supports, in Chinese, from its locale codes.

#include <string>
#include <string_view>

namespace pricorne {

// The locale list of a game list row (such as "en_US,zh_TW") lower-cased,
// with every known locale code replaced by its Chinese name ("英文(美国),
// 繁体中文"); separators and unknown codes stay as they are.
std::string DescribeLanguages(std::string_view locales);

}  // namespace pricorne
