#pragma once
// The escapes of a JSON string value decoded into UTF-8, for the few values
// the program shows as text rather than passing on as written.

#include <string>
#include <string_view>

namespace pricorne {

// `written` (the bytes between a string's quotes, as the document spells
// them) with every escape decoded: \" \\ \/ \b \f \n \r \t as their
// characters, \uXXXX as the UTF-8 of its character, a high and a low
// surrogate in a row as one character. A lone surrogate becomes U+FFFD and
// \u0000 nothing; a \u without four hexadecimal digits and a backslash at the
// very end stay as written; any other escaped byte stands for itself. Bytes
// outside escapes are copied unchanged.
std::string DecodeJsonEscapes(std::string_view written);

}  // namespace pricorne
