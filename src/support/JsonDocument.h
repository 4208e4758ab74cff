#pragma once
// The program's JSON reader: a lenient byte-at-a-time state machine that
// turns a JSON text into one flat list of nodes in document order, answering
// queries addressed by dotted paths such as offers[12].countries.isPurchasable.

#include "support/JsonPathIndex.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pricorne {

// Node types, as returned to callers.
enum JsonType : std::int32_t {
    JsonOther = 0,  // a bare value that is no canonical number, boolean or null word
    JsonNumber = 1,  // a bare value equal to the "%.13g" text of its own number
    JsonString = 2,  // the raw characters between the quotes
    JsonBoolean = 3,  // true or false in any letter case
    JsonObject = 4,  // value "{ n }", n direct members
    JsonArray = 5,  // value "[ n ]", n direct elements
    JsonNull = 6,  // null in any letter case, or empty where a value is missing
};

// One node as callers see it. The root is named "JSON" and has level 1; an
// object member is named by its key, an array element by "[index]".
struct JsonNode {
    std::string name;
    std::string value;
    std::int32_t level = 0;
    std::int32_t type = JsonOther;

    bool operator==(const JsonNode&) const = default;
};

// The distinct node names of a document, each stored once and known by an
// id: equal names have equal ids. Id 0 is the empty name.
class JsonNameTable {
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    static constexpr std::uint32_t kEmpty = 0;
    static constexpr std::uint32_t kRoot = 1;  // "JSON"

    JsonNameTable();
    std::uint32_t Intern(std::string_view name);
    std::uint32_t Find(std::string_view name) const;  // kNone when no node has the name
    std::string_view Text(std::uint32_t id) const;
    // "[index]", the name of an array element.
    std::uint32_t ElementName(std::uint32_t index);
    // The id of "[index]" for a text that spells it.
    std::uint32_t FindElementName(std::uint32_t index, std::string_view text) const;
    void Clear();

private:
    std::uint32_t SlotOf(std::string_view name, std::uint32_t hash) const;
    void Rehash(std::size_t slotCount);

    std::string bytes_;  // every name, back to back
    std::vector<std::uint32_t> begins_;  // name id -> start in bytes_; one more entry closes the last
    std::vector<std::uint32_t> hashes_;  // name id -> hash
    std::vector<std::uint32_t> slots_;  // open addressing: id + 1, or 0 when free
    std::vector<std::uint32_t> elements_;  // element index -> id, 0 when not made yet
};

// A parsed JSON text. Nothing malformed is rejected: text before the first
// "{" or "[" is skipped, a later top-level "{" or "[" starts the document
// afresh, and malformed input gives whatever nodes the state machine made.
// Only a document nested deeper or made of more nodes than the limits (or
// one that memory cannot hold) is refused: it leaves an empty document, and
// ParseText answers false as for a text that holds no document. Names and
// values stay byte strings exactly as written (no character set conversion).
// A path query answers the first node, in document order, whose chain of
// names matches the path; it goes through an index that ParseText builds at
// once and a feed drops, to be built again by the next query, so a document
// is for one thread at a time, queries included.
class JsonDocument {
public:
    // No real answer comes near these. The store's answers nest six levels
    // deep, and its largest catalogue (50,000 offers) has some two million
    // nodes; a document past either limit is an attack on memory.
    static constexpr int kDefaultMaxDepth = 256;
    static constexpr std::size_t kDefaultMaxNodes = std::size_t{8} << 20;

    JsonDocument() = default;

    // The limits of the documents fed from now on: the deepest nesting
    // (the root is level 1) and the most nodes.
    void SetLimits(int maxDepth, std::size_t maxNodes);
    // True when the last document fed was refused for passing a limit or
    // for want of memory.
    bool WasRefused() const { return refused_; }

    int NodeCount() const { return static_cast<int>(keys_.size()); }
    // A copy of the node at 1-based position; an empty record when out of range.
    JsonNode NodeAt(int position) const;
    // Replaces nodes with copies of every node; returns their count.
    int CopyNodes(std::vector<JsonNode>& nodes) const;

    // The value of the node that path names (empty path: the root), with its
    // type and 1-based position; empty text, type 0 and position 0 when
    // nothing matches. With convert, escapes of strings are decoded (\u
    // units to GBK), booleans read "1" or "0", containers give their member
    // count and null gives empty text.
    std::string GetValue(
        std::string_view path, int* type = nullptr, int* position = nullptr, bool convert = false) const;
    // The member count of the object or array that path names; 0 otherwise.
    int MemberCount(std::string_view path) const;
    // The same answer as GetValue without conversion, found by comparing the
    // names last seen at each level with the path.
    std::string GetValueExact(std::string_view path, int* type = nullptr, int* position = nullptr) const;

    // Clear, then feed the text; true when the document holds the root and at
    // least one member. The text is taken over, so callers may move it in.
    bool ParseText(std::string text);
    bool ParseBytes(std::string_view bytes);
    // Continues the document with more bytes, as if they followed the bytes
    // fed so far; returns the number of bytes taken (all of them, up to a
    // document of 4 GiB).
    std::size_t FeedBytes(std::string_view bytes);
    void FeedText(std::string_view text) { FeedBytes(text); }
    // After the last piece of a document fed piece by piece from empty:
    // indexes it now rather than at the first query, and answers as
    // ParseText would have for the same bytes in one piece.
    bool FinishFeed();
    void Clear();

private:
    enum State : std::uint8_t {
        InObject = 1,  // between the members of an object
        InArray = 2,  // between the elements of an array
        InKey = 3,  // inside a member key
        AfterKey = 4,  // after a key, waiting for the colon
        ValueExpected = 5,  // waiting for the first byte of a value
        InString = 6,  // inside a string value
        InBareValue = 7,  // inside a number, boolean or null word
    };
    // Where a node's value text lives.
    enum ValueForm : std::uint8_t {
        InInput,  // bytes_[begin, begin + size)
        Rewritten,  // rewritten_[begin, begin + size): a value that lost line breaks or blanks
        ObjectCount,  // "{ begin }"
        ArrayCount,  // "[ begin ]"
    };
    struct NodeValue {
        std::uint32_t begin = 0;
        std::uint32_t size = 0;
        std::uint8_t type = JsonOther;
        std::uint8_t form = InInput;
    };

    void Run(std::size_t from);
    // Runs the state machine, turning a refusal into an empty document.
    void RunGuarded(std::size_t from);
    void Refuse();
    void StartDocument(char bracket);
    void OnObjectByte(std::size_t at);
    std::size_t OnKeyBytes(std::size_t from);
    std::size_t OnAfterKeyBytes(std::size_t from);
    void OnArrayByte(std::size_t at);
    void OnValueStartByte(std::size_t at);
    std::size_t OnBareValueBytes(std::size_t from);
    std::size_t OnStringBytes(std::size_t from);
    std::uint32_t CurrentNodeIndex();
    void OpenNode(State state);
    void Pop();
    void OnArrayComma();
    void CloseObject();
    void CloseArray();
    void StoreMissingValue();
    std::uint32_t CountElement(std::int64_t depth);

    void BeginToken(std::size_t at);
    void DropTokenByte(std::size_t at);
    // The token that ends before `end`; inInput tells whether it is one run of bytes_.
    std::string_view TakeToken(std::size_t end, bool& inInput);
    void StoreToken(std::int32_t type, std::string_view token, bool inInput);

    std::string ValueText(std::size_t index) const;
    // Position of the node path names, 0 when none.
    std::uint32_t FindPath(std::string_view path) const;
    std::uint32_t ComponentName(std::string_view component, std::int64_t& element) const;

    // Nodes: what path queries look at, and the values.
    std::vector<JsonNodeKey> keys_;
    std::vector<NodeValue> values_;
    JsonNameTable names_;
    std::string bytes_;  // every byte fed since the last Clear
    std::string rewritten_;  // values that are no run of bytes_

    std::vector<std::uint32_t> nodeStack_;  // positions of the open nodes
    std::vector<std::uint8_t> states_;
    std::size_t lastCommaNodeCount_ = 0;
    std::vector<std::int32_t> arrayCounters_;  // by depth, from 1
    std::vector<std::int32_t> objectCounters_;  // by depth, from 1
    std::int64_t depth_ = 0;
    bool escapePending_ = false;
    bool abandoned_ = false;  // the node index stack was found inconsistent; the feed stops
    bool refused_ = false;  // a limit was passed: the document is dropped until Clear
    int maxDepth_ = kDefaultMaxDepth;
    std::size_t maxNodes_ = kDefaultMaxNodes;

    // The token: spill_ (bytes before the last dropped byte) + bytes_[tokenRun_, end).
    std::size_t tokenRun_ = 0;
    std::string spill_;

    mutable JsonPathIndex index_;
};

}  // namespace pricorne
