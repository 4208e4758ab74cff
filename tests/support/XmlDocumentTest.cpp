/*
 * Exercises XmlDocument through its public calls: loading bytes into a flat list of numbered
 * nodes, resolving slash-separated paths whose steps are names, "@n" positions or "#n" node
 * numbers, reading text, names and attributes, writing indented text and saving to files. Most
 * tests load a fixed text through Loaded and compare answers with tables of cases. Outline turns a
 * whole document into one string, so a reloaded or rewritten document can be compared node by
 * node. Failed queries are expected to leave their output arguments untouched, and name lists to
 * be appended to. The file tests use a fixture that gives each test its own empty temporary
 * folder.
 */
#include "support/XmlDocument.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace pricorne {
namespace {

namespace fs = std::filesystem;

// ToText writes this back unchanged when a loaded text carries it, as the cases below expect.
const std::string kUtf8Declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
// ToText writes this header when the document has no declaration of its own, for example after
// CreateDocument or after loading a text without one.
const std::string kGb18030Header = "<?xml version=\"1.0\" encoding=\"gb18030\" standalone=\"yes\"?>";

// Nodes: 1 r, 2 i, 3 v "5", 4 i, 5 v "7".
const std::string kTwoItems = kUtf8Declaration + "\r\n<r><i><v>5</v></i><i><v>7</v></i></r>";

// Records a non-fatal failure if LoadBytes reports false, with the bytes in the message, but still
// returns the possibly empty document so the caller's own checks show what went wrong.
XmlDocument Loaded(const std::string& bytes)
{
    XmlDocument document;
    EXPECT_TRUE(document.LoadBytes(bytes)) << bytes;
    return document;
}

// The structure of a document as text, one node per line: index, parent,
// name, text and attributes. Used to compare two documents.
std::string Outline(const XmlDocument& document)
{
    std::string outline;
    // Relies on nodes being numbered 1 to NodeCount; a gap fails the expectation on GetNode. The
    // walk also visits top-level elements that no path reaches.
    for (int i = 1; i <= document.NodeCount(); ++i) {
        XmlNode node;
        EXPECT_TRUE(document.GetNode(i, node));
        // Each line reads index^parent name [text], with parent 0 for a top-level node; the v
        // holding 7 in kTwoItems gives "5^4 v [7]".
        outline +=
            std::to_string(node.index) + "^" + std::to_string(node.parent) + " " + node.name + " [" + node.text + "]";
        for (const XmlAttribute& attribute : node.attributes)
            outline += " " + attribute.name + "=" + attribute.value;
        outline += "\n";
    }
    return outline;
}

std::string ReadWholeFile(const fs::path& path)
{
    // Binary mode keeps "\r\n" pairs as written, so saved bytes compare exactly with ToText. A
    // file that does not open yields an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(XmlDocument, PathsOnTwoItemDocument)
{
    const XmlDocument document = Loaded(kTwoItems);
    // Node numbers follow the order of start tags in the text: the root r, then each i followed by
    // its v.
    ASSERT_EQ(document.NodeCount(), 5);

    // A first step picks the root by name, by position 1 or by number 1. Later steps match a child
    // name, count children by position with "@n", or name a node by number with "#n", which must
    // be a child of the current node. Trace of "r/@2/v": the root is 1, its second child is node
    // 4, and the v under node 4 is 5.
    const std::pair<const char*, int> cases[] = {
        {"r", 1},
        {"@1", 1},
        {"#1", 1},
        {"x", XmlDocument::kNoNode},
        {"R", XmlDocument::kNoNode},  // names compare case-sensitively
        {"r/", 1},  // a final "/" adds no step
        {"", XmlDocument::kNoNode},  // no steps at all
        {"/r", XmlDocument::kNoNode},  // a leading "/" is an empty first step
        {"r//i", XmlDocument::kNameNotFound},  // a doubled "/" is an empty step
        {"r/i", 2},  // the first child of that name
        {"r/@2/v", 5},
        {"@1/@1/v", 3},
        {"r/@3/v", XmlDocument::kPositionTooLarge},
        {"r/@0", XmlDocument::kPositionTooSmall},
        {"r/@", XmlDocument::kPositionTooSmall},
        {"r/@-1", XmlDocument::kPositionTooSmall},
        {"r/#2", 2},
        {"r/#4", 4},
        {"r/#3", XmlDocument::kNotAChild},  // a grandchild
        {"r/#1", XmlDocument::kNotAChild},  // the root is nobody's child
        {"r/#0", XmlDocument::kNotAChild},  // numbers that name no node
        {"r/#6", XmlDocument::kNotAChild},
        {"r/#99999999999", XmlDocument::kNotAChild},
        {"#1/#4/@1", 5},
        {"r/i/v/x", XmlDocument::kNoChildren},  // v is a leaf
        {"r/i/w", XmlDocument::kNameNotFound},
        {"r/@2/v/", 5},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(document.ResolvePath(path), expected) << path;
}

TEST(XmlDocument, QueriesSucceedOrLeaveTheirOutputAlone)
{
    const XmlDocument document = Loaded(kTwoItems);

    // nullopt marks a query expected to fail, with text then expected to stay "unchanged". The
    // root r holds only elements, so its own text is the empty string.
    const std::pair<const char*, std::optional<std::string>> texts[] = {
        {"r/@2/v", "7"},
        {"@1/@1/v", "5"},
        {"r", ""},
        {"r/@3/v", std::nullopt},
        {"x/@1/v", std::nullopt},
        {"r/#3", std::nullopt},
    };
    for (const auto& [path, expected] : texts) {
        std::string text = "unchanged";
        EXPECT_EQ(document.GetText(path, text), expected.has_value()) << path;
        EXPECT_EQ(text, expected.value_or("unchanged")) << path;
    }

    // Starting from -7 shows that GetChildCount writes its answer on success, even 0 for the leaf
    // v, and leaves it alone on failure.
    int count = -7;
    EXPECT_TRUE(document.GetChildCount("r", count));
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(document.GetChildCount("r/i/v", count));
    EXPECT_EQ(count, 0);
    count = -7;
    EXPECT_FALSE(document.GetChildCount("r/x", count));
    EXPECT_EQ(count, -7);

    std::string name = "unchanged";
    EXPECT_TRUE(document.GetRootName(name));
    EXPECT_EQ(name, "r");
    EXPECT_TRUE(document.GetName("#1/#4", name));
    EXPECT_EQ(name, "i");
    name = "unchanged";
    // Node 5 is a grandchild of r, not a child, so this "#5" step fails just as "r/#3" did in the
    // path table.
    EXPECT_FALSE(document.GetName("r/#5", name));
    EXPECT_EQ(name, "unchanged");

    // Name lists are appended to, not replaced.
    std::vector<std::string> names{"kept"};
    EXPECT_TRUE(document.GetChildNames("r", names));
    EXPECT_EQ(names, (std::vector<std::string>{"kept", "i", "i"}));
    // "@9" is past r's two children, so nothing is appended and the list stays at three entries.
    EXPECT_FALSE(document.GetChildNames("r/@9", names));
    EXPECT_EQ(names.size(), 3u);

    XmlNode node;
    node.name = "unchanged";
    // 0, -1 and 6 lie outside 1..5, so GetNode must refuse each of them without touching the node.
    for (int index : {0, -1, 6})
        EXPECT_FALSE(document.GetNode(index, node)) << index;
    EXPECT_EQ(node.name, "unchanged");
    ASSERT_TRUE(document.GetNode(5, node));
    EXPECT_EQ(node.index, 5);
    EXPECT_EQ(node.parent, 4);
    EXPECT_EQ(node.name, "v");
    EXPECT_EQ(node.text, "7");
    EXPECT_EQ(node.ChildCount(), 0);
    ASSERT_TRUE(document.GetNode(1, node));
    // children holds child node numbers in document order. Node 3 lies between the root's two i
    // elements because it sits under node 2.
    EXPECT_EQ(node.children, (std::vector<int>{2, 4}));
}

TEST(XmlDocument, AttributesBySelector)
{
    // The run of blanks between x and y must be skipped. z has an empty value, which still counts
    // as an attribute.
    const XmlDocument document = Loaded("<a x=\"1\"   y=\"2\" z=\"\">t</a>");
    // A selector is either a name, matched exactly and case-sensitively, or "@n" for the n-th
    // attribute in written order counting from 1. " y" fails, so a selector is not trimmed.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"x", "1"},
        {"y", "2"},
        {"z", ""},
        {"@1", "1"},
        {"@2", "2"},
        {"@3", ""},
        {"@0", std::nullopt},
        {"@4", std::nullopt},
        {"@", std::nullopt},
        {" y", std::nullopt},
        {"Y", std::nullopt},
        {"w", std::nullopt},
    };
    for (const auto& [selector, expected] : cases) {
        std::string value = "unchanged";
        EXPECT_EQ(document.GetAttribute("a", selector, value), expected.has_value()) << selector;
        EXPECT_EQ(value, expected.value_or("unchanged")) << selector;
    }
    std::vector<std::string> names;
    EXPECT_TRUE(document.GetAttributeNames("a", names));
    EXPECT_EQ(names, (std::vector<std::string>{"x", "y", "z"}));

    int count = -1;
    EXPECT_TRUE(document.GetAttributeCount("@1", count));
    EXPECT_EQ(count, 3);
    // AttributeCount returns 0 both for a missing node and for a node without attributes;
    // GetAttributeCount tells the two apart through its bool.
    EXPECT_EQ(document.AttributeCount("a"), 3);
    EXPECT_EQ(document.AttributeCount("b"), 0);
    count = -1;
    EXPECT_FALSE(document.GetAttributeCount("b", count));
    EXPECT_EQ(count, -1);
    std::string text;
    EXPECT_TRUE(document.GetText("a", text));
    EXPECT_EQ(text, "t");
}

// Each case gives how the first element's tag splits into name, text and attribute count, and
// whether it stayed open as a start tag or closed itself.
struct PieceCase {
    const char* tag;  // one element, followed by <c/> in the document
    const char* name;
    const char* text;
    int attributes;
    bool holdsNextElement;  // a start tag holds the <c/> that follows it
};

TEST(XmlDocument, TagPieces)
{
    // For "<b>1>2" the name runs to the last ">", so it is "b>1" and the text is "2". A piece with
    // no ">" at all becomes the text of a nameless node. Entities such as "&amp;" are kept as
    // written.
    const PieceCase cases[] = {
        {"<b>", "b", "", 0, true}, {"<b>text", "b", "text", 0, true}, {"<b/>", "b", "", 0, false},
        {"<b />", "b", "", 0, false}, {"<b/>tail", "b", "tail", 0, false},  // text after an empty element is its own
        {"<b x=\"1\"/>", "b", "", 1, false}, {"<b x=\"1/2\"/>", "b", "", 1, true},  // the first "/" is inside the value
        {"<b x=\"1\" y=\"2\">", "b", "", 2, true}, {"<b a>", "b", "", 0, true},  // no name="value" after the blank
        {"<b>1>2", "b>1", "2", 0, true},  // the last ">" ends the tag
        {"<bc", "", "bc", 0, true},  // no ">" at all: all text
        {"<>", "", "", 0, false},  // no "/" and ">" first: empty
        {"<b>Tom &amp; Jerry", "b", "Tom &amp; Jerry", 0, true},
        {"<b>\xE4\xB8\xAD", "b", "\xE4\xB8\xAD", 0, true},  // UTF-8 text is read byte by byte
    };
    for (const PieceCase& c : cases) {
        // Appending "<c/>" gives every case a second node. Its parent shows whether the first
        // element stayed open: 1 if it did, 0 if it closed itself.
        const std::string bytes = std::string(c.tag) + "<c/>";
        const XmlDocument document = Loaded(bytes);
        XmlNode node;
        ASSERT_TRUE(document.GetNode(1, node)) << bytes;
        EXPECT_EQ(node.name, c.name) << bytes;
        EXPECT_EQ(node.text, c.text) << bytes;
        EXPECT_EQ(node.AttributeCount(), c.attributes) << bytes;
        EXPECT_EQ(node.ChildCount(), c.holdsNextElement ? 1 : 0) << bytes;
        ASSERT_TRUE(document.GetNode(2, node)) << bytes;
        EXPECT_EQ(node.parent, c.holdsNextElement ? 1 : 0) << bytes;
    }
}

TEST(XmlDocument, ReadsAttributePairs)
{
    using Pairs = std::vector<XmlAttribute>;
    // first and last are 1-based inclusive byte positions in piece. A last past the end, such as
    // 100, still reads to the end; last below first or below 1 reads nothing. In "b x=\"1\"
    // y=\"2\">", bytes 3..8 hold x="1" and a blank, so only x is read.
    struct Case {
        std::string piece;
        int first;
        int last;
        Pairs expected;
    };
    const Case cases[] = {
        {"x=\"1\" y=\"2\"", 1, 11, {{"x", "1"}, {"y", "2"}}},
        {"  x=\"1\"\ny=\"2\"", 1, 100, {{"x", "1"}, {"y", "2"}}},  // blanks before a name go
        {"x=\"a b/c\"/", 1, 10, {{"x", "a b/c"}}},
        {"x=\"\"", 1, 4, {{"x", ""}}},
        {"=\"v\"", 1, 4, {{"", "v"}}},
        {"x = \"1\"", 1, 7, {}},  // blanks around "="
        {"x='1'", 1, 5, {}},  // single quotes
        {"x=\"1\" y=\"2", 1, 10, {{"x", "1"}}},  // an unclosed value is dropped
        {"b x=\"1\" y=\"2\">", 3, 8, {{"x", "1"}}},  // only bytes 3..8 count
        {"x=\"1\"", 0, -5, {}},
        {"x=\"1\"", 4, 2, {}},
    };
    for (const Case& c : cases) {
        // The stale pair is absent from every expected list, so ParseAttributes replaces the list
        // rather than appending to it. Its return value is the number of pairs read.
        Pairs pairs{{"old", "pair"}};
        EXPECT_EQ(XmlDocument::ParseAttributes(c.piece, c.first, c.last, pairs), static_cast<int>(c.expected.size()))
            << c.piece;
        EXPECT_EQ(pairs, c.expected) << c.piece;
    }
}

TEST(XmlDocument, SplitsTheDeclarationOff)
{
    // SplitDeclaration removes the declaration and the bytes around it up to the first element,
    // drops CR-LF pairs and tabs, and keeps the declaration for ToText.
    struct Case {
        std::string in;
        std::string out;
        std::string declaration;  // as ToText writes it back; "" for none
    };
    // "\r\t\n" holds no CR-LF pair while the tab is still there, so removing the tab afterwards
    // leaves "\r\n". An unclosed "<?" leaves the input untouched.
    const Case cases[] = {
        {kTwoItems, "<r><i><v>5</v></i><i><v>7</v></i></r>", kUtf8Declaration},
        {"  <?xml?>\r\n\t<r/>", "<r/>", "<?xml?>"}, {"x<?a?>junk<r/>", "<r/>", "<?a?>"},
        {"<?>", "", "<?>"},  // "?>" may share the "?"
        {"<r>\ta\r\nb\nc\r</r>", "<r>ab\nc\r</r>", ""},  // lone LF and CR stay
        {"\r\t\n", "\r\n", ""},  // pairs are found before tabs go
        {"<?open <r/>", "<?open <r/>", ""},  // never closed: no declaration
    };
    for (const Case& c : cases) {
        XmlDocument document;
        std::string bytes = c.in;
        document.SplitDeclaration(bytes);
        EXPECT_EQ(bytes, c.out) << c.in;

        // CreateDocument comes first so that ToText has a root to write. The split after it sets
        // the header, or leaves the gb18030 default when the input has no declaration.
        document.CreateDocument("root");
        document.SplitDeclaration(bytes = c.in);
        // The header is everything before the first CR-LF, which ToText writes after the
        // declaration even when another line break is chosen.
        const std::string header = document.ToText().substr(0, document.ToText().find("\r\n"));
        EXPECT_EQ(header, c.declaration.empty() ? kGb18030Header : c.declaration) << c.in;
    }
}

TEST(XmlDocument, InputWithoutElementsLoadsEmpty)
{
    // None of these inputs yields an element: plain text, a lone ">", text after a declaration,
    // and end tags only.
    const std::string inputs[] = {"", "Service unavailable", "text > more", kUtf8Declaration + "plain", "</a></b>"};
    for (const std::string& bytes : inputs) {
        XmlDocument document;
        document.CreateDocument("old");
        // Loading fails and also discards the root made by CreateDocument, so a failed load leaves
        // the document empty.
        EXPECT_FALSE(document.LoadBytes(bytes)) << bytes;
        EXPECT_EQ(document.NodeCount(), 0) << bytes;
        EXPECT_EQ(document.ToText(), "") << bytes;
        // A failed load keeps no declaration for a later document.
        document.CreateDocument("new");
        EXPECT_EQ(document.ToText(), kGb18030Header + "\r\n<new/>") << bytes;
    }
}

TEST(XmlDocument, EmptyDocumentAnswersNothing)
{
    const XmlDocument document;
    // Every path fails on an empty document, whichever kind of step it starts with. Results are
    // only checked to be 0 or below.
    for (const char* path : {"@1", "#1", "", "r", "@1/@1", "#1/#2"}) {
        EXPECT_LE(document.ResolvePath(path), 0) << path;
        std::string text = "unchanged";
        EXPECT_FALSE(document.GetText(path, text)) << path;
        EXPECT_EQ(text, "unchanged") << path;
        EXPECT_EQ(document.AttributeCount(path), 0) << path;
    }
    // With no nodes, no current index is valid, so even "#1" names nothing.
    for (int current : {-1, 0, 1, 2})
        EXPECT_EQ(document.ResolveStep(current, "#1"), XmlDocument::kNoNode) << current;
    std::string name = "unchanged";
    EXPECT_FALSE(document.GetRootName(name));
    EXPECT_EQ(name, "unchanged");
    EXPECT_EQ(document.NodeCount(), 0);
    EXPECT_EQ(document.ToText(), "");
}

TEST(XmlDocument, ResolveStepRejectsCurrentIndicesThatNameNoNode)
{
    const XmlDocument document = Loaded(kTwoItems);
    // -1 and indices past the five nodes are refused. From node 2, "@1" is its v, node 3; from
    // node 4, "#5" is its child v.
    for (int current : {-1, 6, 1000})
        EXPECT_EQ(document.ResolveStep(current, "@1"), XmlDocument::kNoNode) << current;
    EXPECT_EQ(document.ResolveStep(2, "@1"), 3);
    EXPECT_EQ(document.ResolveStep(4, "#5"), 5);
}

TEST(XmlDocument, SurplusEndTagsCloseNothing)
{
    struct Case {
        const char* bytes;
        const char* outline;
    };
    // An end tag that matches nothing open is skipped. Elements left open nest under each other in
    // the order their start tags come.
    const Case cases[] = {
        {"</x><r><a>1</a></r>", "1^0 r []\n2^1 a [1]\n"}, {"<r></r></r></r><s/>", "1^0 r []\n2^0 s []\n"},
        {"<r><a></a></a></a></r><b><c/></b>", "1^0 r []\n2^1 a []\n3^0 b []\n4^3 c []\n"},
        {"<r><a>1<b>2</r>x", "1^0 r []\n2^1 a [1]\n3^2 b [2]\n"},  // unclosed elements nest
    };
    for (const Case& c : cases)
        EXPECT_EQ(Outline(Loaded(c.bytes)), c.outline) << c.bytes;

    // A second top-level element is kept but no path reaches it.
    const XmlDocument document = Loaded("<r></r></r><s/>");
    EXPECT_EQ(document.ResolvePath("s"), XmlDocument::kNoNode);
    EXPECT_EQ(document.ResolvePath("#2"), XmlDocument::kNoNode);
}

TEST(XmlDocument, CollectsEveryChild)
{
    // Nodes: 1 r, 2 a, 3 x, 4 b, 5 c, 6 s. Index 0 returns nothing even though r and s have parent
    // 0, and 7 names no node.
    const XmlDocument document = Loaded("<r><a><x/></a><b/><c/></r><s/>");
    const std::pair<int, std::vector<std::string>> cases[] = {
        {1, {"a", "b", "c"}},  // a grandchild in between does not end the list
        {2, {"x"}},
        {3, {}},
        {6, {}},
        {0, {}},
        {7, {}},
    };
    for (const auto& [index, expected] : cases) {
        // The two default entries must be gone afterwards, since every node left must carry the
        // parent index. The vector is replaced, and the return value is its new size.
        std::vector<XmlNode> nodes(2);
        EXPECT_EQ(document.CollectChildNodes(index, nodes), static_cast<int>(expected.size())) << index;
        std::vector<std::string> names;
        for (const XmlNode& node : nodes) {
            EXPECT_EQ(node.parent, index);
            names.push_back(node.name);
        }
        EXPECT_EQ(names, expected) << index;
    }
}

TEST(XmlDocument, WritesIndentedText)
{
    struct Case {
        std::string bytes;
        std::optional<std::string_view> encoding;
        std::optional<std::string_view> lineBreak;
        std::optional<std::string_view> indent;
        std::string expected;
    };
    // Absent options fall back to gb18030, "\r\n" and a tab, while a given empty string is used as
    // it is. A given encoding replaces even a loaded declaration. Text after a child ends up
    // inside that child, "<c />" is written as "<c/>", and a second top-level element is left out.
    const Case cases[] = {
        {"<a><b>1</b></a>", {}, {}, {}, kGb18030Header + "\r\n<a>\r\n\t<b>1</b>\r\n</a>"},
        {kTwoItems, {}, {}, {},
            kUtf8Declaration + "\r\n<r>\r\n\t<i>\r\n\t\t<v>5</v>\r\n\t</i>\r\n\t<i>\r\n\t\t<v>7</v>\r\n\t</i>\r\n</r>"},
        {kTwoItems, "UTF-16", "\n", "  ",
            "<?xml version=\"1.0\" encoding=\"UTF-16\" standalone=\"yes\"?>\r\n"
            "<r>\n  <i>\n    <v>5</v>\n  </i>\n  <i>\n    <v>7</v>\n  </i>\n</r>"},
        {"<a><b/><c /></a>", "", "", "", "<?xml version=\"1.0\" encoding=\"\" standalone=\"yes\"?>\r\n<a><b/><c/></a>"},
        {"<a k=\"v\" n=\"&lt;\">Tom &amp; Jerry</a>", {}, "|", {},
            kGb18030Header + "\r\n<a k=\"v\" n=\"&lt;\">Tom &amp; Jerry</a>"},
        {"<a>head<b/>tail</a>", {}, "|", "-",  // a parent's own text is not written
            kGb18030Header + "\r\n<a>|-<b>tail</b>|</a>"},
        {"<a/><z>second root</z>", {}, {}, {}, kGb18030Header + "\r\n<a/>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Loaded(c.bytes).ToText(c.encoding, c.lineBreak, c.indent), c.expected) << c.bytes;
}

TEST(XmlDocument, WritesOneNodeAtTheGivenDepth)
{
    const XmlDocument document = Loaded(kTwoItems);
    std::string output = "before:";
    int depth = 1;
    // At depth 1 with a two-blank indent, the node starts at two blanks and its child at four.
    // Output is appended with no final line break, and depth comes back as 1.
    document.WriteNode(2, output, "\n", "  ", depth);
    EXPECT_EQ(output, "before:  <i>\n    <v>5</v>\n  </i>");
    EXPECT_EQ(depth, 1);
    for (int index : {0, 6}) {
        // Indices outside 1..5 append nothing.
        document.WriteNode(index, output, "\n", "  ", depth);
        EXPECT_EQ(output, "before:  <i>\n    <v>5</v>\n  </i>") << index;
    }
}

TEST(XmlDocument, WrittenTextLoadsBackToTheSameNodes)
{
    // Loading drops the CR-LF pairs and tabs that the default layout adds, so the written text
    // must reload to the same outline.
    const std::string inputs[] = {kTwoItems, "<a x=\"1\"><b y=\"\"/><c>3</c><d><e/></d></a>"};
    for (const std::string& bytes : inputs) {
        const XmlDocument original = Loaded(bytes);
        EXPECT_EQ(Outline(Loaded(original.ToText())), Outline(original)) << bytes;
    }
}

// Raised limits let a caller read a deep document; reading and writing it
// take no stack.
TEST(XmlDocument, DeepNestingIsReadAndWritten)
{
    // A hundred thousand start tags are never closed. Raising both limits to that count lets the
    // text load, with x as the text of the innermost a.
    const int depth = 100000;
    std::string bytes;
    for (int i = 0; i < depth; ++i)
        bytes += "<a>";
    bytes += "x";
    XmlDocument document;
    document.SetLimits(depth, depth);
    ASSERT_TRUE(document.LoadBytes(bytes));
    EXPECT_EQ(document.NodeCount(), depth);

    std::string expected = kGb18030Header + "\r\n";
    for (int i = 0; i < depth; ++i)
        expected += "<a>";
    expected += "x";
    for (int i = 0; i < depth; ++i)
        expected += "</a>";
    // An empty line break and indent keep the expected string plain. ToText closes every element
    // that was left open.
    EXPECT_EQ(document.ToText(std::nullopt, "", ""), expected);
}

// A text nested deeper or holding more elements than the limits loads as an
// empty document, as a text without any element does; up to the limits it
// reads as always.
TEST(XmlDocument, DocumentsPastTheLimitsLoadEmpty)
{
    const auto nested = [](int levels, const char* tag) {
        std::string text;
        for (int i = 0; i < levels; ++i)
            text += tag;
        return text;
    };
    struct Case {
        const char* name;
        std::string text;
        int maxDepth;
        std::size_t maxNodes;
        // nodes is the expected NodeCount; 0 also means LoadBytes must return false.
        int nodes;  // 0: refused
    };
    // Depth 10 admits ten open elements. An empty element sits one level below its parent, so nine
    // a plus <b/> fits and ten do not. Eleven bare "<" are refused just as eleven open elements
    // are. A node limit of 5 admits r and four i.
    const Case cases[] = {
        {"elements up to the depth", nested(10, "<a>"), 10, 100, 10},
        {"elements past the depth", nested(11, "<a>"), 10, 100, 0},
        {"bare brackets past the depth", std::string(11, '<'), 10, 100, 0},
        {"an empty element at the depth", nested(9, "<a>") + "<b/>", 10, 100, 10},
        {"an empty element past the depth", nested(10, "<a>") + "<b/>", 10, 100, 0},
        {"closed elements do not add up", nested(20, "<a></a>"), 10, 100, 20},
        {"elements up to the node limit", "<r>" + nested(4, "<i/>") + "</r>", 10, 5, 5},
        {"elements past the node limit", "<r>" + nested(5, "<i/>") + "</r>", 10, 5, 0},
        {"default limits: a nesting bomb", std::string(XmlDocument::kDefaultMaxDepth + 1, '<'),
            XmlDocument::kDefaultMaxDepth, XmlDocument::kDefaultMaxNodes, 0},
    };
    for (const Case& c : cases) {
        XmlDocument document;
        document.SetLimits(c.maxDepth, c.maxNodes);
        // The declaration is prepended so that a refused load is seen to drop it too.
        EXPECT_EQ(document.LoadBytes(kUtf8Declaration + c.text), c.nodes > 0) << c.name;
        EXPECT_EQ(document.NodeCount(), c.nodes) << c.name;
        std::string text = "kept";
        EXPECT_EQ(document.GetText("@1", text), c.nodes > 0) << c.name;
        // A refused text keeps no declaration either.
        EXPECT_EQ(document.ToText().empty(), c.nodes == 0) << c.name;
    }
}

TEST(XmlDocument, CreateDocumentStartsOver)
{
    XmlDocument document = Loaded(kTwoItems);
    // The five loaded nodes and the UTF-8 declaration are replaced by one childless root, so
    // ToText falls back to the gb18030 header and a step under the root fails with kNoChildren.
    document.CreateDocument("prices");
    EXPECT_EQ(document.NodeCount(), 1);
    std::string name;
    EXPECT_TRUE(document.GetRootName(name));
    EXPECT_EQ(name, "prices");
    EXPECT_EQ(document.ResolvePath("prices"), 1);
    EXPECT_EQ(document.ResolvePath("prices/@1"), XmlDocument::kNoChildren);
    EXPECT_EQ(document.ToText(), kGb18030Header + "\r\n<prices/>");

    // With no root left, ToText writes nothing, header included.
    document.Clear();
    EXPECT_EQ(document.NodeCount(), 0);
    EXPECT_EQ(document.ToText(), "");
}

TEST(XmlDocument, CopiesAreIndependent)
{
    XmlDocument original = Loaded(kTwoItems);
    // Loading the original again must not reach the copy: its nodes, texts and declaration stay as
    // they were first loaded.
    const XmlDocument copy(original);
    original.LoadBytes("<other/>");
    EXPECT_EQ(copy.NodeCount(), 5);
    std::string text;
    EXPECT_TRUE(copy.GetText("r/@2/v", text));
    EXPECT_EQ(text, "7");
    EXPECT_EQ(copy.ToText().substr(0, kUtf8Declaration.size()), kUtf8Declaration);
    EXPECT_EQ(original.NodeCount(), 1);
}

// One answer of the store's rating endpoint: offer ids with their amount, or
// no rating at all.
std::string RatingAnswer(const std::vector<std::pair<std::string, std::optional<std::string>>>& offers)
{
    // CR-LF pairs and tabs between elements are dropped by loading, so child positions count only
    // elements.
    std::string answer = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<offerRatingResults>\r\n";
    for (const auto& [id, amount] : offers) {
        answer += "\t<offerRatingResult>\r\n\t\t<offerId>" + id + "</offerId>\r\n";
        // An offer without an amount gets no rating element at all, so its finalTotalAmount path
        // fails.
        if (amount)
            answer += "\t\t<rating currency=\"USD\"><originalTotalAmount>99.99</originalTotalAmount>"
                      "<finalTotalAmount>" +
                      *amount + "</finalTotalAmount><promotions/></rating>\r\n";
        answer += "\t</offerRatingResult>\r\n";
    }
    return answer + "</offerRatingResults>";
}

TEST(XmlDocument, ReadsRatingAnswersAsThePriceQueryDoes)
{
    using Offers = std::vector<std::pair<std::string, std::optional<std::string>>>;
    // The third region has no offers: the root has no children, and GetChildCount still succeeds
    // with 0.
    const Offers regions[] = {
        {{"Origin.OFR.50.0001", "59.99"}, {"Origin.OFR.50.0002", std::nullopt}, {"OFB-EAST:1", "0"}},
        {{"Origin.OFR.50.0003", "1490"}},
        {},
    };
    // One document serves every region, as in a price query.
    XmlDocument document;
    for (const Offers& offers : regions) {
        ASSERT_TRUE(document.LoadBytes(RatingAnswer(offers)));
        int count = 0;
        ASSERT_TRUE(document.GetChildCount("offerRatingResults", count));
        ASSERT_EQ(count, static_cast<int>(offers.size()));
        for (int n = 1; n <= count; ++n) {
            const std::string entry = "offerRatingResults/@" + std::to_string(n);
            std::string id;
            EXPECT_TRUE(document.GetText(entry + "/offerId", id));
            // amount starts at "0" and keeps that value when the rating is missing, because a
            // failed GetText leaves its output alone.
            std::string amount = "0";
            EXPECT_EQ(document.GetText(entry + "/rating/finalTotalAmount", amount), offers[n - 1].second.has_value());
            EXPECT_EQ(id, offers[n - 1].first);
            EXPECT_EQ(amount, offers[n - 1].second.value_or("0"));
        }
        std::string beyond = "kept";
        // One position past the count fails and keeps the output.
        EXPECT_FALSE(document.GetText("offerRatingResults/@" + std::to_string(count + 1) + "/offerId", beyond));
        EXPECT_EQ(beyond, "kept");
    }
}

class XmlDocumentFile : public ::testing::Test {
protected:
    // Each test gets a folder under the test temp directory, named after the test and emptied
    // first so leftovers from an earlier run cannot show up in FolderEntries.
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = fs::path(::testing::TempDir()) / (std::string("xml_") + info->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Lists the names directly in the folder, in the order the directory yields them. Each check
    // expects a single entry, so that order does not matter.
    std::vector<std::string> FolderEntries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_))
            names.push_back(entry.path().filename().string());
        return names;
    }

    fs::path folder_;
};

TEST_F(XmlDocumentFile, SavedFileLoadsBack)
{
    const fs::path file = folder_ / "answer.xml";
    const XmlDocument original = Loaded(kTwoItems);
    ASSERT_TRUE(original.SaveToFile(file.string()));
    const std::string saved = ReadWholeFile(file);
    EXPECT_EQ(saved, original.ToText());
    EXPECT_EQ(Outline(Loaded(saved)), Outline(original));

    // Saving again replaces the file, here with other settings, and leaves no
    // temporary file behind.
    ASSERT_TRUE(original.SaveToFile(file.string(), "GBK", "\n", " "));
    // The file must match ToText called with the same encoding, line break and indent.
    EXPECT_EQ(ReadWholeFile(file), original.ToText("GBK", "\n", " "));
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"answer.xml"});
}

TEST_F(XmlDocumentFile, FailedSavesLeaveTheFileAlone)
{
    const fs::path file = folder_ / "kept.xml";
    // The temporary stream is flushed and closed at the end of the statement, so the file holds
    // "good" before any save runs.
    std::ofstream(file, std::ios::binary) << "good";

    // Saving an empty document fails and must neither overwrite nor truncate the existing file.
    EXPECT_FALSE(XmlDocument().SaveToFile(file.string()));
    EXPECT_EQ(ReadWholeFile(file), "good");

    const XmlDocument document = Loaded("<a/>");
    // A missing parent folder and a path that is itself a folder both fail, and neither leaves a
    // stray file in the folder.
    EXPECT_FALSE(document.SaveToFile((folder_ / "missing" / "a.xml").string()));
    EXPECT_FALSE(document.SaveToFile(folder_.string()));  // a folder is no file
    EXPECT_EQ(ReadWholeFile(file), "good");
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"kept.xml"});
}

}  // namespace
}  // namespace pricorne
