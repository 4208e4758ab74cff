/*
 * Converts text between UTF-8 and GBK with ICU, going through UTF-16 units on the way. Utf8ToAnsi
 * decodes UTF-8 into units and hands them to FromUtf16, AnsiToUtf8 goes the other way, and
 * Utf16UnitToAnsi converts a single unit. Every GBK step uses the calling thread's converter from
 * Gbk936, which is reset before each use so no state carries over between calls. When that
 * converter cannot be opened, or ICU reports a failure, the result is empty text.
 */
#include "support/TextEncoding.h"

#include <memory>

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

namespace pricorne {
namespace {

// One code page 936 converter per thread, opened on first use, with "?" as
// the substitution byte for characters it cannot hold.
UConverter* Gbk936()
{
    struct Closer {
        void operator()(UConverter* c) const { ucnv_close(c); }
    };
    // thread_local gives each thread its own converter, since an ICU converter holds conversion
    // state. If opening fails, null is kept for the thread and every conversion on it returns
    // empty text.
    thread_local std::unique_ptr<UConverter, Closer> converter = [] {
        UErrorCode status = U_ZERO_ERROR;
        UConverter* c = ucnv_open("windows-936", &status);
        if (U_SUCCESS(status))
            ucnv_setSubstChars(c, "?", 1, &status);
        return std::unique_ptr<UConverter, Closer>(U_SUCCESS(status) ? c : nullptr);
    }();
    return converter.get();
}

std::string FromUtf16(const char16_t* units, int32_t count)
{
    UConverter* converter = Gbk936();
    if (!converter || count == 0)
        return {};
    ucnv_resetFromUnicode(converter);
    // Allows two GBK bytes for each UTF-16 unit, plus slack; 3 units get a 14-byte buffer.
    std::string out(static_cast<std::size_t>(count) * 2 + 8, '\0');
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = ucnv_fromUChars(converter, out.data(), static_cast<int32_t>(out.size()), units, count, &status);
    if (U_FAILURE(status))
        return {};
    out.resize(static_cast<std::size_t>(n));
    return out;
}

}  // namespace

std::string Utf8ToAnsi(std::string_view utf8)
{
    if (utf8.empty() || utf8.size() > static_cast<std::size_t>(INT32_MAX / 2))
        return {};
    // One UTF-8 byte never yields more than one UTF-16 unit, so size+1 units are always enough.
    std::u16string units(utf8.size() + 1, u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(units.data(), static_cast<int32_t>(units.size()), &length, utf8.data(),
        static_cast<int32_t>(utf8.size()), u'?', nullptr, &status);
    if (U_FAILURE(status))
        return {};
    return FromUtf16(units.data(), length);
}

std::string AnsiToUtf8(std::string_view gbk)
{
    UConverter* converter = Gbk936();
    if (!converter || gbk.empty() || gbk.size() > static_cast<std::size_t>(INT32_MAX / 4))
        return {};
    ucnv_resetToUnicode(converter);
    // One GBK byte yields at most one UTF-16 unit.
    std::u16string units(gbk.size() + 1, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    const int32_t count = ucnv_toUChars(converter, units.data(), static_cast<int32_t>(units.size()), gbk.data(),
        static_cast<int32_t>(gbk.size()), &status);
    if (U_FAILURE(status))
        return {};
    // One unit becomes at most three UTF-8 bytes, and a surrogate pair of two units becomes four;
    // 2 units get a 7-byte buffer.
    std::string out(static_cast<std::size_t>(count) * 3 + 1, '\0');
    int32_t length = 0;
    status = U_ZERO_ERROR;
    u_strToUTF8WithSub(
        out.data(), static_cast<int32_t>(out.size()), &length, units.data(), count, 0xFFFD, nullptr, &status);
    if (U_FAILURE(status))
        return {};
    out.resize(static_cast<std::size_t>(length));
    return out;
}

std::string Utf16UnitToAnsi(char16_t unit)
{
    if (unit == 0)
        return {};
    // A surrogate cannot be converted without its partner, so it is answered with "?" directly.
    if (unit >= 0xD800 && unit <= 0xDFFF)
        return "?";
    return FromUtf16(&unit, 1);
}

}  // namespace pricorne
