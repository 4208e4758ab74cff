/*
 * Builds one pinyin-ordered ICU collator per object and turns each name into a byte key whose
 * plain std::string order is that collation's order. The name is converted from program text to
 * UTF-8 first; when the collator could not be created, that UTF-8 text itself is the key.
 */
#include "listtools/NameCollation.h"

#include "support/TextEncoding.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <vector>

namespace pricorne {

NameCollation::NameCollation()
{
    UErrorCode status = U_ZERO_ERROR;
    collator_.reset(icu::Collator::createInstance(icu::Locale("zh", "", "", "collation=pinyin"), status));
    if (U_FAILURE(status))
        collator_.reset();
}

NameCollation::~NameCollation() = default;

std::string NameCollation::SortKey(std::string_view gbk) const
{
    const std::string utf8 = AnsiToUtf8(gbk);
    if (!collator_)
        return utf8;
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(utf8);
    std::vector<uint8_t> key(64);
    // getSortKey returns the key's full length even when the buffer is too short, so a key of,
    // say, 90 bytes makes the buffer grow to 90 and the key be fetched a second time.
    int32_t length = collator_->getSortKey(text, key.data(), static_cast<int32_t>(key.size()));
    if (length > static_cast<int32_t>(key.size())) {
        key.resize(static_cast<std::size_t>(length));
        length = collator_->getSortKey(text, key.data(), length);
    }
    // The key ends with a zero byte, which std::string need not hold.
    return std::string(key.begin(), key.begin() + (length > 0 ? length - 1 : 0));
}

}  // namespace pricorne
