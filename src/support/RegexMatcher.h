#pragma once
// A compiled regular expression run over GBK program text, handing out its
// matches and captured groups as text. Used to cut exchange rates out of a
// web page and cookies out of response headers.
//
// Matching works on bytes: "." matches any byte but the line feed, letter case
// is ignored for ASCII letters only, and a match never starts inside a GBK
// double-byte character. A pattern that backtracks without end stops at a
// fixed work limit, which counts as "no further match".

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pricorne {

class RegexMatcher {
public:
    // Compiles the pattern, discarding the previous pattern and matches.
    // False for a pattern that does not compile; the matcher then finds no
    // match and has no pattern.
    bool Create(std::string_view pattern, bool ignoreCase = true, bool multiline = true, bool global = true);

    // The pattern of the last successful Create, or empty text.
    std::string GetPattern() const;

    // The text with every match (only the first when not global) replaced by
    // `replacement`, in which $1..$9 stand for the groups, $& for the whole
    // match and $$ for a dollar sign. Empty text without a pattern.
    std::string Replace(std::string_view text, std::string_view replacement) const;

    // Finds the matches in the text (every match, or only the first when not
    // global), replacing those of the previous Execute; returns their number.
    int Execute(std::string_view text);

    int MatchCount() const;
    // The whole text of match n (1-based); empty past the last match.
    std::string MatchText(int n) const;
    // Group k (1-based) of match n (1-based); empty past the last match or
    // group, and for a group that took no part in the match.
    std::string SubMatchText(int n, int k) const;
    // The number of groups of the first match; 0 without a match.
    int SubMatchCount() const;

private:
    struct Compiled;
    struct Match {
        std::string text;
        std::vector<std::string> groups;
    };

    std::shared_ptr<const Compiled> compiled_;
    std::vector<Match> matches_;
};

}  // namespace pricorne
