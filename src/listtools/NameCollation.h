#pragma once
// The order of game names by their full reading, as a reader of Chinese
// expects: ICU's Chinese collation (pinyin), which puts Chinese names by
// their whole pinyin among each other and compares Latin letters without
// regard to case.

#include <memory>
#include <string>
#include <string_view>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class Collator;
U_NAMESPACE_END

namespace pricorne {

class NameCollation {
public:
    NameCollation();
    ~NameCollation();
    NameCollation(const NameCollation&) = delete;
    NameCollation& operator=(const NameCollation&) = delete;

    // A byte string whose order (as std::string compares) is the names'
    // order; computed once per name, compared many times. A name `gbk` is
    // program text.
    std::string SortKey(std::string_view gbk) const;

private:
    std::unique_ptr<icu::Collator> collator_;  // null when ICU has no collation: keys are then the text
};

}  // namespace pricorne
