/*
 * Checks that OnSalePathIndex::Contains gives the same answer as FindText(joined, path) > 0 on a
 * list of paths joined with CR LF. The hand-written cases cover matches across line breaks, empty
 * lists and paths, and matches that start or end inside double-byte characters. A separate test
 * covers paths far longer than usual. A seeded random test then compares the two on thousands of
 * lists and probes.
 */
#include "catalogue/OnSalePathIndex.h"

#include "support/TextHelpers.h"

#include <gtest/gtest.h>

#include <random>

namespace pricorne {
namespace {

// name labels a failing case in the output, joined is the list the index is built from, and
// expected is the written answer.
struct ContainsCase {
    const char* name;
    std::string joined;
    std::string path;
    bool expected;
};

// The cases show that a match may start or end anywhere in the list, line breaks included, but
// never inside a double-byte character; an empty path is found in any non-empty list.
TEST(OnSalePathIndex, AnswersAsAScanOfTheJoinedList)
{
    const std::string two = "/fifa/fifa-21/standard-edition\r\n/sims/the-sims-4/standard-edition\r\n";
    // "中" is D6 D0 and "文" is CE C4 in GBK; a UTF-8 "中" is E4 B8 AD.
    const ContainsCase cases[] = {
        {"whole path", two, "/sims/the-sims-4/standard-edition", true},
        {"first path", two, "/fifa/fifa-21/standard-edition", true},
        {"part of a longer path", two, "/the-sims-4/standard", true},
        {"across the line break", two, "edition\r\n/sims", true},
        {"letter case counts", two, "/Sims/the-sims-4/standard-edition", false},
        {"absent path", two, "/battlefield/battlefield-1/standard-edition", false},
        {"longer than any path", two, two + "x", false},
        {"empty path in a list", two, "", true},
        {"empty path in a list of one bare line break", "\r\n", "", true},
        {"empty path in an empty list", "", "", false},
        {"any path in an empty list", "", "/a", false},
        {"inside a double-byte character", "\xD6\xD0\xCE\xC4\r\n", "\xD0\xCE", false},
        {"on a character boundary", "\xD6\xD0\xCE\xC4\r\n", "\xCE\xC4\r\n", true},
        {"after a UTF-8 character the slash is a trail byte", "/a\xE4\xB8\xAD/b\r\n", "/b", false},
        {"the same slash found where it stands on a boundary", "/a\xE4\xB8\xAD/b\r\n/b\r\n", "/b", true},
        {"path ending in a lead byte", "/x\x81/y\r\n", "/x\x81", true},
    };
    for (const ContainsCase& c : cases) {
        const OnSalePathIndex index(c.joined);
        EXPECT_EQ(index.Contains(c.path), c.expected) << c.name;
        // Each case is also checked against FindText, so an expectation written wrongly by hand
        // fails here even if the index agrees with it.
        EXPECT_EQ(index.Contains(c.path), FindText(c.joined, c.path) > 0) << c.name;
    }
}

// The test name says the index keeps sorted keys shorter than some paths; paths sharing a 301-byte
// prefix must still be told apart.
TEST(OnSalePathIndex, PathsLongerThanTheSortedKeysAreFoundToo)
{
    // 303 bytes: a slash, 300 'a' and "/b".
    const std::string longPath = "/" + std::string(300, 'a') + "/b";
    const std::string joined = "/x\r\n" + longPath + "\r\n";
    const OnSalePathIndex index(joined);
    EXPECT_TRUE(index.Contains(longPath));
    // Dropping the leading slash gives a match that starts inside a line.
    EXPECT_TRUE(index.Contains(longPath.substr(1)));
    // Runs past the end of the list, so it is absent.
    EXPECT_FALSE(index.Contains(longPath + "/c"));
    // Shares every byte with longPath but the last, so only a full comparison rejects it.
    EXPECT_FALSE(index.Contains("/" + std::string(300, 'a') + "/c"));
}

// Random lists over a few bytes that matter (ASCII, GBK lead bytes, UTF-8
// bytes, line breaks) against random paths, cut from the list at any byte or
// made up: the index must agree with FindText on every one.
TEST(OnSalePathIndex, AgreesWithFindTextOnRandomLists)
{
    // Eleven bytes: five ASCII ones including CR and LF, then six high or mixed bytes that form or
    // break multi-byte characters.
    const std::string alphabet = std::string("/ab\r\n") + "\x81\xD6\xE4\xB8\xAD\x40";
    // A fixed seed makes a failure repeat at the same round and probe.
    std::mt19937 random(20261213);
    auto pick = [&](std::size_t size) {
        std::string text;
        for (std::size_t i = 0; i < size; ++i)
            text += alphabet[random() % alphabet.size()];
        return text;
    };
    int found = 0;
    int missed = 0;
    for (int round = 0; round < 300; ++round) {
        // Lengths run from 0 to 199, so empty lists occur too.
        const std::string joined = pick(random() % 200);
        const OnSalePathIndex index(joined);
        for (int probe = 0; probe < 40; ++probe) {
            std::string path;
            // Even probes cut 1 to 12 bytes from a random byte of the list, and substr clips them
            // at its end, so most are found; odd probes make up 0 to 5 bytes, the empty path
            // included, and are mostly absent.
            if (probe % 2 == 0 && !joined.empty()) {
                const std::size_t from = random() % joined.size();
                path = joined.substr(from, 1 + random() % 12);
            } else {
                path = pick(random() % 6);
            }
            const bool expected = FindText(joined, path) > 0;
            // ASSERT stops at the first disagreement, so the output names a single round and
            // probe.
            ASSERT_EQ(index.Contains(path), expected) << "round " << round << " probe " << probe;
            ++(expected ? found : missed);
        }
    }
    // Both answers must have been put to the test.
    EXPECT_GT(found, 1000);
    // 300 rounds of 40 probes give 12000 answers; requiring over 1000 of each kind catches a
    // generator that only ever tests one side.
    EXPECT_GT(missed, 1000);
}

}  // namespace
}  // namespace pricorne
