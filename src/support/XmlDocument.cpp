/*
 * Reads a byte text into a flat list of element nodes and answers path queries over it. LoadBytes
 * works on a copy of the bytes: SplitDeclaration drops CR LF pairs and tabs and cuts off the
 * declaration, then ParseBytes splits the rest at every "<" into pieces. Each piece is either an
 * end tag, which only lowers the depth, or an element, whose parent is the element still open one
 * level up. Nodes name their children by 1-based index into nodes_, so ResolvePath walks from the
 * root step by step, and every path query goes through NodeAt. ToText and WriteNode write node 1
 * and its subtree back with an explicit stack and no escaping.
 */
#include "support/XmlDocument.h"

#include "support/FileBytes.h"
#include "support/TextHelpers.h"

#include <algorithm>
#include <limits>
#include <new>

// The reader works on bytes: "<", ">", "/", blanks and quotes are found byte by
// byte, so a document reads the same whether its texts are GBK or UTF-8.

namespace pricorne {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// ToText uses this when a caller names an encoding or no declaration was kept; it always says
// version 1.0 and standalone yes.
std::string HeaderFor(std::string_view encoding)
{
    std::string header = "<?xml version=\"1.0\" encoding=\"";
    header += encoding;
    header += "\" standalone=\"yes\"?>";
    return header;
}

// Appends depth copies of the unit, so a depth of 0 or below adds nothing.
void AppendIndent(std::string& output, std::string_view indentUnit, int depth)
{
    if (indentUnit.empty())
        return;
    for (int i = 0; i < depth; ++i)
        output += indentUnit;
}

}  // namespace

// Clear also drops the stored declaration, so ToText then falls back to the gb18030 header unless
// an encoding is given. The single node gets index 1 and parent 0, which makes it the node every
// path starts from.
void XmlDocument::CreateDocument(std::string_view rootName)
{
    Clear();
    XmlNode root;
    root.index = 1;
    root.name = rootName;
    nodes_.push_back(std::move(root));
}

// Only later loads are checked, and nodes already held stay. ParseBytes clamps a negative depth to
// 0, which makes every element too deep; a node limit of 0 lets no element through.
void XmlDocument::SetLimits(int maxDepth, std::size_t maxNodes)
{
    maxDepth_ = maxDepth;
    maxNodes_ = maxNodes;
}

bool XmlDocument::LoadBytes(std::string_view bytes)
{
    Clear();
    try {
        // SplitDeclaration edits its argument in place, so it gets a copy. Allocating this copy or
        // the node list is what can throw bad_alloc.
        std::string copy(bytes);
        SplitDeclaration(copy);
        if (ParseBytes(copy))
            return true;
    } catch (const std::bad_alloc&) {
        // A document memory cannot hold is no document.
    }
    Clear();  // an empty document keeps no declaration
    // Gives back the capacity a partly built node list may still hold after clear().
    nodes_.shrink_to_fit();
    return false;
}

bool XmlDocument::SaveToFile(const std::string& fileName, std::optional<std::string_view> encoding,
    std::optional<std::string_view> lineBreak, std::optional<std::string_view> indentUnit) const
{
    if (nodes_.empty())
        return false;
    return ReplaceFileBytes(fileName, ToText(encoding, lineBreak, indentUnit));
}

void XmlDocument::SplitDeclaration(std::string& bytes)
{
    // CR LF pairs (found in the bytes as given) and tabs go in one pass, in
    // place; a lone CR or LF stays.
    std::size_t kept = 0;
    // Example: "<a>\r\n\t<b/>" becomes "<a><b/>".
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\t')
            continue;
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            ++i;
            continue;
        }
        // kept never runs ahead of i, so each byte is read before its slot can be overwritten.
        bytes[kept++] = bytes[i];
    }
    bytes.resize(kept);

    const std::size_t open = bytes.find("<?");
    if (open == npos)
        return;
    // A "<?" that is never closed is no declaration; the bytes stay as they are.
    const std::size_t close = bytes.find("?>", open);
    if (close == npos)
        return;
    // close + 2 - open counts through the closing "?>", so the kept declaration includes both its
    // marks.
    declaration_ = bytes.substr(open, close + 2 - open);
    const std::size_t next = bytes.find('<', close + 1);
    // This also drops any bytes before the declaration. With no "<" after it, the whole text goes
    // and ParseBytes then finds no element.
    bytes.erase(0, next == npos ? bytes.size() : next);
}

bool XmlDocument::ParseBytes(std::string_view bytes)
{
    nodes_.clear();
    // Node indices are 32-bit, and every node takes at least one byte.
    if (bytes.size() >= static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return false;

    // lastAtLevel[k] is the last node placed at level k; level 0 holds 0, the
    // parent of a top-level node. An end tag with no open element closes
    // nothing: surplus end tags are ignored, and an element after them
    // becomes another top-level node.
    std::vector<int> lastAtLevel{0};
    // Grows the table with zeros the first time a level is reached, then makes index the newest
    // node at that level. While depth is d, lastAtLevel[d] is the element still open at level d,
    // so it becomes the parent of what comes next.
    auto place = [&lastAtLevel](std::size_t level, int index) {
        if (lastAtLevel.size() <= level)
            lastAtLevel.resize(level + 1, 0);
        lastAtLevel[level] = index;
    };
    std::size_t depth = 0;

    // Each piece runs from after a "<" up to the next "<"; whatever stands
    // before the first "<" is no piece.
    for (std::size_t at = bytes.find('<'); at != npos;) {
        const std::size_t next = bytes.find('<', at + 1);
        // Example: "<a>x</a>" gives the pieces "a>x" and "/a>". The last piece runs to the end of
        // the bytes.
        const std::string_view piece = bytes.substr(at + 1, next == npos ? npos : next - at - 1);
        at = next;

        const std::size_t slash = piece.find('/');
        // An end tag's name is not compared with the element it closes, and any bytes after it up
        // to the next "<" go with the piece.
        if (slash == 0) {
            if (depth > 0)
                --depth;
            continue;
        }
        const std::size_t close = piece.rfind('>');
        const std::size_t blank = piece.find(' ');
        // The first "/" stands right before the last ">" (with no "/" at all,
        // a piece that starts with ">" counts too).
        const bool emptyElement = close != npos && (slash == npos ? close == 0 : slash + 1 == close);

        XmlNode node;
        node.index = static_cast<int>(nodes_.size()) + 1;
        // ParseAttributes takes 1-based bounds, so blank + 2 is the byte after the space and close
        // is the byte just before ">".
        if (blank != npos && close != npos && blank < close) {
            node.name = piece.substr(0, blank);
            ParseAttributes(piece, static_cast<int>(blank) + 2, static_cast<int>(close), node.attributes);
        } else {
            // A piece with no ">" gets an empty name and keeps all its bytes as text.
            std::string_view name = piece.substr(0, close == npos ? 0 : close);
            if (emptyElement && name.ends_with('/'))
                name.remove_suffix(1);
            node.name = name;
        }
        node.text = close == npos ? piece : piece.substr(close + 1);

        // The check comes before the node is placed, so with a limit of 3 nodes the fourth element
        // fails the whole load. An empty element is checked at depth + 1, which is the level it
        // takes.
        if (nodes_.size() >= maxNodes_ || depth + 1 > static_cast<std::size_t>(std::max(maxDepth_, 0))) {
            nodes_.clear();
            return false;
        }
        // An empty element hangs under the open element without opening a level. An open one
        // raises depth and stays the parent of what follows until an end tag lowers depth again.
        if (emptyElement) {
            node.parent = lastAtLevel[depth];
            place(depth + 1, node.index);
        } else {
            ++depth;
            node.parent = lastAtLevel[depth - 1];
            place(depth, node.index);
        }
        // A parent always stands earlier in nodes_, so parent - 1 already indexes a stored node.
        // Top-level nodes are in no child list.
        if (node.parent > 0)
            nodes_[static_cast<std::size_t>(node.parent - 1)].children.push_back(node.index);
        nodes_.push_back(std::move(node));
    }
    // Bytes with no "<", or with only end tags, yield no node, and the load fails.
    return !nodes_.empty();
}

int XmlDocument::ParseAttributes(std::string_view piece, int first, int last, std::vector<XmlAttribute>& attributes)
{
    attributes.clear();
    // first is raised to 1 and last is lowered to the piece length; an empty or reversed range
    // yields no attributes.
    const long long from = std::max(first, 1);
    const long long to = std::min<long long>(last, static_cast<long long>(piece.size()));
    if (from > to)
        return 0;
    const std::string_view text =
        piece.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from + 1));
    std::size_t position = 0;
    // Pairs are read left to right. A name is what lies between the end of the previous value and
    // the next =", with leading blanks cut but trailing ones kept, so x ="1" gives the name "x ".
    // A value runs to the next double quote, and an =" with no closing quote ends the scan.
    // Example: x="1" y="2" gives x=1 and y=2.
    for (;;) {
        const std::size_t equals = text.find("=\"", position);
        if (equals == npos)
            break;
        const std::size_t closingQuote = text.find('"', equals + 2);
        if (closingQuote == npos)
            break;
        std::string_view name = text.substr(position, equals - position);
        while (!name.empty() && IsBlank(name.front()))
            name.remove_prefix(1);
        attributes.push_back({std::string(name), std::string(text.substr(equals + 2, closingQuote - equals - 2))});
        position = closingQuote + 1;
    }
    return static_cast<int>(attributes.size());
}

// An index outside 1..NodeCount leaves the list empty and returns 0. Each child is copied whole,
// and its own children stay as indices.
int XmlDocument::CollectChildNodes(int index, std::vector<XmlNode>& nodes) const
{
    nodes.clear();
    if (!IsNodeIndex(index))
        return 0;
    for (int child : Node(index).children)
        nodes.push_back(Node(child));
    return static_cast<int>(nodes.size());
}

void XmlDocument::Clear()
{
    nodes_.clear();
    declaration_.clear();
}

// The walk starts at 0, above the root, and the first failing step ends it with that step's code.
// Example: "r/@2/id" on a root named r goes from 0 to node 1, then to its second child, then to
// that child's first child named id.
int XmlDocument::ResolvePath(std::string_view path) const
{
    std::vector<std::string> steps = SplitText(path, "/");
    if (steps.back().empty())
        steps.pop_back();  // a "/" at the very end adds no step; "" has none
    int current = 0;
    for (const std::string& step : steps) {
        current = ResolveStep(current, step);
        if (current < 1)
            return current;
    }
    return current;
}

int XmlDocument::ResolveStep(int current, std::string_view step) const
{
    // 0 stands above the root and passes here; anything outside 0..NodeCount names no node.
    if (nodes_.empty() || current < 0 || current > NodeCount())
        return kNoNode;
    // Only node 1 can be reached from above, so top-level nodes after it (left by surplus end
    // tags) are reachable only by index through GetNode.
    if (current == 0)
        return step == "@1" || step == "#1" || step == Node(1).name ? 1 : kNoNode;

    const XmlNode& node = Node(current);
    if (node.children.empty())
        return kNoChildren;
    if (step.starts_with('@')) {
        const int n = ReadInt32(step.substr(1));
        if (n < 1)
            return kPositionTooSmall;
        if (n > node.ChildCount())
            return kPositionTooLarge;
        // Example: with children {2, 5, 9}, "@2" gives node 5.
        return node.children[static_cast<std::size_t>(n - 1)];
    }
    if (step.starts_with('#')) {
        // A number that names no node names no child either.
        const int n = ReadInt32(step.substr(1));
        // n is a document-wide index, accepted only when that node hangs directly under current;
        // with children {2, 5, 9}, "#5" gives 5 and "#3" gives kNotAChild.
        return IsNodeIndex(n) && Node(n).parent == current ? n : kNotAChild;
    }
    // With several children of that name, the first in document order wins.
    for (int child : node.children)
        if (Node(child).name == step)
            return child;
    return kNameNotFound;
}

bool XmlDocument::GetRootName(std::string& name) const
{
    if (nodes_.empty())
        return false;
    name = Node(1).name;
    return true;
}

bool XmlDocument::GetChildCount(std::string_view path, int& count) const
{
    const XmlNode* node = NodeAt(path);
    if (!node)
        return false;
    count = node->ChildCount();
    return true;
}

bool XmlDocument::GetChildNames(std::string_view path, std::vector<std::string>& names) const
{
    const XmlNode* node = NodeAt(path);
    if (!node)
        return false;
    // Names come in child order, and repeated names are all appended.
    for (int child : node->children)
        names.push_back(Node(child).name);
    return true;
}

bool XmlDocument::GetText(std::string_view path, std::string& text) const
{
    const XmlNode* node = NodeAt(path);
    if (!node)
        return false;
    text = node->text;
    return true;
}

bool XmlDocument::GetAttributeNames(std::string_view path, std::vector<std::string>& names) const
{
    const XmlNode* node = NodeAt(path);
    if (!node)
        return false;
    for (const XmlAttribute& attribute : node->attributes)
        names.push_back(attribute.name);
    return true;
}

bool XmlDocument::GetAttribute(std::string_view path, std::string_view selector, std::string& value) const
{
    const XmlNode* node = NodeAt(path);
    if (!node)
        return false;
    // An attribute whose own name starts with "@" can be reached only by position.
    if (selector.starts_with('@')) {
        const int n = ReadInt32(selector.substr(1));
        if (n < 1 || n > node->AttributeCount())
            return false;
        value = node->attributes[static_cast<std::size_t>(n - 1)].value;
        return true;
    }
    const auto found = std::find_if(node->attributes.begin(), node->attributes.end(),
        [selector](const XmlAttribute& a) { return a.name == selector; });
    if (found == node->attributes.end())
        return false;
    value = found->value;
    return true;
}

bool XmlDocument::GetAttributeCount(std::string_view path, int& count) const
{
    const XmlNode* node = NodeAt(path);
    if (!node)
        return false;
    count = node->AttributeCount();
    return true;
}

// A failed path and a node without attributes both give 0 here; GetAttributeCount tells the two
// apart.
int XmlDocument::AttributeCount(std::string_view path) const
{
    const XmlNode* node = NodeAt(path);
    return node ? node->AttributeCount() : 0;
}

bool XmlDocument::GetName(std::string_view path, std::string& name) const
{
    const XmlNode* node = NodeAt(path);
    if (!node)
        return false;
    name = node->name;
    return true;
}

bool XmlDocument::GetNode(int index, XmlNode& node) const
{
    if (!IsNodeIndex(index))
        return false;
    node = Node(index);
    return true;
}

int XmlDocument::NodeCount() const { return static_cast<int>(nodes_.size()); }

std::string XmlDocument::ToText(std::optional<std::string_view> encoding, std::optional<std::string_view> lineBreak,
    std::optional<std::string_view> indentUnit) const
{
    if (nodes_.empty())
        return {};
    std::string output;
    if (encoding)
        output = HeaderFor(*encoding);
    else if (!declaration_.empty())
        output = declaration_;
    else
        output = HeaderFor("gb18030");
    // The header line always ends in CR LF, whatever lineBreak is given.
    output += "\r\n";
    int depth = 0;
    // Only node 1 and its subtree are written, so top-level nodes after it are left out. depth
    // starts at 0, so the root is not indented.
    WriteNode(1, output, lineBreak.value_or("\r\n"), indentUnit.value_or("\t"), depth);
    return output;
}

// Example with the defaults: root a holding an empty b and a c with text x gives "<a>", "\t<b/>",
// "\t<c>x</c>" and "</a>" joined by CR LF, with no break after "</a>".
void XmlDocument::WriteNode(
    int index, std::string& output, std::string_view lineBreak, std::string_view indentUnit, int& depth) const
{
    if (!IsNodeIndex(index))
        return;

    // Writes a node's start tag. A node without children is written whole and
    // false comes back; otherwise the node is left open one level deeper.
    auto open = [&](const XmlNode& node) {
        AppendIndent(output, indentUnit, depth);
        output += '<';
        output += node.name;
        for (const XmlAttribute& attribute : node.attributes) {
            output += ' ';
            output += attribute.name;
            output += "=\"";
            output += attribute.value;
            output += '"';
        }
        if (node.children.empty() && node.text.empty()) {
            output += "/>";
            return false;
        }
        output += '>';
        // A node with children writes none of its own text; only a leaf's bytes go between its
        // tags.
        if (node.children.empty()) {
            output += node.text;
            output += "</";
            output += node.name;
            output += '>';
            return false;
        }
        // Raised here for the children and lowered again when this element's end tag is written.
        ++depth;
        output += lineBreak;
        return true;
    };

    // Open elements are kept on an explicit stack rather than in recursive
    // calls, so a deeply nested document cannot exhaust the call stack.
    struct OpenElement {
        const XmlNode* node;
        std::size_t nextChild;
    };
    std::vector<OpenElement> openElements;
    // Pointers into nodes_ hold for the whole walk, since this const method never changes the
    // list.
    if (open(Node(index)))
        openElements.push_back({&Node(index), 0});
    while (!openElements.empty()) {
        OpenElement& top = openElements.back();
        if (top.nextChild < top.node->children.size()) {
            // top is a reference into openElements, so it is used only before push_back, which may
            // move the vector's elements.
            const XmlNode& child = Node(top.node->children[top.nextChild++]);
            if (open(child))
                openElements.push_back({&child, 0});
            else
                output += lineBreak;
            continue;
        }
        // Every child is written, so the element closes at the depth it was opened at.
        --depth;
        AppendIndent(output, indentUnit, depth);
        output += "</";
        output += top.node->name;
        output += '>';
        openElements.pop_back();
        if (!openElements.empty())
            output += lineBreak;  // the break after a child
    }
}

bool XmlDocument::IsNodeIndex(int index) const { return index >= 1 && index <= NodeCount(); }

const XmlNode* XmlDocument::NodeAt(std::string_view path) const
{
    const int index = ResolvePath(path);
    // Every code below 1 becomes null, so a path query fails in the same way whichever step
    // failed.
    return index >= 1 ? &Node(index) : nullptr;
}

}  // namespace pricorne
