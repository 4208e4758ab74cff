#pragma once
// The program's small XML reader and writer. It reads the store's rating
// answers: start, end and empty-element tags, double-quoted attributes,
// element text and one leading declaration. Comments, CDATA, document types
// and references are not recognised; texts and values stay as the bytes stand.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pricorne {

// One name="value" pair of a tag.
struct XmlAttribute {
    std::string name;
    std::string value;

    bool operator==(const XmlAttribute&) const = default;
};

// One element of a document. Nodes are numbered from 1 in document order;
// parent 0 marks a top-level node.
struct XmlNode {
    int index = 0;
    std::string name;
    std::string text;  // the bytes after the start tag up to the next "<"
    std::vector<XmlAttribute> attributes;
    int parent = 0;
    std::vector<int> children;  // indices, in document order

    int AttributeCount() const { return static_cast<int>(attributes.size()); }
    int ChildCount() const { return static_cast<int>(children.size()); }
};

// A flat, document-ordered list of element nodes that answers queries
// addressed by slash-separated paths and writes itself back as indented text.
//
// A path is split at every "/" into steps (a "/" at the very end adds no
// step). The first step names the root: "@1", "#1" or the root's own name.
// Each further step names a child of the node reached so far: "@n" the n-th
// child, "#n" node n of the document when it is a child, or an element name
// (the first child of that name). Example: "offerRatingResults/@2/offerId".
//
// Queries that take a path fail when the path names no node; a failed query
// leaves its output argument unchanged.
//
// A text whose elements nest deeper, or that holds more elements, than the
// limits (or one that memory cannot hold) loads as an empty document, as a
// text without any element does.
class XmlDocument {
public:
    // No real answer comes near these. A rating answer nests four levels
    // deep and names at most 300 offers of some ten elements each.
    static constexpr int kDefaultMaxDepth = 256;
    static constexpr std::size_t kDefaultMaxNodes = 50'000;

    // Codes of ResolveStep when a step names no node.
    static constexpr int kNoNode = 0;  // a first step that is not the root,
                                       // an empty document, or no such current node
    static constexpr int kNoChildren = -1;  // the current node is a leaf
    static constexpr int kPositionTooSmall = -2;  // "@n" with n below 1
    static constexpr int kPositionTooLarge = -3;  // "@n" with n above the child count
    static constexpr int kNotAChild = -4;  // "#n" names no child of the current node
    static constexpr int kNameNotFound = -5;  // no child has that name

    XmlDocument() = default;

    // The limits of the documents loaded from now on: the deepest nesting
    // (a top-level element is at depth 1) and the most elements.
    void SetLimits(int maxDepth, std::size_t maxNodes);

    // Replaces the contents with a single root element named rootName.
    void CreateDocument(std::string_view rootName);

    // Replaces the contents with the document read from bytes. False, and an
    // empty document, when the bytes hold no element.
    bool LoadBytes(std::string_view bytes);

    // Writes ToText() to fileName, replacing the file atomically. False for an
    // empty document or when the file cannot be written.
    bool SaveToFile(const std::string& fileName, std::optional<std::string_view> encoding = std::nullopt,
        std::optional<std::string_view> lineBreak = std::nullopt,
        std::optional<std::string_view> indentUnit = std::nullopt) const;

    // Load step 1: removes CR LF pairs and tabs, keeps the declaration
    // ("<?" through "?>") and drops everything before the first "<" after it.
    void SplitDeclaration(std::string& bytes);

    // Load step 2: replaces the nodes with those read from bytes; true when
    // at least one node results and the limits hold (no node results when
    // they do not). The declaration is left as it is.
    bool ParseBytes(std::string_view bytes);

    // Reads the name="value" pairs in bytes first..last (1-based, inclusive)
    // of a tag piece into attributes, replacing its contents; returns their
    // number.
    static int ParseAttributes(std::string_view piece, int first, int last, std::vector<XmlAttribute>& attributes);

    // Copies of the children of node index, in document order, into nodes
    // (emptied first); returns their number.
    int CollectChildNodes(int index, std::vector<XmlNode>& nodes) const;

    // Removes every node and the declaration.
    void Clear();

    // The index of the node a path names, or a value below 1 (the code of
    // the failing step; 0 for a path without steps).
    int ResolvePath(std::string_view path) const;

    // One step of a path below node current (0: above the root); the index
    // of the node it names or one of the codes above.
    int ResolveStep(int current, std::string_view step) const;

    bool GetRootName(std::string& name) const;
    bool GetChildCount(std::string_view path, int& count) const;
    // Appends the names to the list, which is not emptied first.
    bool GetChildNames(std::string_view path, std::vector<std::string>& names) const;
    bool GetText(std::string_view path, std::string& text) const;
    // Appends the names to the list, which is not emptied first.
    bool GetAttributeNames(std::string_view path, std::vector<std::string>& names) const;
    // selector "@n": the n-th attribute; any other selector: the first
    // attribute of that exact name.
    bool GetAttribute(std::string_view path, std::string_view selector, std::string& value) const;
    bool GetAttributeCount(std::string_view path, int& count) const;
    // 0 when the path names no node.
    int AttributeCount(std::string_view path) const;
    bool GetName(std::string_view path, std::string& name) const;
    // A copy of node index (1 to NodeCount()).
    bool GetNode(int index, XmlNode& node) const;
    int NodeCount() const;

    // The document as text: a header line and CR LF, then the root indented
    // by depth. Defaults: the stored declaration as header (or a gb18030
    // header), CR LF line breaks, one tab per level. Empty text for an empty
    // document. Nothing is escaped or converted; encoding only labels the
    // header.
    std::string ToText(std::optional<std::string_view> encoding = std::nullopt,
        std::optional<std::string_view> lineBreak = std::nullopt,
        std::optional<std::string_view> indentUnit = std::nullopt) const;

    // Appends node index and everything under it to output, indented by
    // depth units; depth is back at its starting value afterwards.
    void WriteNode(
        int index, std::string& output, std::string_view lineBreak, std::string_view indentUnit, int& depth) const;

private:
    bool IsNodeIndex(int index) const;
    const XmlNode& Node(int index) const { return nodes_[static_cast<std::size_t>(index - 1)]; }
    const XmlNode* NodeAt(std::string_view path) const;

    std::vector<XmlNode> nodes_;
    std::string declaration_;
    int maxDepth_ = kDefaultMaxDepth;
    std::size_t maxNodes_ = kDefaultMaxNodes;
};

}  // namespace pricorne
