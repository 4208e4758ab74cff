#include "support/RegexMatcher.h"

#include "support/TextHelpers.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace pricorne {

namespace {

// Work limits of one match attempt. Both are far above what the program's
// patterns need on any page, and stop a pattern that backtracks without end.
constexpr uint32_t kMatchLimit = 5'000'000;
constexpr uint32_t kDepthLimit = 100'000;

// Walks the character boundaries of GBK text for positions asked in
// increasing order.
class CharBoundaries {
public:
    explicit CharBoundaries(std::string_view text) : text_(text) { }

    // True when `offset` starts a character (or is the end of the text).
    bool IsBoundary(std::size_t offset)
    {
        while (pos_ < offset)
            pos_ += IsGbkLeadByte(static_cast<unsigned char>(text_[pos_])) ? 2 : 1;
        return pos_ == offset;
    }

    // The first boundary after `offset`, which must be below the text's end.
    std::size_t Next(std::size_t offset)
    {
        IsBoundary(offset + 1);
        return pos_;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

struct RegexMatcher::Compiled {
    std::string pattern;
    bool global = true;
    pcre2_code* code = nullptr;
    pcre2_match_context* context = nullptr;

    Compiled() = default;
    Compiled(const Compiled&) = delete;
    Compiled& operator=(const Compiled&) = delete;
    ~Compiled()
    {
        pcre2_match_context_free(context);
        pcre2_code_free(code);
    }

    // Calls onMatch(ovector, pairCount) for each match, in text order.
    template <typename OnMatch> void ForEachMatch(std::string_view text, OnMatch&& onMatch) const
    {
        pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
        if (!data)
            return;
        const auto* subject = reinterpret_cast<PCRE2_SPTR>(text.data());
        CharBoundaries boundaries(text);
        std::size_t start = 0;
        while (start <= text.size()) {
            const int rc = pcre2_match(code, subject, text.size(), start, 0, data, context);
            if (rc <= 0)  // no match, a work limit hit, or an error
                break;
            const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
            const std::size_t begin = ovector[0];
            const std::size_t end = ovector[1];
            if (!boundaries.IsBoundary(begin)) {
                // Started inside a double-byte character: look again from the
                // next character.
                start = boundaries.Next(begin);
                continue;
            }
            onMatch(ovector, static_cast<std::size_t>(rc));
            if (!global)
                break;
            if (end > begin)
                start = end;
            else if (end < text.size())
                start = boundaries.Next(end);
            else
                break;
        }
        pcre2_match_data_free(data);
    }

    // The group count of the pattern, so that groups past the last pair the
    // match reported still exist (as empty text).
    std::size_t GroupCount() const
    {
        uint32_t count = 0;
        pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &count);
        return count;
    }
};

namespace {

// Text of group g of a match, empty when the group took no part in it.
std::string_view GroupText(std::string_view text, const PCRE2_SIZE* ovector, std::size_t pairs, std::size_t g)
{
    if (g >= pairs || ovector[2 * g] == PCRE2_UNSET)
        return {};
    return text.substr(ovector[2 * g], ovector[2 * g + 1] - ovector[2 * g]);
}

}  // namespace

bool RegexMatcher::Create(std::string_view pattern, bool ignoreCase, bool multiline, bool global)
{
    matches_.clear();
    compiled_.reset();

    auto compiled = std::make_shared<Compiled>();
    compiled->pattern = std::string(pattern);
    compiled->global = global;

    pcre2_compile_context* compileContext = pcre2_compile_context_create(nullptr);
    if (!compileContext)
        return false;
    pcre2_set_newline(compileContext, PCRE2_NEWLINE_LF);
    uint32_t options = 0;
    if (ignoreCase)
        options |= PCRE2_CASELESS;
    if (multiline)
        options |= PCRE2_MULTILINE;
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    compiled->code = pcre2_compile(
        reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options, &error, &errorOffset, compileContext);
    pcre2_compile_context_free(compileContext);
    if (!compiled->code)
        return false;

    compiled->context = pcre2_match_context_create(nullptr);
    if (!compiled->context)
        return false;
    pcre2_set_match_limit(compiled->context, kMatchLimit);
    pcre2_set_depth_limit(compiled->context, kDepthLimit);

    compiled_ = std::move(compiled);
    return true;
}

std::string RegexMatcher::GetPattern() const { return compiled_ ? compiled_->pattern : std::string(); }

std::string RegexMatcher::Replace(std::string_view text, std::string_view replacement) const
{
    if (!compiled_)
        return {};
    std::string out;
    out.reserve(text.size());
    const std::size_t groupCount = compiled_->GroupCount();
    std::size_t copied = 0;
    compiled_->ForEachMatch(text, [&](const PCRE2_SIZE* ovector, std::size_t pairs) {
        out.append(text.substr(copied, ovector[0] - copied));
        for (std::size_t i = 0; i < replacement.size(); ++i) {
            const char c = replacement[i];
            const char next = i + 1 < replacement.size() ? replacement[i + 1] : '\0';
            if (c == '$' && next == '&') {
                out.append(GroupText(text, ovector, pairs, 0));
                ++i;
            } else if (c == '$' && next == '$') {
                out.push_back('$');
                ++i;
            } else if (c == '$' && next >= '1' && next <= '9' && static_cast<std::size_t>(next - '0') <= groupCount) {
                out.append(GroupText(text, ovector, pairs, next - '0'));
                ++i;
            } else {
                out.push_back(c);
            }
        }
        copied = ovector[1];
    });
    out.append(text.substr(copied));
    return out;
}

int RegexMatcher::Execute(std::string_view text)
{
    matches_.clear();
    if (!compiled_)
        return 0;
    const std::size_t groupCount = compiled_->GroupCount();
    compiled_->ForEachMatch(text, [&](const PCRE2_SIZE* ovector, std::size_t pairs) {
        Match match;
        match.text = std::string(GroupText(text, ovector, pairs, 0));
        match.groups.reserve(groupCount);
        for (std::size_t g = 1; g <= groupCount; ++g)
            match.groups.emplace_back(GroupText(text, ovector, pairs, g));
        matches_.push_back(std::move(match));
    });
    return MatchCount();
}

int RegexMatcher::MatchCount() const { return static_cast<int>(matches_.size()); }

std::string RegexMatcher::MatchText(int n) const
{
    if (n < 1 || n > MatchCount())
        return {};
    return matches_[n - 1].text;
}

std::string RegexMatcher::SubMatchText(int n, int k) const
{
    if (n < 1 || n > MatchCount())
        return {};
    const auto& groups = matches_[n - 1].groups;
    if (k < 1 || k > static_cast<int>(groups.size()))
        return {};
    return groups[k - 1];
}

int RegexMatcher::SubMatchCount() const
{
    return matches_.empty() ? 0 : static_cast<int>(matches_.front().groups.size());
}

}  // namespace pricorne
