#include "catalogue/OfferFeedReader.h"

#include "support/TextHelpers.h"

#include <array>

namespace pricorne {

namespace {

// Deeper nesting than any offer has goes to the JSON reader, which applies
// the program's limits.
constexpr int kPlainDepth = 64;
// A unit (a root member or an offer) still open after this many bytes goes
// to the JSON reader, which reads piece by piece: the plain reading reads a
// unit again from its start whenever more bytes arrive.
constexpr std::size_t kLargestOpenUnit = std::size_t{4} << 20;

enum class Scan { Done, More, Outside };

bool IsTokenByte(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '+' || c == '-' ||
           c == '.';
}

bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20; }

// A place in the bytes read, with the nodes counted since the unit began.
struct Cursor {
    const char* p;
    const char* end;
    std::size_t nodes = 0;

    void SkipBlanks()
    {
        while (p < end && IsBlank(*p))
            ++p;
    }
    bool AtEnd() const { return p == end; }
};

// A key from its opening quote: no escapes and no control bytes, which the
// JSON reader reads its own way.
Scan ReadKey(Cursor& c, std::string_view& key)
{
    const char* const start = c.p + 1;
    for (const char* q = start; q < c.end; ++q) {
        if (*q == '"') {
            key = std::string_view(start, static_cast<std::size_t>(q - start));
            c.p = q + 1;
            return Scan::Done;
        }
        if (*q == '\\' || IsControl(*q))
            return Scan::Outside;
    }
    return Scan::More;
}

// A string value from its opening quote: the bytes between the quotes,
// escapes kept as written; no control bytes.
Scan ReadString(Cursor& c, std::string_view& raw)
{
    const char* const start = c.p + 1;
    for (const char* q = start; q < c.end; ++q) {
        if (*q == '"') {
            raw = std::string_view(start, static_cast<std::size_t>(q - start));
            c.p = q + 1;
            return Scan::Done;
        }
        if (IsControl(*q))
            return Scan::Outside;
        if (*q == '\\') {
            if (q + 1 == c.end)
                return Scan::More;
            if (IsControl(q[1]))
                return Scan::Outside;
            ++q;
        }
    }
    return Scan::More;
}

// A number, true, false or null: its token, which blanks and then a comma or
// closing bracket end (left unread).
Scan ReadBare(Cursor& c, std::string_view& token)
{
    const char* q = c.p;
    while (q < c.end && IsTokenByte(*q))
        ++q;
    if (q == c.p)
        return Scan::Outside;
    const char* after = q;
    while (after < c.end && IsBlank(*after))
        ++after;
    if (after == c.end)
        return Scan::More;
    if (*after != ',' && *after != ']' && *after != '}')
        return Scan::Outside;
    token = std::string_view(c.p, static_cast<std::size_t>(q - c.p));
    c.p = after;
    return Scan::Done;
}

// After a member or element: a comma (more is true, and something follows
// it) or the closing bracket.
Scan ReadSeparator(Cursor& c, char closing, bool& more)
{
    c.SkipBlanks();
    if (c.AtEnd())
        return Scan::More;
    if (*c.p != ',' && *c.p != closing)
        return Scan::Outside;
    more = *c.p == ',';
    ++c.p;
    if (more) {
        c.SkipBlanks();
        if (c.AtEnd())
            return Scan::More;
    }
    return Scan::Done;
}

// Steps over an opening bracket and the blanks after it; `empty` when the
// closing one follows at once, which is stepped over too.
Scan ReadOpening(Cursor& c, char closing, bool& empty)
{
    ++c.p;
    c.SkipBlanks();
    if (c.AtEnd())
        return Scan::More;
    empty = *c.p == closing;
    if (empty)
        ++c.p;
    return Scan::Done;
}

// Reads an object from its "{" to its "}", calling member(key) at each
// member's value; member reads the value.
template <typename Member> Scan ReadObject(Cursor& c, Member member)
{
    bool empty = false;
    if (const Scan s = ReadOpening(c, '}', empty); s != Scan::Done || empty)
        return s;
    for (bool more = true; more;) {
        if (*c.p != '"')
            return Scan::Outside;
        std::string_view key;
        if (const Scan s = ReadKey(c, key); s != Scan::Done)
            return s;
        c.SkipBlanks();
        if (c.AtEnd())
            return Scan::More;
        if (*c.p != ':')
            return Scan::Outside;
        ++c.p;
        c.SkipBlanks();
        if (c.AtEnd())
            return Scan::More;
        ++c.nodes;
        if (const Scan s = member(key); s != Scan::Done)
            return s;
        if (const Scan s = ReadSeparator(c, '}', more); s != Scan::Done)
            return s;
    }
    return Scan::Done;
}

// Reads an array from its "[" to its "]", calling element(index) at each
// element; element reads it.
template <typename Element> Scan ReadArray(Cursor& c, Element element)
{
    bool empty = false;
    if (const Scan s = ReadOpening(c, ']', empty); s != Scan::Done || empty)
        return s;
    bool more = true;
    for (std::size_t index = 0; more; ++index) {
        ++c.nodes;
        if (const Scan s = element(index); s != Scan::Done)
            return s;
        if (const Scan s = ReadSeparator(c, ']', more); s != Scan::Done)
            return s;
    }
    return Scan::Done;
}

Scan SkipValue(Cursor& c, int depth)
{
    if (c.AtEnd())
        return Scan::More;
    std::string_view ignored;
    switch (*c.p) {
    case '{':
        if (depth >= kPlainDepth)
            return Scan::Outside;
        return ReadObject(c, [&](std::string_view) { return SkipValue(c, depth + 1); });
    case '[':
        if (depth >= kPlainDepth)
            return Scan::Outside;
        return ReadArray(c, [&](std::size_t) { return SkipValue(c, depth + 1); });
    case '"':
        return ReadString(c, ignored);
    default:
        return ReadBare(c, ignored);
    }
}

// A field of interest holding a string or a bare value, read once: a second
// one, or a container, is for the JSON reader (its first match or its count).
Scan ReadLeaf(Cursor& c, std::string& out, bool& seen)
{
    if (c.AtEnd())
        return Scan::More;
    if (seen || *c.p == '{' || *c.p == '[')
        return Scan::Outside;
    seen = true;
    std::string_view text;
    const Scan s = *c.p == '"' ? ReadString(c, text) : ReadBare(c, text);
    if (s == Scan::Done)
        out.assign(text);
    return s;
}

// An object of which the members named in `names` are read into `fields`.
template <std::size_t N>
Scan ReadFields(
    Cursor& c, int depth, const std::array<std::string_view, N>& names, const std::array<std::string*, N>& fields)
{
    if (depth >= kPlainDepth)
        return Scan::Outside;
    std::array<bool, N> seen{};
    return ReadObject(c, [&](std::string_view key) {
        for (std::size_t i = 0; i < N; ++i)
            if (key == names[i])
                return ReadLeaf(c, *fields[i], seen[i]);
        return SkipValue(c, depth + 1);
    });
}

// The value of a container field of interest: of the kind expected and
// met once, else for the JSON reader.
bool ExpectContainer(const Cursor& c, char bracket, bool& seen)
{
    if (seen || *c.p != bracket)
        return false;
    seen = true;
    return true;
}

Scan ReadOffer(Cursor& c, int depth, OfferFeedReader::Offer& offer)
{
    if (depth >= kPlainDepth)
        return Scan::Outside;
    static constexpr std::array<std::string_view, 5> kLeaves = {
        "offerId", "offerType", "itemName", "gameDistributionSubType", "offerPath"};
    const std::array<std::string*, 5> leaves = {
        &offer.offerId, &offer.offerType, &offer.itemName, &offer.subType, &offer.offerPath};
    std::array<bool, 5> seen{};
    bool countries = false;
    bool i18n = false;
    bool platforms = false;
    bool locales = false;
    return ReadObject(c, [&](std::string_view key) {
        for (std::size_t i = 0; i < kLeaves.size(); ++i)
            if (key == kLeaves[i])
                return ReadLeaf(c, *leaves[i], seen[i]);
        if (key == "countries") {
            if (!ExpectContainer(c, '{', countries))
                return Scan::Outside;
            static constexpr std::array<std::string_view, 3> kNames = {
                "isPurchasable", "hasSubscriberDiscount", "giftable"};
            return ReadFields(c, depth + 1, kNames,
                std::array<std::string*, 3>{&offer.isPurchasable, &offer.subscriberDiscount, &offer.giftable});
        }
        if (key == "i18n") {
            if (!ExpectContainer(c, '{', i18n))
                return Scan::Outside;
            static constexpr std::array<std::string_view, 1> kNames = {"displayName"};
            return ReadFields(c, depth + 1, kNames, std::array<std::string*, 1>{&offer.displayName});
        }
        if (key == "platforms") {
            if (!ExpectContainer(c, '[', platforms) || depth + 1 >= kPlainDepth)
                return Scan::Outside;
            return ReadArray(c, [&](std::size_t index) {
                if (index > 0 || c.AtEnd() || *c.p != '{')
                    return SkipValue(c, depth + 2);
                static constexpr std::array<std::string_view, 1> kNames = {"releaseDate"};
                return ReadFields(c, depth + 2, kNames, std::array<std::string*, 1>{&offer.releaseDate});
            });
        }
        if (key == "softwareLocales") {
            if (!ExpectContainer(c, '[', locales) || depth + 1 >= kPlainDepth)
                return Scan::Outside;
            return ReadArray(c, [&](std::size_t index) {
                std::string locale;
                bool once = false;
                const Scan s = ReadLeaf(c, locale, once);
                if (s == Scan::Done) {
                    if (index > 0)
                        offer.locales += ',';
                    offer.locales += locale;
                }
                return s;
            });
        }
        return SkipValue(c, depth + 1);
    });
}

}  // namespace

OfferFeedReader::OfferFeedReader(OfferFilter keep, bool plainReading) : keep_(keep)
{
    if (!plainReading)
        phase_ = Phase::Document;
}

void OfferFeedReader::Feed(std::string_view bytes)
{
    if (phase_ == Phase::Document) {
        if (!documentFed_) {
            document_.FeedBytes(text_);
            text_ = std::string();
            documentFed_ = true;
        }
        document_.FeedBytes(bytes);
        return;
    }
    text_.append(bytes);
    Advance();
}

void OfferFeedReader::FeedText(std::string text)
{
    if (!text_.empty() || documentFed_) {
        Feed(text);
        return;
    }
    text_ = std::move(text);
    if (phase_ != Phase::Document)
        Advance();
}

bool OfferFeedReader::Finish()
{
    if (phase_ == Phase::AfterRoot)
        return true;
    LeavePlainForm();
    return false;
}

bool OfferFeedReader::FinishDocument()
{
    if (documentFed_)
        return document_.FinishFeed();
    return document_.ParseText(std::move(text_));
}

void OfferFeedReader::LeavePlainForm()
{
    phase_ = Phase::Document;
    offers_ = {};
    offerCount_ = 0;
}

void OfferFeedReader::Advance()
{
    while (true) {
        const Step step = NextUnit();
        if (step == Step::Done)
            continue;
        if (step == Step::Outside || text_.size() - pos_ > kLargestOpenUnit)
            LeavePlainForm();
        return;
    }
}

OfferFeedReader::Step OfferFeedReader::NextUnit()
{
    Cursor c{text_.data() + pos_, text_.data() + text_.size()};
    c.SkipBlanks();
    const auto commit = [&] {
        pos_ = static_cast<std::size_t>(c.p - text_.data());
        nodes_ += c.nodes;
        return nodes_ > JsonDocument::kDefaultMaxNodes ? Step::Outside : Step::Done;
    };
    const auto step = [](Scan s) { return s == Scan::More ? Step::More : Step::Outside; };
    if (c.AtEnd()) {
        pos_ = static_cast<std::size_t>(c.p - text_.data());
        return Step::More;
    }
    switch (phase_) {
    case Phase::BeforeRoot:
        if (*c.p != '{')
            return Step::Outside;
        ++c.p;
        phase_ = Phase::RootMembers;
        return commit();
    case Phase::RootMembers: {
        if (*c.p == '}') {
            ++c.p;
            phase_ = Phase::AfterRoot;
            return commit();
        }
        if (commaNeeded_) {
            if (*c.p != ',')
                return Step::Outside;
            ++c.p;
            c.SkipBlanks();
            if (c.AtEnd())
                return Step::More;
        }
        if (*c.p != '"')
            return Step::Outside;
        std::string_view key;
        if (const Scan s = ReadKey(c, key); s != Scan::Done)
            return step(s);
        c.SkipBlanks();
        if (c.AtEnd())
            return Step::More;
        if (*c.p != ':')
            return Step::Outside;
        ++c.p;
        c.SkipBlanks();
        if (c.AtEnd())
            return Step::More;
        ++c.nodes;
        if (key == "offers") {
            if (offersSeen_ || *c.p != '[')
                return Step::Outside;
            ++c.p;
            offersSeen_ = true;
            phase_ = Phase::OfferElements;
            commaNeeded_ = false;
        } else {
            if (const Scan s = SkipValue(c, 2); s != Scan::Done)
                return step(s);
            commaNeeded_ = true;
        }
        ++rootMembers_;
        return commit();
    }
    case Phase::OfferElements: {
        if (*c.p == ']') {
            ++c.p;
            phase_ = Phase::RootMembers;
            commaNeeded_ = true;
            return commit();
        }
        if (commaNeeded_) {
            if (*c.p != ',')
                return Step::Outside;
            ++c.p;
            c.SkipBlanks();
            if (c.AtEnd())
                return Step::More;
        }
        ++c.nodes;
        Offer offer;
        const Scan s = *c.p == '{' ? ReadOffer(c, 3, offer) : SkipValue(c, 3);
        if (s != Scan::Done)
            return step(s);
        const Step committed = commit();
        if (committed == Step::Done) {
            offer.index = offerCount_++;
            if (keep_(offer))
                offers_.push_back(std::move(offer));
        }
        commaNeeded_ = true;
        return committed;
    }
    case Phase::AfterRoot:
    case Phase::Document:
        break;
    }
    return Step::Outside;
}

}  // namespace pricorne
