// Loads arbitrary bytes as an XML document, runs the queries the price query
// makes and a few that reach past the document's edges, writes the document
// back, and checks that the node list stays consistent.

#include "FuzzCheck.h"
#include "support/XmlDocument.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using pricorne::XmlDocument;
using pricorne::XmlNode;
using pricorne::fuzzing::Check;

// Every node knows its own index, its parent comes before it, and parent and
// child links agree.
void CheckNodes(const XmlDocument& document)
{
    for (int i = 1; i <= document.NodeCount(); ++i) {
        XmlNode node;
        Check(document.GetNode(i, node));
        Check(node.index == i);
        Check(node.parent >= 0 && node.parent < i);
        for (int child : node.children) {
            XmlNode childNode;
            Check(document.GetNode(child, childNode));
            Check(childNode.parent == i);
        }
        std::vector<XmlNode> collected;
        Check(document.CollectChildNodes(i, collected) == node.ChildCount());
    }
}

void Query(const XmlDocument& document, std::string_view path)
{
    const int index = document.ResolvePath(path);
    std::string text = "unchanged";
    const bool found = document.GetText(path, text);
    Check(found == (index >= 1));
    Check(found || text == "unchanged");

    std::string value;
    document.GetAttribute(path, "@1", value);
    document.GetAttribute(path, "id", value);
    int count = 0;
    document.GetChildCount(path, count);
    std::vector<std::string> names;
    document.GetChildNames(path, names);
    Check(document.AttributeCount(path) >= 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    XmlDocument document;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (!document.LoadBytes(bytes)) {
        Check(document.NodeCount() == 0);
        Check(document.ToText().empty());
        return 0;
    }
    CheckNodes(document);

    int count = 0;
    if (document.GetChildCount("offerRatingResults", count)) {
        for (int n = 1; n <= count && n <= 50; ++n) {
            const std::string entry = "offerRatingResults/@" + std::to_string(n);
            Query(document, entry + "/offerId");
            Query(document, entry + "/rating/finalTotalAmount");
        }
    }
    for (std::string_view path : {"", "/", "@1", "#1", "@1/@2/x", "#5", "a/#999", "@1/#2", "@1/@-1", "#1/@2147483647",
             "@1/#2147483647", "a/b/c"})
        Query(document, path);

    const XmlDocument copy(document);
    Check(copy.ToText() == document.ToText());
    Check(!document.ToText("UTF-8", "\n", "  ").empty());
    return 0;
}
