/*
 * Parses JSON-like text, whole or fed in pieces, into a flat list of nodes in document order. Each
 * node holds an interned name id and a level (keys_) and a typed value (values_); position 1 is
 * the root. A byte-driven state machine (states_, with nodeStack_ holding the positions of the
 * open nodes and depth_) is lenient: it skips stray bytes, drops line breaks inside strings, and
 * turns empty slots into null elements. Token text either points into the input bytes_ or, when
 * bytes had to be dropped from it, is copied to rewritten_. Queries turn a path into name ids and
 * ask index_, which is built after a whole text or at the first query. A node limit, a depth limit
 * or running out of memory refuses the document and frees everything.
 */
#include "support/JsonDocument.h"

#include "support/TextEncoding.h"
#include "support/TextHelpers.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <limits>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pricorne {

namespace {

// Offsets and sizes of values are stored as 32-bit numbers, so the text is cut to the largest
// 32-bit value before parsing.
constexpr std::size_t kMaxDocumentBytes = std::numeric_limits<std::uint32_t>::max();
// Paths of up to this many components keep their steps on the stack in FindPath; longer ones move
// all steps into a vector.
constexpr std::size_t kInlineSteps = 16;

// The first byte in [p, end) equal to one of Cs, or end.
template <char... Cs> const char* FindAnyOf(const char* p, const char* end)
{
#if defined(__SSE2__)
    // With SSE2, 16 bytes are compared at once against every wanted byte, and the equality masks
    // are ORed together. The byte mask sets one bit per matching byte, and the lowest set bit
    // gives the first hit. The last fewer-than-16 bytes fall through to the plain loop.
    while (end - p >= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i hits = _mm_setzero_si128();
        ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(chunk, _mm_set1_epi8(Cs)))), ...);
        const int mask = _mm_movemask_epi8(hits);
        if (mask != 0)
            return p + __builtin_ctz(static_cast<unsigned>(mask));
        p += 16;
    }
#endif
    // Plain scan for the tail, or for the whole range when SSE2 is not available.
    while (p < end && !((*p == Cs) || ...))
        ++p;
    return p;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// True when a bare value equals the "%.13g" text of the number it starts
// with. Texts without an exponent are checked by their form: such a text
// is canonical exactly when it has no superfluous zeros, at most 13
// significant digits and a decimal exponent from -4 to 12, because a
// decimal of at most 13 digits survives the trip through a double.
bool IsCanonicalNumber(std::string_view token)
{
    // A text with an exponent is checked by formatting its value again and comparing the two
    // texts.
    if (token.find_first_of("eE") != std::string_view::npos)
        return FormatG13(ReadDouble(token)) == token;
    const std::size_t n = token.size();
    std::size_t i = (n > 0 && token[0] == '-') ? 1 : 0;
    const std::size_t integerStart = i;
    while (i < n && IsDigit(token[i]))
        ++i;
    const std::size_t integerDigits = i - integerStart;
    // Refuses a text with no integer digits ("-", ".5") or with a leading zero ("07").
    if (integerDigits == 0 || (integerDigits > 1 && token[integerStart] == '0'))
        return false;
    // A plain integer is canonical up to 13 digits: "1234567890123" passes, while "12345678901234"
    // would come back in exponent form and fails.
    if (i == n)
        return integerDigits <= 13;
    if (token[i] != '.')
        return false;
    const std::size_t fractionStart = ++i;
    while (i < n && IsDigit(token[i]))
        ++i;
    // A fraction needs at least one digit and no trailing zero, so "1." and "1.50" are refused.
    if (i != n || i == fractionStart || token[n - 1] == '0')
        return false;
    const std::size_t fractionDigits = n - fractionStart;
    // With a nonzero integer part, every digit counts as significant: "123.45" has 5.
    if (token[integerStart] != '0')
        return integerDigits + fractionDigits <= 13;
    // For "0.xxx", the zeros right after the point are not significant. "0.0001" (3 zeros) passes,
    // while "0.00001" (4 zeros) would print as "1e-05" and fails. The loop always stops because
    // the last byte is known not to be '0'.
    std::size_t zeros = 0;
    while (token[fractionStart + zeros] == '0')
        ++zeros;
    return zeros <= 3 && fractionDigits - zeros <= 13;
}

// Only canonical numbers are typed as numbers; "1.50" or "1e5" becomes JsonOther. true, false and
// null are matched in any letter case, an empty token is null, and anything else is JsonOther.
std::int32_t ClassifyBareValue(std::string_view token)
{
    if (IsCanonicalNumber(token))
        return JsonNumber;
    if (token.size() == 4 || token.size() == 5) {
        const std::string upper = AsciiUpper(token);
        if (upper == "TRUE" || upper == "FALSE")
            return JsonBoolean;
        if (upper == "NULL")
            return JsonNull;
    }
    return token.empty() ? JsonNull : JsonOther;
}

// "{ 12 }" -> "12": the text without its first two and last two characters.
std::string_view CountOf(std::string_view containerValue)
{
    // Undoes ValueText's "{ n }" or "[ n ]" form; a text shorter than 4 gives empty text.
    return containerValue.size() >= 4 ? containerValue.substr(2, containerValue.size() - 4) : std::string_view{};
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A string value with its escapes decoded; each \uXXXX unit becomes GBK on
// its own, and a \u without four hexadecimal digits stays as written.
std::string DecodeEscapes(std::string_view value)
{
    std::string out;
    out.reserve(value.size());
    std::size_t i = 0;
    while (i < value.size()) {
        const std::size_t slash = value.find('\\', i);
        if (slash == std::string_view::npos) {
            out.append(value.substr(i));
            break;
        }
        out.append(value.substr(i, slash - i));
        if (slash + 1 == value.size())
            break;
        const char escaped = value[slash + 1];
        i = slash + 2;
        switch (escaped) {
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'u': {
            unsigned unit = 0;
            bool complete = i + 4 <= value.size();
            for (std::size_t k = 0; complete && k < 4; ++k) {
                const int digit = HexDigit(value[i + k]);
                complete = digit >= 0;
                unit = unit * 16 + static_cast<unsigned>(digit);
            }
            if (complete) {
                out += Utf16UnitToAnsi(static_cast<char16_t>(unit));
                i += 4;
            } else {
                out += "\\u";
            }
            break;
        }
        default:
            out += escaped;
            break;
        }
    }
    return out;
}

// Strings get their escapes decoded, booleans become "1" or "0", containers become their member
// count, null becomes empty text, and numbers and other values stay as stored.
std::string ConvertValue(std::string value, std::int32_t type)
{
    switch (type) {
    case JsonString:
        return DecodeEscapes(value);
    case JsonBoolean:
        return AsciiUpper(value) == "TRUE" ? "1" : "0";
    case JsonObject:
    case JsonArray:
        return std::string(CountOf(value));
    case JsonNull:
        return {};
    default:
        return value;
    }
}

// A component that spells an array index the way element names do ("[0]",
// "[12]", never "[012]"); sets index.
bool IsElementText(std::string_view text, std::uint32_t& index)
{
    // Three to twelve bytes is "[", one to ten digits, then "]". Ten digits can still pass 32
    // bits, which the check below catches. A leading zero is refused so that "[012]" is looked up
    // as a plain name, not as element 12.
    if (text.size() < 3 || text.size() > 12 || text.front() != '[' || text.back() != ']')
        return false;
    const std::string_view digits = text.substr(1, text.size() - 2);
    if (digits.size() > 1 && digits[0] == '0')
        return false;
    std::uint64_t value = 0;
    for (char c : digits) {
        if (!IsDigit(c))
            return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value > std::numeric_limits<std::uint32_t>::max())
        return false;
    index = static_cast<std::uint32_t>(value);
    return true;
}

// Calls visit(component) for each component of a path: every "[" begins a
// new component and every "." separates two, an empty first component is
// left out, and both bytes of a GBK character stay together. Stops and
// returns false as soon as visit does.
template <typename Visit> bool ForEachComponent(std::string_view path, Visit visit)
{
    // "a.b[2].c" yields "a", "b", "[2]", "c": a '.' ends a component and is dropped, while a '['
    // ends one and starts the next with itself. "[0].x" yields "[0]", "x". Empty components after
    // the first, as in "a..b", are passed on.
    std::size_t start = 0;
    bool first = true;
    const auto emit = [&](std::size_t end) {
        const std::string_view component = path.substr(start, end - start);
        const bool leadingEmpty = first && component.empty();
        first = false;
        return leadingEmpty || visit(component);
    };
    for (std::size_t i = 0; i < path.size(); ++i) {
        const auto c = static_cast<unsigned char>(path[i]);
        // A GBK trail byte can equal '[', so it is skipped together with its lead byte rather than
        // splitting the name.
        if (IsGbkLeadByte(c) && i + 1 < path.size()) {
            ++i;
        } else if (c == '.') {
            if (!emit(i))
                return false;
            start = i + 1;
        } else if (c == '[') {
            if (!emit(i))
                return false;
            start = i;
        }
    }
    return emit(path.size());
}

}  // namespace

// ---------------------------------------------------------------- names

JsonNameTable::JsonNameTable() { Clear(); }

// begins_ starts with offset 0, so Text(id) is the text between begins_[id] and begins_[id + 1].
// The 64 slots are a power of two, so masking replaces the modulo. Interning "" and "JSON" first
// gives them ids 0 and 1 in every cleared table.
void JsonNameTable::Clear()
{
    bytes_.clear();
    begins_.assign(1, 0);
    hashes_.clear();
    slots_.assign(64, 0);
    elements_.clear();
    Intern("");
    Intern("JSON");
}

// Linear probing. A slot holds id + 1, so 0 marks a free slot. The result is either the slot of
// the name or the first free slot where it would go. The loop ends because Intern keeps the table
// at most half full.
std::uint32_t JsonNameTable::SlotOf(std::string_view name, std::uint32_t hash) const
{
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t entry = slots_[slot];
        if (entry == 0 || (hashes_[entry - 1] == hash && Text(entry - 1) == name))
            return static_cast<std::uint32_t>(slot);
    }
}

// Every id is placed again by its stored hash alone; the names are known to be distinct, so no
// texts are compared.
void JsonNameTable::Rehash(std::size_t slotCount)
{
    slots_.assign(slotCount, 0);
    const std::size_t mask = slotCount - 1;
    for (std::uint32_t id = 0; id < hashes_.size(); ++id) {
        std::size_t slot = hashes_[id] & mask;
        while (slots_[slot] != 0)
            slot = (slot + 1) & mask;
        slots_[slot] = id + 1;
    }
}

// A name already present returns its old id, so equal names always share one id.
std::uint32_t JsonNameTable::Intern(std::string_view name)
{
    const auto hash = static_cast<std::uint32_t>(std::hash<std::string_view>{}(name));
    std::uint32_t slot = SlotOf(name, hash);
    if (slots_[slot] != 0)
        return slots_[slot] - 1;
    const auto id = static_cast<std::uint32_t>(hashes_.size());
    bytes_.append(name);
    begins_.push_back(static_cast<std::uint32_t>(bytes_.size()));
    hashes_.push_back(hash);
    slots_[slot] = id + 1;
    // Keeps the load at or below one half: the 33rd name in 64 slots (66 > 64) doubles the table
    // to 128.
    if (hashes_.size() * 2 > slots_.size())
        Rehash(slots_.size() * 2);
    return id;
}

std::uint32_t JsonNameTable::Find(std::string_view name) const
{
    const auto hash = static_cast<std::uint32_t>(std::hash<std::string_view>{}(name));
    const std::uint32_t entry = slots_[SlotOf(name, hash)];
    return entry == 0 ? kNone : entry - 1;
}

std::string_view JsonNameTable::Text(std::uint32_t id) const
{
    return std::string_view(bytes_).substr(begins_[id], begins_[id + 1] - begins_[id]);
}

// Caches the id of "[n]" per index. 0 means not cached, which is safe because id 0 is the empty
// name. Index 12 gives "[12]"; ten digits at most fit the buffer with room for ']'.
std::uint32_t JsonNameTable::ElementName(std::uint32_t index)
{
    if (index < elements_.size() && elements_[index] != 0)
        return elements_[index];
    char text[16] = "[";
    char* end = std::to_chars(text + 1, text + sizeof text - 1, index).ptr;
    *end++ = ']';
    const std::uint32_t id = Intern(std::string_view(text, static_cast<std::size_t>(end - text)));
    if (index >= elements_.size())
        elements_.resize(std::size_t{index} + 1, 0);
    elements_[index] = id;
    return id;
}

// The table cannot intern here, so an index not yet cached is looked up by the component's own
// text.
std::uint32_t JsonNameTable::FindElementName(std::uint32_t index, std::string_view text) const
{
    if (index < elements_.size() && elements_[index] != 0)
        return elements_[index];
    return Find(text);
}

// ---------------------------------------------------------------- nodes and queries

JsonNode JsonDocument::NodeAt(int position) const
{
    // Positions are 1-based like the rest of the queries; 0 or a position past the end gives an
    // empty node.
    if (position < 1 || position > NodeCount())
        return {};
    const auto index = static_cast<std::size_t>(position - 1);
    return {std::string(names_.Text(keys_[index].name)), ValueText(index), keys_[index].level, values_[index].type};
}

int JsonDocument::CopyNodes(std::vector<JsonNode>& nodes) const
{
    nodes.clear();
    nodes.reserve(keys_.size());
    for (int position = 1; position <= NodeCount(); ++position)
        nodes.push_back(NodeAt(position));
    return NodeCount();
}

// Container values store their member count in begin, so an object with 3 members reads "{ 3 }".
std::string JsonDocument::ValueText(std::size_t index) const
{
    const NodeValue& value = values_[index];
    switch (value.form) {
    case InInput:
        return bytes_.substr(value.begin, value.size);
    case Rewritten:
        return rewritten_.substr(value.begin, value.size);
    case ObjectCount:
        return "{ " + std::to_string(value.begin) + " }";
    default:
        return "[ " + std::to_string(value.begin) + " ]";
    }
}

// element receives the array index for "[n]" components and -1 for every other name.
std::uint32_t JsonDocument::ComponentName(std::string_view component, std::int64_t& element) const
{
    std::uint32_t index = 0;
    if (IsElementText(component, index)) {
        element = index;
        return names_.FindElementName(index, component);
    }
    element = -1;
    return names_.Find(component);
}

std::uint32_t JsonDocument::FindPath(std::string_view path) const
{
    // With the root alone, or no document at all, no path can match.
    if (keys_.size() < 2)
        return 0;
    JsonPathStep inlineSteps[kInlineSteps];
    std::vector<JsonPathStep> moreSteps;
    std::size_t count = 0;
    // A component whose name was never interned cannot match any node, so the search ends before
    // the index is built.
    const bool known = ForEachComponent(path, [&](std::string_view component) {
        JsonPathStep step;
        step.name = ComponentName(component, step.element);
        if (step.name == JsonNameTable::kNone)
            return false;  // no node has that name
        if (count < kInlineSteps) {
            inlineSteps[count] = step;
        } else {
            // On the 17th step, the 16 steps held so far are copied into the vector and the rest
            // follow them there.
            if (moreSteps.empty())
                moreSteps.assign(inlineSteps, inlineSteps + kInlineSteps);
            moreSteps.push_back(step);
        }
        ++count;
        return true;
    });
    if (!known)
        return 0;
    // Run resets the index whenever nodes change, so it is rebuilt here at the first query after a
    // feed.
    if (!index_.IsBuilt())
        index_.Build(keys_);
    const std::span<const JsonPathStep> steps = count <= kInlineSteps
                                                    ? std::span<const JsonPathStep>(inlineSteps, count)
                                                    : std::span<const JsonPathStep>(moreSteps);
    return index_.Find(steps, keys_);
}

// type and position are cleared first, so a failed lookup reports 0 in both. An empty path means
// the root, position 1.
std::string JsonDocument::GetValue(std::string_view path, int* type, int* position, bool convert) const
{
    if (type)
        *type = 0;
    if (position)
        *position = 0;
    if (keys_.empty())
        return {};
    const std::uint32_t found = path.empty() ? 1 : FindPath(path);
    if (found == 0)
        return {};
    const std::int32_t foundType = values_[found - 1].type;
    if (type)
        *type = foundType;
    if (position)
        *position = static_cast<int>(found);
    std::string value = ValueText(found - 1);
    if (!convert)
        return value;
    // The root gives its member count whatever its type.
    return path.empty() ? std::string(CountOf(value)) : ConvertValue(std::move(value), foundType);
}

// Only an object or an array gives a count; any other type, or a path with no node, gives 0.
int JsonDocument::MemberCount(std::string_view path) const
{
    int type = 0;
    const std::string value = GetValue(path, &type);
    return (type == JsonObject || type == JsonArray) ? ReadInt32(CountOf(value)) : 0;
}

// Walks every node in order instead of using the index. recorded keeps, per level, the name last
// seen there, so the node found is the first in document order whose chain of ancestors spells the
// path. For "a.b": node "a" at level 2 sets recorded[0], then node "b" at level 3 sets recorded[1]
// and matches. The value comes back unconverted.
std::string JsonDocument::GetValueExact(std::string_view path, int* type, int* position) const
{
    if (type)
        *type = 0;
    if (position)
        *position = 0;
    std::vector<std::uint32_t> components;
    const bool known = ForEachComponent(path, [&](std::string_view component) {
        std::int64_t element = -1;
        components.push_back(ComponentName(component, element));
        return components.back() != JsonNameTable::kNone;
    });
    if (!known || components.empty())
        return {};
    const std::int64_t n = static_cast<std::int64_t>(components.size());
    // recorded[d - 1]: the name of the last node seen at d = level - 1.
    std::vector<std::uint32_t> recorded(components.size(), JsonNameTable::kEmpty);
    for (std::size_t i = 1; i < keys_.size(); ++i) {
        const std::int64_t d = std::int64_t{keys_[i].level} - 1;
        if (d < 1 || d > n)
            continue;
        recorded[static_cast<std::size_t>(d - 1)] = keys_[i].name;
        if (d == n && recorded == components) {
            if (type)
                *type = values_[i].type;
            if (position)
                *position = static_cast<int>(i + 1);
            return ValueText(i);
        }
    }
    return {};
}

// ---------------------------------------------------------------- feeding

bool JsonDocument::ParseText(std::string text)
{
    // Clear rather than Refuse here, so buffers keep their capacity from the previous document.
    Clear();
    if (text.size() > kMaxDocumentBytes)
        text.resize(kMaxDocumentBytes);
    bytes_ = std::move(text);
    // The store's catalogue has one node per 36 bytes or so: room for one per
    // 32 spares the node lists a regrowth, which would briefly hold both the
    // old and the new list.
    // (Never more than the node limit allows, though.)
    try {
        const std::size_t expected = std::min(bytes_.size() / 32, maxNodes_);
        keys_.reserve(expected);
        values_.reserve(expected);
    } catch (const std::bad_alloc&) {
        Refuse();
        return false;
    }
    // Parses the whole text from its first byte; FinishFeed then indexes it.
    RunGuarded(0);
    return FinishFeed();
}

bool JsonDocument::FinishFeed()
{
    if (refused_)
        return false;
    // A whole text is queried next: index it now rather than at the first query.
    try {
        index_.Build(keys_);
    } catch (const std::bad_alloc&) {
        Refuse();
        return false;
    }
    // True only when the document has at least one node besides the root.
    return keys_.size() > 1;
}

bool JsonDocument::ParseBytes(std::string_view bytes) { return ParseText(std::string(bytes)); }

std::size_t JsonDocument::FeedBytes(std::string_view bytes)
{
    // bytes_ never grows past the cap, so the subtraction cannot wrap. Once the cap is reached,
    // every further piece is cut to nothing.
    bytes = bytes.substr(0, kMaxDocumentBytes - bytes_.size());
    // A refused document swallows further pieces and reports them as taken, until the next Clear.
    if (refused_)
        return bytes.size();
    const std::size_t from = bytes_.size();
    try {
        bytes_.append(bytes);
    } catch (const std::bad_alloc&) {
        Refuse();
        return bytes.size();
    }
    // Only the new bytes are parsed. States, open nodes and an unfinished token (its run start and
    // spill_) carry over from the previous piece.
    RunGuarded(from);
    return bytes.size();
}

void JsonDocument::SetLimits(int maxDepth, std::size_t maxNodes)
{
    // Checked as nodes open and as containers start; nodes already made are not checked again.
    maxDepth_ = maxDepth;
    maxNodes_ = maxNodes;
}

// A failed allocation during parsing and an exceeded limit (refused_ set while opening a node)
// both end in Refuse.
void JsonDocument::RunGuarded(std::size_t from)
{
    try {
        Run(from);
    } catch (const std::bad_alloc&) {
        refused_ = true;
    }
    if (refused_)
        Refuse();
}

void JsonDocument::Refuse()
{
    // Memory goes back at once: a refused document may be a large one.
    Clear();
    // Assigning empty objects frees their memory, which clear() would keep. Clear has just reset
    // refused_, so it is set again last.
    keys_ = {};
    values_ = {};
    bytes_ = {};
    rewritten_ = {};
    nodeStack_ = {};
    states_ = {};
    arrayCounters_ = {};
    objectCounters_ = {};
    spill_ = {};
    refused_ = true;
}

void JsonDocument::Clear()
{
    // nodeStack_, depth_ and abandoned_ are left alone: StartDocument and Run set them afresh.
    keys_.clear();
    values_.clear();
    names_.Clear();
    bytes_.clear();
    rewritten_.clear();
    states_.clear();
    arrayCounters_.clear();
    objectCounters_.clear();
    spill_.clear();
    tokenRun_ = 0;
    escapePending_ = false;
    lastCommaNodeCount_ = 0;
    refused_ = false;
    index_.Reset();
}

void JsonDocument::Run(std::size_t from)
{
    // Any feed may change the nodes, so the index is rebuilt at the next query.
    index_.Reset();
    abandoned_ = false;
    const char* const data = bytes_.data();
    const std::size_t end = bytes_.size();
    std::size_t at = from;
    while (at < end && !abandoned_ && !refused_) {
        // Outside a document, everything up to the next '{' or '[' is skipped. After the root
        // closes, states_ is empty again, and a later bracket starts a new document that replaces
        // the nodes.
        if (states_.empty()) {
            at = static_cast<std::size_t>(FindAnyOf<'{', '['>(data + at, data + end) - data);
            if (at < end)
                StartDocument(data[at++]);
            continue;
        }
        // Handlers that scan ahead return the next position to read; the single-byte ones take
        // exactly one byte.
        switch (states_.back()) {
        case InObject:
            OnObjectByte(at++);
            break;
        case InKey:
            at = OnKeyBytes(at);
            break;
        case AfterKey:
            at = OnAfterKeyBytes(at);
            break;
        case InArray:
            OnArrayByte(at++);
            break;
        case ValueExpected:
            OnValueStartByte(at++);
            break;
        case InString:
            at = OnStringBytes(at);
            break;
        default:
            at = OnBareValueBytes(at);
            break;
        }
    }
}

// The root is node 1. nodeStack_ holds it twice, one entry more than states_, so closing the root
// still leaves its position on the stack. depth_ starts at 2, so top-level members get level 2.
void JsonDocument::StartDocument(char bracket)
{
    const bool object = bracket == '{';
    keys_.clear();
    values_.clear();
    rewritten_.clear();
    keys_.push_back({JsonNameTable::kRoot, 0});
    values_.push_back({0, 0, JsonOther, static_cast<std::uint8_t>(object ? ObjectCount : ArrayCount)});
    nodeStack_.assign({1, 1});
    depth_ = 2;
    states_.push_back(object ? InObject : InArray);
}

std::uint32_t JsonDocument::CurrentNodeIndex()
{
    // An empty stack, or a position past the node list, marks the parse abandoned and stops Run.
    // Callers treat 0 as no node.
    if (nodeStack_.empty() || nodeStack_.back() > keys_.size()) {
        abandoned_ = true;
        return 0;
    }
    return nodeStack_.back();
}

void JsonDocument::Pop()
{
    states_.pop_back();
    nodeStack_.pop_back();
}

// arrayCounters_[depth - 1] is the next element index at that depth; the list grows with zeros.
// Three elements take 0, 1 and 2, and CloseArray then reads 3 and resets the counter.
std::uint32_t JsonDocument::CountElement(std::int64_t depth)
{
    const auto slot = static_cast<std::size_t>(depth);
    if (arrayCounters_.size() < slot)
        arrayCounters_.resize(slot, 0);
    return static_cast<std::uint32_t>(arrayCounters_[slot - 1]++);
}

// Every key, every array element and every object directly in an array gets its own node, pushed
// in document order, so a node's position is the order in which it opened. An element is named
// "[n]" from the counter one level deeper than depth_. An object in an array raises depth_ first
// and is counted at the new depth. A key adds one to its object's member count at depth_.
void JsonDocument::OpenNode(State state)
{
    const std::uint8_t enclosing = states_.back();
    states_.push_back(state);
    JsonNodeKey key{JsonNameTable::kEmpty, 0};
    NodeValue value;
    if (state == ValueExpected && enclosing == InArray) {
        key.name = names_.ElementName(CountElement(depth_ + 1));
    } else if (state == InObject) {
        value.type = JsonObject;
        value.form = ObjectCount;
        ++depth_;
        if (enclosing == InArray)
            key.name = names_.ElementName(CountElement(depth_));
    } else if (state == InKey && enclosing == InObject) {
        const auto slot = static_cast<std::size_t>(depth_);
        if (objectCounters_.size() < slot)
            objectCounters_.resize(slot, 0);
        ++objectCounters_[slot - 1];
    }
    key.level = static_cast<std::int32_t>(depth_);
    keys_.push_back(key);
    values_.push_back(value);
    nodeStack_.push_back(static_cast<std::uint32_t>(keys_.size()));
    // The node is made all the same, so the step that opened it ends on a
    // consistent state; the feed stops after it.
    if (keys_.size() > maxNodes_ || depth_ > maxDepth_)
        refused_ = true;
}

// Commas, blanks and any other bytes between members are skipped.
void JsonDocument::OnObjectByte(std::size_t at)
{
    const char c = bytes_[at];
    if (c == '"') {
        OpenNode(InKey);
        BeginToken(at + 1);
    } else if (c == '}') {
        CloseObject();
    }
}

std::size_t JsonDocument::OnKeyBytes(std::size_t from)
{
    const char* const data = bytes_.data();
    const char* const end = data + bytes_.size();
    for (const char* p = data + from;; ++p) {
        // Line breaks inside a key are dropped from it. A key cut off by the end of a piece
        // resumes at the next feed.
        p = FindAnyOf<'"', '\n', '\r'>(p, end);
        if (p == end)
            return bytes_.size();
        const auto at = static_cast<std::size_t>(p - data);
        if (*p != '"') {
            DropTokenByte(at);
            continue;
        }
        // No escapes in keys: the first quote ends the key.
        bool inInput = false;
        const std::string_view key = TakeToken(at, inInput);
        if (const std::uint32_t node = CurrentNodeIndex())
            keys_[node - 1].name = names_.Intern(key);
        states_.back() = AfterKey;
        return at + 1;
    }
}

std::size_t JsonDocument::OnAfterKeyBytes(std::size_t from)
{
    // Any bytes up to the colon are skipped, whatever they are.
    const std::size_t colon = bytes_.find(':', from);
    if (colon == std::string::npos)
        return bytes_.size();
    states_.back() = ValueExpected;
    return colon + 1;
}

// '{' opens an element object directly. Any other byte opens an element node and is handled again
// as the start of its value, so '[' or '"' starts a nested array or a string.
void JsonDocument::OnArrayByte(std::size_t at)
{
    switch (bytes_[at]) {
    case ' ':
    case '\t':
    case '\n':
    case '\r':
        break;
    case ',':
        OnArrayComma();
        break;
    case ']':
        CloseArray();
        break;
    case '{':
        OpenNode(InObject);
        break;
    default:
        OpenNode(ValueExpected);
        OnValueStartByte(at);
        break;
    }
}

// lastCommaNodeCount_ is the node count at the previous comma, so an unchanged count means nothing
// opened in between. In "[1,,2]", the second comma adds a null element, giving three elements.
void JsonDocument::OnArrayComma()
{
    // Two commas with no element between them make an empty element.
    std::size_t count = keys_.size();
    if (count == lastCommaNodeCount_) {
        OpenNode(ValueExpected);
        StoreMissingValue();
        count = keys_.size();
    }
    lastCommaNodeCount_ = count;
}

// An opened key or element whose value turns out to be an object or array becomes that container
// itself; no further node is made.
void JsonDocument::OnValueStartByte(std::size_t at)
{
    switch (bytes_[at]) {
    case ' ':
    case '\t':
    case '\n':
    case '\r':
        break;
    case ',':
    case ']':
        StoreMissingValue();
        break;
    case '}':
        StoreMissingValue();
        if (!abandoned_)
            CloseObject();
        break;
    case '{':
        states_.back() = InObject;
        refused_ = refused_ || ++depth_ > maxDepth_;
        break;
    case '[':
        states_.back() = InArray;
        refused_ = refused_ || ++depth_ > maxDepth_;
        break;
    case '"':
        states_.back() = InString;
        BeginToken(at + 1);
        break;
    default:
        states_.back() = InBareValue;
        BeginToken(at);
        break;
    }
}

// escapePending_ tells whether the bytes before ended in an unpaired backslash, so in \" the quote
// does not end the string but in \\" it does. Escapes stay as written in the token; ConvertValue
// decodes them. The flag survives the end of a piece.
std::size_t JsonDocument::OnStringBytes(std::size_t from)
{
    const char* const data = bytes_.data();
    const char* const end = data + bytes_.size();
    const char* p = data + from;
    while (true) {
        const char* hit = FindAnyOf<'"', '\\', '\n', '\r'>(p, end);
        if (hit > p)
            escapePending_ = false;  // any ordinary byte ends an escape
        if (hit == end)
            return bytes_.size();
        const auto at = static_cast<std::size_t>(hit - data);
        p = hit + 1;
        switch (*hit) {
        case '"':
            if (!escapePending_) {
                bool inInput = false;
                const std::string_view token = TakeToken(at, inInput);
                StoreToken(JsonString, token, inInput);
                return at + 1;
            }
            escapePending_ = false;
            break;
        case '\\':
            escapePending_ = !escapePending_;
            break;
        default:
            DropTokenByte(at);
            break;  // line breaks vanish; a pending escape stays pending
        }
    }
}

// A bare value runs until ',', ']' or '}', with blanks dropped from it, and is classified when it
// ends. The terminator then also closes its container or counts as an array comma.
std::size_t JsonDocument::OnBareValueBytes(std::size_t from)
{
    for (std::size_t at = from; at < bytes_.size(); ++at) {
        const char c = bytes_[at];
        if (IsBlank(c)) {
            DropTokenByte(at);  // 1 2 reads as 12
            continue;
        }
        if (c != ',' && c != ']' && c != '}')
            continue;
        bool inInput = false;
        const std::string_view token = TakeToken(at, inInput);
        StoreToken(ClassifyBareValue(token), token, inInput);
        if (abandoned_)
            return at + 1;
        if (c == '}')
            CloseObject();
        else if (c == ']')
            CloseArray();
        else if (!states_.empty() && states_.back() == InArray)
            OnArrayComma();
        return at + 1;
    }
    return bytes_.size();
}

// Gives the node a null value with an empty span and closes it.
void JsonDocument::StoreMissingValue()
{
    if (const std::uint32_t node = CurrentNodeIndex()) {
        values_[node - 1] = {0, 0, JsonNull, InInput};
        Pop();
    }
}

// Takes the member count made at depth_ and resets it for the next object at that depth. The level
// is set after depth_ drops, so {"x":1,"y":2} under a top-level key reads "{ 2 }" at level 2.
void JsonDocument::CloseObject()
{
    const std::uint32_t node = CurrentNodeIndex();
    if (node == 0)
        return;
    std::uint32_t count = 0;
    const auto slot = static_cast<std::size_t>(depth_);
    if (depth_ >= 1 && objectCounters_.size() >= slot) {
        count = static_cast<std::uint32_t>(objectCounters_[slot - 1]);
        objectCounters_[slot - 1] = 0;
    }
    values_[node - 1] = {count, 0, JsonObject, ObjectCount};
    --depth_;
    keys_[node - 1].level = static_cast<std::int32_t>(depth_);
    Pop();
}

void JsonDocument::CloseArray()
{
    const std::uint32_t node = CurrentNodeIndex();
    if (node == 0)
        return;
    // A comma right before the bracket leaves one more, empty, element.
    if (keys_.size() == lastCommaNodeCount_) {
        OpenNode(ValueExpected);
        StoreMissingValue();
    }
    std::uint32_t count = 0;
    // Elements are counted one level deeper than the array's own depth_, where OpenNode counted
    // them.
    const auto slot = static_cast<std::size_t>(depth_ + 1);
    if (arrayCounters_.size() >= slot) {
        count = static_cast<std::uint32_t>(arrayCounters_[slot - 1]);
        arrayCounters_[slot - 1] = 0;
    }
    values_[node - 1] = {count, 0, JsonArray, ArrayCount};
    --depth_;
    keys_[node - 1].level = static_cast<std::int32_t>(depth_);
    Pop();
}

// ---------------------------------------------------------------- tokens

void JsonDocument::BeginToken(std::size_t at)
{
    // Token bytes are kept as a run in bytes_ starting at tokenRun_; spill_ stays empty until a
    // byte has to be dropped.
    tokenRun_ = at;
    spill_.clear();
}

void JsonDocument::DropTokenByte(std::size_t at)
{
    // Moves the run so far into spill_ and restarts it after the dropped byte: in "1 2", spill_
    // holds "1", the run restarts at "2", and TakeToken gives "12".
    spill_.append(bytes_, tokenRun_, at - tokenRun_);
    tokenRun_ = at + 1;
}

std::string_view JsonDocument::TakeToken(std::size_t end, bool& inInput)
{
    // Without drops, the token is a view into bytes_ and needs no copy. Either view is invalidated
    // by the next append, so callers use it at once.
    inInput = spill_.empty();
    if (inInput)
        return std::string_view(bytes_).substr(tokenRun_, end - tokenRun_);
    spill_.append(bytes_, tokenRun_, end - tokenRun_);
    return spill_;
}

void JsonDocument::StoreToken(std::int32_t type, std::string_view token, bool inInput)
{
    const std::uint32_t node = CurrentNodeIndex();
    if (node == 0)
        return;
    NodeValue& value = values_[node - 1];
    value.type = static_cast<std::uint8_t>(type);
    value.size = static_cast<std::uint32_t>(token.size());
    // An untouched token is stored by its offset in bytes_; a token with dropped bytes is copied
    // to the end of rewritten_.
    if (inInput) {
        value.form = InInput;
        value.begin = static_cast<std::uint32_t>(token.data() - bytes_.data());
    } else {
        value.form = Rewritten;
        value.begin = static_cast<std::uint32_t>(rewritten_.size());
        rewritten_.append(token);
    }
    // Closing the value returns control to the enclosing container's state.
    Pop();
}

}  // namespace pricorne
