/*
 * Tests JsonDocument, a lenient reader that turns bracketed text into a flat list of nodes (name,
 * value, level, type) and answers dotted and indexed path queries over that list. The helpers
 * Parse, NodesOf and Describe render a node list as text, so that a whole list compares in one
 * expectation and a failure prints a readable diff. The cases cover node lists of well-formed and
 * damaged text, path lookups with 1-based positions, converted values, input fed in pieces,
 * copies, and the depth and node limits. Random documents are also checked against
 * LiteralPathScan, a slow reference lookup over the copied node list.
 */
#include "support/JsonDocument.h"
#include "support/TextEncoding.h"
#include "support/TextHelpers.h"

#include "JsonLiteralScan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace pricorne {
namespace {

// CopyNodes fills the vector with the document's nodes in document order, so the result can
// outlive the document that made it.
std::vector<JsonNode> NodesOf(const JsonDocument& document)
{
    std::vector<JsonNode> nodes;
    document.CopyNodes(nodes);
    return nodes;
}

// Each call parses into a fresh document, so no state from an earlier text can leak into the list.
std::vector<JsonNode> Parse(std::string_view text)
{
    JsonDocument document;
    document.ParseBytes(text);
    return NodesOf(document);
}

// One line per node, as "name | value | level | type"; the root of {"a":1} renders as "JSON | { 1
// } | 1 | 4". Comparing these strings shows every differing node at once.
std::string Describe(const std::vector<JsonNode>& nodes)
{
    std::string out;
    for (const JsonNode& node : nodes)
        out += node.name + " | " + node.value + " | " + std::to_string(node.level) + " | " + std::to_string(node.type) +
               "\n";
    return out;
}

struct NodesCase {
    std::string text;
    std::vector<JsonNode> nodes;  // name, value, level, type
};

TEST(JsonDocument, NodeListsOfWellFormedAndLenientTexts)
{
    // The root is named "JSON" at level 1, array elements are named "[i]", and a container's value
    // is "{ n }" or "[ n ]" with its member count. Matched against the typed queries further down,
    // these lists use 1 for a number, 2 a string, 3 a boolean, 4 an object, 5 an array, 6 null or
    // an absent value and 0 anything else. A root left open keeps level 0, type 0 and count 0. "1
    // 2" loses its blank, and "1.50", "007", "1e5" and "nothing" stay type 0 because they are not
    // in canonical number form.
    const NodesCase cases[] = {
        {R"({"a":{"b":[10,"x",{"c":null}]}})",
            {{"JSON", "{ 1 }", 1, 4}, {"a", "{ 1 }", 2, 4}, {"b", "[ 3 ]", 3, 5}, {"[0]", "10", 4, 1},
                {"[1]", "x", 4, 2}, {"[2]", "{ 1 }", 4, 4}, {"c", "null", 5, 6}}},
        {"[1,,2]", {{"JSON", "[ 3 ]", 1, 5}, {"[0]", "1", 2, 1}, {"[1]", "", 2, 6}, {"[2]", "2", 2, 1}}},
        {"[1,]", {{"JSON", "[ 2 ]", 1, 5}, {"[0]", "1", 2, 1}, {"[1]", "", 2, 6}}},
        {"[,1]", {{"JSON", "[ 1 ]", 1, 5}, {"[0]", "1", 2, 1}}},
        {R"({"a":})", {{"JSON", "{ 1 }", 1, 4}, {"a", "", 2, 6}}},
        {R"({"a":1,})", {{"JSON", "{ 1 }", 1, 4}, {"a", "1", 2, 1}}},
        {R"({"a" : [ ] , "b":{}})", {{"JSON", "{ 2 }", 1, 4}, {"a", "[ 0 ]", 2, 5}, {"b", "{ 0 }", 2, 4}}},
        {"[[1,2],[3]]", {{"JSON", "[ 2 ]", 1, 5}, {"[0]", "[ 2 ]", 2, 5}, {"[0]", "1", 3, 1}, {"[1]", "2", 3, 1},
                            {"[1]", "[ 1 ]", 2, 5}, {"[0]", "3", 3, 1}}},
        {"[tRuE, Null, 1.50, 1 2, -0.5, 007, 1e5, nothing]",
            {{"JSON", "[ 8 ]", 1, 5}, {"[0]", "tRuE", 2, 3}, {"[1]", "Null", 2, 6}, {"[2]", "1.50", 2, 0},
                {"[3]", "12", 2, 1}, {"[4]", "-0.5", 2, 1}, {"[5]", "007", 2, 0}, {"[6]", "1e5", 2, 0},
                {"[7]", "nothing", 2, 0}}},
        // Line breaks inside keys and strings vanish, tabs stay.
        {"{\"k\r\ney\":\"a\nb\tc\r\"}", {{"JSON", "{ 1 }", 1, 4}, {"key", "ab\tc", 2, 2}}},
        // An escaped quote stays in a string; a key ends at its first quote.
        {R"({"s":"x\"y","k\"":1})", {{"JSON", "{ 2 }", 1, 4}, {"s", R"(x\"y)", 2, 2}, {"k\\", "1", 2, 1}}},
        {"\xEF\xBB\xBF"
         "callback({\"a\":1}) trailing",
            {{"JSON", "{ 1 }", 1, 4}, {"a", "1", 2, 1}}},
        // A second top-level bracket starts the document afresh.
        {R"({"a":1} {"b":[2]})", {{"JSON", "{ 1 }", 1, 4}, {"b", "[ 1 ]", 2, 5}, {"[0]", "2", 3, 1}}},
        // An object element closed by "]" becomes an array; the root stays open.
        {R"([{"a":1])", {{"JSON", "[ 0 ]", 0, 0}, {"[0]", "[ 0 ]", 2, 5}, {"a", "1", 3, 1}}},
        // An open object element of an array sits one level too deep.
        {R"({"a":[{"b":1)", {{"JSON", "{ 0 }", 0, 0}, {"a", "", 2, 0}, {"[0]", "{ 0 }", 4, 4}, {"b", "", 4, 0}}},
        {R"({"a":[1})", {{"JSON", "{ 0 }", 0, 0}, {"a", "{ 0 }", 2, 4}, {"[0]", "1", 3, 1}}},
        {"no brackets at all", {}},
    };
    // The text is streamed with a failure so that the failing case can be told apart.
    for (const auto& c : cases)
        EXPECT_EQ(Describe(Parse(c.text)), Describe(c.nodes)) << c.text;
}

TEST(JsonDocument, ParseReportsWhetherAMemberWasMade)
{
    // The answer is true when at least one node beyond the root was made. "{}" and "[]" make none,
    // `{"a"` makes one from the key alone, and "[,]" makes the empty element that a trailing comma
    // adds.
    const std::pair<const char*, bool> cases[] = {
        {"{}", false},
        {R"({"a":1})", true},
        {"[]", false},
        {"[1]", true},
        {"", false},
        {"plain text", false},
        {"{", false},
        {R"({"a")", true},
        {"[,]", true},
    };
    for (const auto& [text, made] : cases) {
        JsonDocument document;
        EXPECT_EQ(document.ParseText(text), made) << text;
        // The second parse on the same document must give the same answer as the first, so nothing
        // left by ParseText may change the result of ParseBytes.
        EXPECT_EQ(document.ParseBytes(text), made) << text;
    }
}

TEST(JsonDocument, BareValuesAreNumbersOnlyInTheirOwnG13Form)
{
    // A value is a number exactly when "%.13g" of its leading number gives it back.
    std::mt19937 random(7);
    const std::string alphabet = "0123456789.-+eE";
    // These tokens pin the edges. "0.00001" prints back as "1e-05", so only the latter is a
    // number. "1234567890123" has 13 digits and is a number, while "12345678901234" prints as
    // "1.234567890123e+13" and is not.
    std::vector<std::string> tokens = {"0", "-0", "0.0", "1.5", "0.0001", "0.00001", "1e-05", "1e+13", "1234567890123",
        "12345678901234", "0.1234567890123", "-", "1.234567890123e+13", "1e400", "-inf", "4.940656458412e-324"};
    for (int i = 0; i < 4000; ++i) {
        std::string token;
        const int length = 1 + static_cast<int>(random() % 16);
        for (int k = 0; k < length; ++k)
            token += alphabet[random() % (k == 0 ? alphabet.size() : 11)];
        tokens.push_back(token);
    }
    int numbers = 0;
    for (const std::string& token : tokens) {
        JsonDocument document;
        // Wrapping the token in brackets makes it the sole element, so the path "[0]" names it.
        document.ParseText("[" + token + "]");
        int type = -1;
        // The plain value is always the token as written; only the type depends on the canonical
        // check.
        EXPECT_EQ(document.GetValue("[0]", &type), token);
        const bool canonical = FormatG13(ReadDouble(token)) == token;
        EXPECT_EQ(type == JsonNumber, canonical) << token;
        numbers += canonical;
    }
    EXPECT_GT(numbers, 100);  // the sample reaches both answers
}

// A query that misses expects an empty value, type 0 and position 0.
struct QueryCase {
    std::string path;
    std::string value;
    int type;
    int position;
};

TEST(JsonDocument, PathQueriesOfTheSevenNodeExample)
{
    JsonDocument document;
    ASSERT_TRUE(document.ParseText(R"({"a":{"b":[10,"x",{"c":null}]}})"));
    // Positions count nodes from 1 in document order, so "c" is the seventh node. A leading dot is
    // ignored and the empty path answers the root. "a.b.[1]" misses because a dot before an index
    // is not accepted here. "[01]" misses because index components compare as text, and "A" misses
    // because names are case-sensitive.
    const QueryCase cases[] = {
        {"a.b[2].c", "null", JsonNull, 7},
        {"a.b", "[ 3 ]", JsonArray, 3},
        {"a.b[3]", "", 0, 0},
        {"a.b[0]", "10", JsonNumber, 4},
        {"a.b.[1]", "", 0, 0},
        {"a.b[01]", "", 0, 0},
        {"A", "", 0, 0},
        {"a.b[2]", "{ 1 }", JsonObject, 6},
        {"b", "", 0, 0},
        {"a.c", "", 0, 0},
        {".a", "{ 1 }", JsonObject, 2},
        {"a.b[2].c.d", "", 0, 0},
        {"", "{ 1 }", JsonObject, 1},
    };
    for (const auto& c : cases) {
        int type = -1;
        int position = -1;
        EXPECT_EQ(document.GetValue(c.path, &type, &position), c.value) << c.path;
        EXPECT_EQ(type, c.type) << c.path;
        EXPECT_EQ(position, c.position) << c.path;
    }
    // MemberCount gives the n of a container's "{ n }" or "[ n ]", and 0 for a scalar or a path
    // that is not found.
    const std::pair<const char*, int> counts[] = {{"a.b", 3}, {"a", 1}, {"", 1}, {"a.b[0]", 0}, {"x", 0}};
    for (const auto& [path, count] : counts)
        EXPECT_EQ(document.MemberCount(path), count) << path;
}

TEST(JsonDocument, PathsOfCataloguesAndSearchAnswers)
{
    JsonDocument catalogue;
    ASSERT_TRUE(catalogue.ParseText(
        R"({"offers":[{"offerId":"OFB-1","countries":{"isPurchasable":"Y"},"platforms":[{"releaseDate":"2019-04-26"}],)"
        R"("softwareLocales":["en_US","zh_TW"]},{"offerId":"OFB-2","softwareLocales":[]}]})"));
    // Positions count every node, containers included: "offers[0].offerId" is fourth, after the
    // root, "offers" and "[0]".
    const QueryCase cases[] = {
        {"offers[0].offerId", "OFB-1", JsonString, 4},
        {"offers[0].countries.isPurchasable", "Y", JsonString, 6},
        {"offers[0].platforms[0].releaseDate", "2019-04-26", JsonString, 9},
        {"offers[0].softwareLocales[1]", "zh_TW", JsonString, 12},
        {"offers[1].offerId", "OFB-2", JsonString, 14},
        {"offers[1].countries.isPurchasable", "", 0, 0},
        {"offers[2].offerId", "", 0, 0},
        {"offers[0].offerId.x", "", 0, 0},
        {"Offers[0].offerId", "", 0, 0},
    };
    for (const auto& c : cases) {
        int type = -1;
        int position = -1;
        EXPECT_EQ(catalogue.GetValue(c.path, &type, &position), c.value) << c.path;
        EXPECT_EQ(type, c.type) << c.path;
        EXPECT_EQ(position, c.position) << c.path;
    }
    const std::pair<const char*, int> counts[] = {
        {"offers", 2},
        {"offers[0].softwareLocales", 2},
        {"offers[1].softwareLocales", 0},
        {"offers[0]", 4},
        {"offers[0].offerId", 0},
        {"offers[5]", 0},
    };
    for (const auto& [path, count] : counts)
        EXPECT_EQ(catalogue.MemberCount(path), count) << path;

    JsonDocument search;
    ASSERT_TRUE(search.ParseText(R"({"games":{"numFound":"2","game":[{"path":"/a"},{"path":"/b"}]}})"));
    EXPECT_EQ(search.GetValue("games.numFound"), "2");
    EXPECT_EQ(search.GetValue("Games.numFound"), "");
    // A path may end at an array, and the count is that array's number of elements.
    EXPECT_EQ(search.MemberCount("games.game"), 2);
    EXPECT_EQ(search.GetValue("games.game[1].path"), "/b");

    JsonDocument rootArray;
    ASSERT_TRUE(rootArray.ParseText(R"([{"name":"first"},{"name":"second"}])"));
    // In a root array the path starts with the index itself, with no name before it.
    EXPECT_EQ(rootArray.GetValue("[1].name"), "second");
    // A container reached by a path answers its summary text, not its members.
    EXPECT_EQ(rootArray.GetValue("[0]"), "{ 1 }");
}

TEST(JsonDocument, DuplicateNamesAnswerTheFirstMatchingChain)
{
    // The first "a" has no "y": the answer lies under the second one.
    JsonDocument document;
    ASSERT_TRUE(document.ParseText(R"({"a":{"x":1},"a":{"y":2,"x":3},"k":{"[0]":4},"k":[5]})"));
    // The lookup takes the first chain in which every component matches in turn, so "a.x" is
    // answered by the first "a" and "a.y" by the second.
    EXPECT_EQ(document.GetValue("a.y"), "2");
    EXPECT_EQ(document.GetValue("a.x"), "1");
    EXPECT_EQ(document.GetValue("a"), "{ 1 }");
    // A key spelled like an array index is matched as the same name.
    EXPECT_EQ(document.GetValue("k[0]"), "4");
    // The dot before the index makes this path miss, as "a.b.[1]" did above.
    EXPECT_EQ(document.GetValue("k.[0]"), "");
}

TEST(JsonDocument, BrokenChainsAnswerNoPath)
{
    JsonDocument document;
    // Per the node-list cases, "a" stays open with type 0 and the element "[0]" lands at level 4
    // instead of 3, so no chain links "a" to it.
    document.ParseText(R"({"a":[{"b":1)");
    int position = -1;
    EXPECT_EQ(document.GetValue("a", nullptr, &position), "");
    EXPECT_EQ(position, 2);  // the open member itself is found
    const char* unreachable[] = {"a[0]", "a[0].b", "a.b", "b"};
    for (const char* path : unreachable) {
        document.GetValue(path, nullptr, &position);
        EXPECT_EQ(position, 0) << path;
    }
    // Once the element closes, its level is right and the chain is whole.
    document.FeedText("}]}");
    EXPECT_EQ(document.GetValue("a[0].b"), "1");
}

struct ConvertCase {
    std::string json;  // one member "v"
    std::string plain;
    std::string converted;
};

TEST(JsonDocument, ConvertedValues)
{
    const ConvertCase cases[] = {
        {R"({"v":"x\"y"})", R"(x\"y)", "x\"y"},
        {R"({"v":"a\\b\/c\bd\fe\nf\rg\th"})", R"(a\\b\/c\bd\fe\nf\rg\th)", "a\\b/c\bd\fe\nf\rg\th"},
        {R"({"v":"\u4e2d\u6587"})", R"(\u4e2d\u6587)", "\xD6\xD0\xCE\xC4"},
        {R"({"v":"\u00zz"})", R"(\u00zz)", "\\u00zz"},
        {R"({"v":"\u4E2"})", R"(\u4E2)", "\\u4E2"},
        {R"({"v":"a\u0000b\u0041"})", R"(a\u0000b\u0041)", "abA"},
        {R"({"v":"\ud83d\ude00"})", R"(\ud83d\ude00)", "??"},  // each half of a pair on its own
        {R"({"v":"\q"})", R"(\q)", "q"},
        {"{\"v\":\"end\\\\\"}", "end\\\\", "end\\"},
        {R"({"v":tRuE})", "tRuE", "1"},
        {R"({"v":FALSE})", "FALSE", "0"},
        {R"({"v":Null})", "Null", ""},
        {R"({"v":})", "", ""},
        {R"({"v":1.50})", "1.50", "1.50"},
        {R"({"v":19.99})", "19.99", "19.99"},
        {R"({"v":{"a":1,"b":2}})", "{ 2 }", "2"},
        {R"({"v":[1,2,3]})", "[ 3 ]", "3"},
    };
    for (const auto& c : cases) {
        JsonDocument document;
        document.ParseText(c.json);
        EXPECT_EQ(document.GetValue("v"), c.plain) << c.json;
        EXPECT_EQ(document.GetValue("v", nullptr, nullptr, true), c.converted) << c.json;
    }
    // An escaped quote does not end a string: the value stays open.
    JsonDocument open;
    open.ParseText(R"({"v":"ab\)");
    // This quote follows a backslash, so it is escaped and the string stays open.
    open.FeedText("\"");
    EXPECT_EQ(open.GetValue("v"), "");
    // Node 2 is the member "v", still open, so its value stays empty.
    EXPECT_EQ(open.NodeAt(2).type, JsonOther);

    JsonDocument root;
    root.ParseText(R"([1,2])");
    // With conversion, the root array answers its member count.
    EXPECT_EQ(root.GetValue("", nullptr, nullptr, true), "2");
}

TEST(JsonDocument, PiecesGiveTheSameNodesAsTheWhole)
{
    // The texts hold escapes, line breaks inside strings, a blank inside a literal, a second
    // top-level document and leading junk, so cuts fall inside each kind of state.
    const std::string texts[] = {
        R"({"a":{"b":[10,"x",{"c":null}]},"s":"q\"u\\o\ute","n":-1.5e3,"t" : true })",
        "[1,,2, \"a\r\nb\", tr ue, {\"k\n\":[]}, [[]],]",
        R"(junk {"x":1} {"y":[{"z":2})",
    };
    for (const std::string& text : texts) {
        const std::vector<JsonNode> whole = Parse(text);
        // Every first cut is paired with a second cut stepping by 7 from it, giving three pieces:
        // two fed as bytes and the rest as text. The node list must match the whole parse each
        // time, so all reader state must carry across pieces.
        for (std::size_t cut = 0; cut <= text.size(); ++cut) {
            for (std::size_t second = cut; second <= text.size(); second += 7) {
                JsonDocument document;
                // On a fresh document FeedBytes reports the whole piece as taken.
                EXPECT_EQ(document.FeedBytes(std::string_view(text).substr(0, cut)), cut);
                document.FeedBytes(std::string_view(text).substr(cut, second - cut));
                document.FeedText(std::string_view(text).substr(second));
                ASSERT_EQ(Describe(NodesOf(document)), Describe(whole)) << text << " cut at " << cut << ", " << second;
            }
        }
    }
}

TEST(JsonDocument, QueriesSeeEachFeed)
{
    JsonDocument document;
    document.FeedText(R"({"a":1,"b":)");
    EXPECT_EQ(document.GetValue("a"), "1");
    EXPECT_EQ(document.GetValue("b"), "");
    // The key "b" already has its node, third after the root, before its value arrives.
    EXPECT_EQ(document.NodeAt(3).name, "b");
    document.FeedText(R"(2})");
    EXPECT_EQ(document.GetValue("b"), "2");
    // With conversion, the root object answers its member count, which the second feed made 2.
    EXPECT_EQ(document.GetValue("", nullptr, nullptr, true), "2");
    // A new top-level bracket after the first document has closed replaces it, so "a" is gone.
    document.FeedText(R"([{"c":3}])");
    EXPECT_EQ(document.GetValue("a"), "");
    EXPECT_EQ(document.GetValue("[0].c"), "3");
    document.Clear();
    EXPECT_EQ(document.NodeCount(), 0);
    EXPECT_EQ(document.GetValue(""), "");
    EXPECT_EQ(document.GetValue("[0].c"), "");
}

TEST(JsonDocument, NodeAccessAndCopies)
{
    JsonDocument document;
    document.ParseText(R"({"a":"x","b":[true]})");
    EXPECT_EQ(document.NodeCount(), 4);
    // NodeAt is 1-based; index 0 and any index past the count give a default node.
    EXPECT_EQ(document.NodeAt(0), JsonNode{});
    EXPECT_EQ(document.NodeAt(5), JsonNode{});
    EXPECT_EQ(document.NodeAt(4), (JsonNode{"[0]", "true", 3, JsonBoolean}));

    std::vector<JsonNode> nodes(10, JsonNode{"old", "old", 9, 9});
    // CopyNodes sizes the target to the node count, so the ten stale entries do not remain.
    EXPECT_EQ(document.CopyNodes(nodes), 4);
    EXPECT_EQ(nodes.size(), 4u);

    JsonDocument copy(document);
    JsonDocument assigned;
    assigned = document;
    // Parsing the original afterwards must not touch the copy or the assigned document, so both
    // hold their own nodes.
    document.ParseText(R"({"a":"changed"})");
    EXPECT_EQ(copy.GetValue("a"), "x");
    EXPECT_EQ(assigned.GetValue("b[0]"), "true");
    // The copy's first document has closed, so this feed starts a new one that replaces it.
    copy.FeedText(R"({"a":"fed"})");
    EXPECT_EQ(copy.GetValue("a"), "fed");
    EXPECT_EQ(assigned.GetValue("a"), "x");
}

TEST(JsonDocument, ExactLookupMatchesTheNamesSeenAtEachLevel)
{
    JsonDocument document;
    document.ParseText(R"({"a":{"x":1},"a":{"y":2},"b":[{"c":"d"}]})");
    const std::pair<const char*, const char*> cases[] = {
        {"a.y", "2"},
        {"a.x", "1"},
        {"b[0].c", "d"},
        {"b[1]", ""},
        {"a", "{ 1 }"},
        {"z", ""},
        {"", ""},
    };
    for (const auto& [path, value] : cases) {
        int type = -1;
        int position = -1;
        // GetValueExact must agree with GetValue on type and position for each path.
        EXPECT_EQ(document.GetValueExact(path, &type, &position), value) << path;
        int indexedType = -1;
        int indexedPosition = -1;
        // GetValue answers the root for the empty path while GetValueExact answers nothing, so
        // zeros are expected by hand there.
        if (*path != '\0')
            document.GetValue(path, &indexedType, &indexedPosition);
        else
            indexedType = indexedPosition = 0;
        EXPECT_EQ(type, indexedType) << path;
        EXPECT_EQ(position, indexedPosition) << path;
    }
}

// ------------------------------------------------------------ index against the literal scan

// A random text near JSON: generated documents with names that repeat,
// damaged now and then by cuts, dropped and inserted bytes.
class RandomJson {
public:
    // The seed fixes every draw, so a failing document can be rebuilt from it.
    explicit RandomJson(std::uint32_t seed) : random_(seed) { }

    // An optional "x(" prefix (1 in 10), one container, sometimes (1 in 15) a second top-level
    // container, and then, half the time, up to three damage steps.
    std::string Document()
    {
        std::string text;
        if (Chance(10))
            text += "x(";
        AppendValue(text, 0, true);
        if (Chance(15))
            AppendValue(text, 0, true);
        // random_() % 4 gives 0 to 3 damage steps.
        const int damage = Chance(2) ? static_cast<int>(random_() % 4) : 0;
        // The loop stops once the text is empty, since a position taken modulo a size of 0 would
        // divide by zero.
        for (int i = 0; i < damage && !text.empty(); ++i) {
            const std::size_t at = random_() % text.size();
            switch (random_() % 3) {
            case 0:
                text.erase(at, 1);
                break;
            case 1:
                // Only structural bytes, a blank, a line break and a backslash are inserted, so
                // the damage lands on what the reader splits on.
                text.insert(at, 1, "{}[],:\" \n\\"[random_() % 10]);
                break;
            default:
                // Truncation leaves containers open, as a cut-off download would.
                text.resize(at);
                break;
            }
        }
        return text;
    }

    // The names include an empty one, index-like names, a name with a blank and a case variant, so
    // lookups meet duplicates and keys that look like indexes.
    std::string Name() { return kNames[random_() % std::size(kNames)]; }
    std::uint32_t Next() { return random_(); }
    // True once in oneIn draws on average.
    bool Chance(int oneIn) { return random_() % static_cast<std::uint32_t>(oneIn) == 0; }

private:
    static constexpr const char* kNames[] = {"a", "b", "A", "", "[0]", "[1]", "c d", "id"};

    // Each member's name comes from Name, so names repeat across levels.
    void AppendValue(std::string& text, int depth, bool container)
    {
        // A top-level call draws only kinds 0 or 1 (object or array). Below depth 4 the kinds 0 to
        // 5 give object and array two chances each and number and string one each. Deeper than 4
        // only kinds 2 or 3 are drawn, which bounds the nesting.
        const auto kind = container ? random_() % 2 : depth > 4 ? 2 + random_() % 2 : random_() % 6;
        switch (kind) {
        case 4:
        case 0: {
            text += '{';
            const int members = static_cast<int>(random_() % 5);
            for (int i = 0; i < members; ++i) {
                text += (i ? "," : "");
                text += "\"" + Name() + "\":";
                // One member in 12 gets no value, leaving `"name":` with nothing after it.
                if (!Chance(12))
                    AppendValue(text, depth + 1, false);
            }
            text += '}';
            break;
        }
        case 5:
        case 1: {
            text += '[';
            const int elements = static_cast<int>(random_() % 5);
            for (int i = 0; i < elements; ++i) {
                text += (i ? "," : "");
                // A skipped element leaves adjacent commas, which the reader turns into empty
                // elements.
                if (!Chance(12))
                    AppendValue(text, depth + 1, false);
            }
            // One array in 10 ends with a trailing comma.
            text += Chance(10) ? ",]" : "]";
            break;
        }
        case 2:
            // Integers from -100 to 99.
            text += std::to_string(static_cast<int>(random_() % 200) - 100);
            break;
        default:
            text += "\"" + Name() + "\"";
            break;
        }
    }

    std::mt19937 random_;
};

// The path of each node's literal chain of names, and random paths.
std::vector<std::string> PathsFor(const std::vector<JsonNode>& nodes, RandomJson& random)
{
    std::vector<std::string> paths;
    // For each node after the root, earlier nodes are walked backwards, and each one found with a
    // lower level (but not the level-1 root) adds the next name up. Nodes a(2), b(3), [0](4) give
    // "a.b[0]" for the last one.
    for (std::size_t k = 1; k < nodes.size(); ++k) {
        std::vector<std::string> chain = {nodes[k].name};
        std::int64_t level = nodes[k].level;
        for (std::size_t j = k; j-- > 1;) {
            if (nodes[j].level < level && nodes[j].level >= 2) {
                chain.insert(chain.begin(), nodes[j].name);
                level = nodes[j].level;
            }
        }
        std::string path;
        for (const std::string& name : chain)
            path += (path.empty() || name.starts_with("[") ? "" : ".") + name;
        paths.push_back(path);
    }
    for (int i = 0; i < 6; ++i) {
        std::string path;
        const int components = 1 + static_cast<int>(random.Next() % 4);
        for (int c = 0; c < components; ++c) {
            const std::string name = random.Name();
            // A first component or an index drops its dot 3 times in 4 and otherwise gets one,
            // which makes forms like ".a" and "a.[0]". Other names always get a dot. An empty
            // first name can make the whole path empty, which callers skip.
            path += (c == 0 || name.starts_with("[")) && !random.Chance(4) ? name : "." + name;
        }
        paths.push_back(path);
    }
    return paths;
}

TEST(JsonDocument, IndexAnswersAsTheLiteralScanOnRandomDocuments)
{
    RandomJson random(20240611);
    int found = 0;
    int queries = 0;
    for (int round = 0; round < 3000; ++round) {
        const std::string text = random.Document();
        JsonDocument document;
        // One document in three is fed in two byte pieces at a random cut, so the index built
        // across feeds is compared as well.
        if (random.Chance(3)) {
            // An empty text cuts at 0, avoiding a modulo by zero.
            const std::size_t cut = text.empty() ? 0 : random.Next() % text.size();
            document.FeedBytes(std::string_view(text).substr(0, cut));
            document.FeedBytes(std::string_view(text).substr(cut));
        } else {
            document.ParseText(text);
        }
        const std::vector<JsonNode> nodes = NodesOf(document);
        for (const std::string& path : PathsFor(nodes, random)) {
            if (path.empty())
                continue;
            // The reference scan works on the copied nodes; a found position is 1-based, so the
            // node is nodes[expected - 1].
            const int expected = LiteralPathScan(nodes, path);
            int type = -1;
            int position = -1;
            const std::string value = document.GetValue(path, &type, &position);
            ASSERT_EQ(position, expected) << text << "\npath " << path;
            if (expected > 0) {
                ASSERT_EQ(value, nodes[expected - 1].value);
                ASSERT_EQ(type, nodes[expected - 1].type);
                ++found;
            }
            ++queries;
        }
    }
    // Both outcomes occur often enough for the comparison to mean something.
    EXPECT_GT(found, queries / 4);
    // Found answers must lie between a quarter and 95 percent of the queries.
    EXPECT_LT(found, queries - queries / 20);
}

TEST(JsonDocument, IndexAnswersAsTheLiteralScanOnStructuralNoise)
{
    // Arbitrary runs of structural bytes give jumping levels and broken chains.
    std::mt19937 random(99);
    // Texts of up to 59 bytes from this alphabet make levels jump and chains break far more often
    // than damaged documents do.
    const std::string alphabet = "{}[],:\"ab1 ";
    RandomJson names(5);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const int length = static_cast<int>(random() % 60);
        for (int i = 0; i < length; ++i)
            text += alphabet[random() % alphabet.size()];
        JsonDocument document;
        document.ParseText(text);
        const std::vector<JsonNode> nodes = NodesOf(document);
        for (const std::string& path : PathsFor(nodes, names)) {
            if (path.empty())
                continue;
            int position = -1;
            document.GetValue(path, nullptr, &position);
            // Only positions are compared here, since a hit's value and type follow from its
            // position.
            ASSERT_EQ(position, LiteralPathScan(nodes, path)) << text << "\npath " << path;
        }
    }
}

// Raised limits let a caller read a deep document; reading it takes no
// stack.
TEST(JsonDocument, DeepNestingNeedsNoRecursion)
{
    constexpr int kDepth = 200000;
    JsonDocument document;
    // Depth and node count are both raised to kDepth + 1. The root, kDepth - 1 inner arrays and
    // the 7 make kDepth + 1 nodes, and the 7 sits at level kDepth + 1.
    document.SetLimits(kDepth + 1, kDepth + 1);
    ASSERT_TRUE(document.ParseText(std::string(kDepth, '[') + "7" + std::string(kDepth, ']')));
    EXPECT_EQ(document.NodeCount(), kDepth + 1);
    std::string path;
    for (int i = 0; i < kDepth; ++i)
        path += "[0]";
    int type = -1;
    // The path has one "[0]" per bracket and reaches the 7.
    EXPECT_EQ(document.GetValue(path, &type), "7");
    EXPECT_EQ(type, JsonNumber);
    EXPECT_EQ(document.GetValueExact(path), "7");
    EXPECT_EQ(document.MemberCount(path), 0);
    EXPECT_EQ(document.MemberCount(path.substr(3)), 1);  // the innermost array
    // One index more than the depth names nothing.
    EXPECT_EQ(document.GetValue(path + "[0]"), "");
}

// A document nested deeper or made of more nodes than the limits is refused
// as a text without a document is: ParseText answers false and nothing is
// left to query. Up to the limits, documents read as always.
TEST(JsonDocument, DocumentsPastTheLimitsAreRefused)
{
    const auto nested = [](int brackets) { return std::string(brackets, '[') + "7" + std::string(brackets, ']'); };
    // Builds levels nested objects with key "a", so the 1 sits at level levels + 1, as in nested.
    const auto objects = [](int levels) {
        std::string text;
        for (int i = 0; i < levels; ++i)
            text += "{\"a\":";
        text += "1";
        return text + std::string(levels, '}');
    };
    struct Case {
        const char* name;
        std::string text;
        int maxDepth;
        std::size_t maxNodes;
        bool parses;
    };
    // With a depth limit of 10, nested(9) puts the 7 at level 10 and is kept, while nested(10)
    // reaches 11 and is refused. Eleven unclosed brackets are refused too, since the innermost one
    // already sits past the limit. With a node limit of 5, the root and four elements fit and a
    // fifth element does not. Empty elements count against the limit as well.
    const Case cases[] = {
        // n brackets put the 7 at level n + 1.
        {"arrays up to the depth", nested(9), 10, 100, true},
        {"arrays past the depth", nested(10), 10, 100, false},
        {"objects up to the depth", objects(9), 10, 100, true},
        {"objects past the depth", objects(10), 10, 100, false},
        {"never closed past the depth", std::string(11, '['), 10, 100, false},
        // The root and n elements.
        {"elements up to the node limit", "[1,2,3,4]", 10, 5, true},
        {"elements past the node limit", "[1,2,3,4,5]", 10, 5, false},
        {"empty elements past the node limit", "[,,,,,,]", 10, 5, false},
        {"default limits: a real page", R"({"games":{"numFound":"1","game":[{"path":"/p"}]}})",
            JsonDocument::kDefaultMaxDepth, JsonDocument::kDefaultMaxNodes, true},
        {"default limits: a nesting bomb", nested(JsonDocument::kDefaultMaxDepth), JsonDocument::kDefaultMaxDepth,
            JsonDocument::kDefaultMaxNodes, false},
    };
    for (const Case& c : cases) {
        JsonDocument document;
        document.SetLimits(c.maxDepth, c.maxNodes);
        EXPECT_EQ(document.ParseText(c.text), c.parses) << c.name;
        EXPECT_EQ(document.WasRefused(), !c.parses) << c.name;
        if (c.parses)
            continue;
        // A refused document keeps no nodes, so even the root query is empty.
        EXPECT_EQ(document.NodeCount(), 0) << c.name;
        EXPECT_EQ(document.GetValue(""), "") << c.name;
        // Fed in pieces, the document is refused all the same, and stays
        // refused for the bytes fed after.
        JsonDocument fed;
        fed.SetLimits(c.maxDepth, c.maxNodes);
        // Fed one byte at a time, the refusal must hold however the text is split.
        for (char byte : c.text)
            fed.FeedBytes(std::string_view(&byte, 1));
        EXPECT_TRUE(fed.WasRefused()) << c.name;
        EXPECT_EQ(fed.NodeCount(), 0) << c.name;
        // The document reads the next text afresh.
        EXPECT_TRUE(document.ParseText("{\"a\":1}")) << c.name;
        EXPECT_EQ(document.GetValue("a"), "1") << c.name;
    }
}

TEST(JsonDocument, GbkPathsKeepDoubleByteCharactersWhole)
{
    // The second byte of this GBK character is "[": it does not begin a component.
    const std::string name = "\x81\x5B";
    JsonDocument document;
    document.ParseText("{\"" + name + "\":{\"x\":1}}");
    EXPECT_EQ(document.GetValue(name + ".x"), "1");
    // Root, the named object, then "x": both the index lookup and the reference scan must put "x"
    // third.
    EXPECT_EQ(LiteralPathScan(NodesOf(document), name + ".x"), 3);
}

struct FinishCase {
    std::string text;
    int maxDepth;
    std::size_t maxNodes;
};

// A document fed in pieces and finished answers as ParseText does for the
// whole text: parsed or not, refused past a limit or not, the same nodes.
TEST(JsonDocument, AFinishedFeedAnswersAsTheWholeText)
{
    // For `{"a":[[[[1]]]]}` the 1 sits at level 6, so a depth limit of 4 refuses it and 6 keeps
    // it. `{"a":[1,2,3,4,5,6]}` has 8 nodes against a limit of 5, while three elements make
    // exactly 5. The others cover a cut-off document, an empty object, text with no brackets and
    // empty text.
    const FinishCase cases[] = {
        {R"({"offers":[{"a":1},{"b":"x\"y"}]})", JsonDocument::kDefaultMaxDepth, JsonDocument::kDefaultMaxNodes},
        {R"({"offers":[{"a":1},{"b":)", JsonDocument::kDefaultMaxDepth, JsonDocument::kDefaultMaxNodes},
        {"{}", JsonDocument::kDefaultMaxDepth, JsonDocument::kDefaultMaxNodes},
        {"no document", JsonDocument::kDefaultMaxDepth, JsonDocument::kDefaultMaxNodes},
        {"", JsonDocument::kDefaultMaxDepth, JsonDocument::kDefaultMaxNodes},
        {R"({"a":[[[[1]]]]})", 4, JsonDocument::kDefaultMaxNodes},
        {R"({"a":[[[[1]]]]})", 6, JsonDocument::kDefaultMaxNodes},
        {R"({"a":[1,2,3,4,5,6]})", JsonDocument::kDefaultMaxDepth, 5},
        {R"({"a":[1,2,3]})", JsonDocument::kDefaultMaxDepth, 5},
    };
    for (const FinishCase& c : cases) {
        JsonDocument whole;
        whole.SetLimits(c.maxDepth, c.maxNodes);
        const bool parsed = whole.ParseText(c.text);
        // Pieces of 1, 3 and 8 bytes; FinishFeed must give the answer ParseText gave, with the
        // same refusal and the same nodes.
        for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{8}}) {
            JsonDocument fed;
            fed.SetLimits(c.maxDepth, c.maxNodes);
            for (std::size_t at = 0; at < c.text.size(); at += piece)
                fed.FeedBytes(std::string_view(c.text).substr(at, piece));
            EXPECT_EQ(fed.FinishFeed(), parsed) << c.text << " in pieces of " << piece;
            EXPECT_EQ(fed.WasRefused(), whole.WasRefused()) << c.text << " in pieces of " << piece;
            EXPECT_EQ(Describe(NodesOf(fed)), Describe(NodesOf(whole))) << c.text << " in pieces of " << piece;
        }
    }
    JsonDocument deep;
    deep.SetLimits(4, JsonDocument::kDefaultMaxNodes);
    deep.FeedText(R"({"a":[[[[1]]]]})");
    // Fed whole in one piece, the deep text is still refused at FinishFeed.
    EXPECT_FALSE(deep.FinishFeed());
    EXPECT_TRUE(deep.WasRefused());
}

}  // namespace
}  // namespace pricorne
