/*
 * Checks the list of colour keywords and the search for the keyword nearest to a given colour. The
 * list is tested first for size, order and sample values, and then serves as input to the search,
 * where each keyword must find its own colour exactly. Order matters to both parts: when several
 * keywords share a colour, the search must return the one that comes first in the list. A table of
 * further colours covers near misses, ties and cases where plain RGB distance would choose another
 * name.
 */
#include "colour/colour_names.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>

namespace zentik {
namespace {

// Lets a wrong value show as one readable colour in the failure message. The buffer holds the #,
// six digits and the terminating zero, which suits components from 0 to 255.
std::string hex(int r, int g, int b)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", r, g, b);
    return text;
}

// Searches from the front and returns a pointer to the list's own entry, or nullptr for an unknown
// name, which callers must check before use.
const NamedColour* byName(const char* name)
{
    for (const NamedColour& c : namedColours())
        if (std::strcmp(c.name, name) == 0)
            return &c;
    return nullptr;
}

// Requiring each name to be strictly less than the next proves the order and rules out duplicates
// in one pass.
TEST(NamedColours, TheKeywordsInAlphabeticalOrderOnceEach)
{
    const auto all = namedColours();
    ASSERT_EQ(all.size(), 148u);
    for (std::size_t i = 1; i < all.size(); ++i)
        EXPECT_LT(std::strcmp(all[i - 1].name, all[i].name), 0) << all[i - 1].name << " " << all[i].name;
}

TEST(NamedColours, KeywordValues)
{
    const struct {
        const char* name;
        int r, g, b;
    } known[] = {
        {"aliceblue", 0xF0, 0xF8, 0xFF},  {"lightskyblue", 0x87, 0xCE, 0xFA}, {"skyblue", 0x87, 0xCE, 0xEB},
        {"rebeccapurple", 0x66, 0x33, 0x99}, {"darkgray", 0xA9, 0xA9, 0xA9}, {"darkgrey", 0xA9, 0xA9, 0xA9},
        {"gray", 0x80, 0x80, 0x80},       {"green", 0x00, 0x80, 0x00},        {"lime", 0x00, 0xFF, 0x00},
        {"yellowgreen", 0x9A, 0xCD, 0x32}, {"black", 0, 0, 0},                {"white", 0xFF, 0xFF, 0xFF},
    };
    for (const auto& k : known) {
        const NamedColour* c = byName(k.name);
        // Stops the test here, because the next line dereferences the pointer.
        ASSERT_NE(c, nullptr) << k.name;
        EXPECT_EQ(hex(c->red, c->green, c->blue), hex(k.r, k.g, k.b)) << k.name;
    }
}

TEST(NearestColourName, EveryKeywordNamesItselfExactlyAndSharedColoursTheFirstSpelling)
{
    for (const NamedColour& c : namedColours()) {
        const ColourName found = nearestColourName(c.red, c.green, c.blue);
        ASSERT_NE(found.colour, nullptr);
        EXPECT_TRUE(found.exact) << c.name;
        // The first keyword in the list with this colour.
        const NamedColour* first = &c;
        // Scans from the start and stops at the first match, so c itself is found unless an
        // earlier keyword has the same colour: for darkgrey it is darkgray.
        for (const NamedColour& d : namedColours())
            if (d.red == c.red && d.green == c.green && d.blue == c.blue) {
                first = &d;
                break;
            }
        // Compares entries by address, so the second spelling of a shared colour is not accepted.
        EXPECT_EQ(found.colour, first) << c.name << " gave " << found.colour->name;
    }
}

struct NearestCase {
    const char* colour;
    int r, g, b;
    const char* name;
    bool exact;
    friend void PrintTo(const NearestCase& c, std::ostream* os) { *os << c.colour; }
};

// 88CCFF differs from lightskyblue by 1, 2 and 5 in the three components, but from skyblue by 1, 2
// and 20, so the first is nearer although the two keywords agree in red and green.
const NearestCase kNearest[] = {
    {"88CCFF", 0x88, 0xCC, 0xFF, "lightskyblue", false},
    {"87CEFA", 0x87, 0xCE, 0xFA, "lightskyblue", true},
    {"87CEEB", 0x87, 0xCE, 0xEB, "skyblue", true},
    // One code off a keyword: near, but not the keyword itself.
    {"FF0001", 0xFF, 0x00, 0x01, "red", false},
    {"010101", 0x01, 0x01, 0x01, "black", false},
    {"FEFEFE", 0xFE, 0xFE, 0xFE, "white", false},
    {"663398", 0x66, 0x33, 0x98, "rebeccapurple", false},
    // Ties: keywords sharing a colour give the first spelling, near or exact.
    {"808080", 0x80, 0x80, 0x80, "gray", true},
    {"7F7F7F", 0x7F, 0x7F, 0x7F, "gray", false},
    {"D3D3D3", 0xD3, 0xD3, 0xD3, "lightgray", true},
    {"00FFFF", 0x00, 0xFF, 0xFF, "aqua", true},
    {"00FFFE", 0x00, 0xFF, 0xFE, "aqua", false},
    {"FF00FF", 0xFF, 0x00, 0xFF, "fuchsia", true},
    // The program's default colours.
    {"119911", 0x11, 0x99, 0x11, "forestgreen", false},
    {"123456", 0x12, 0x34, 0x56, "midnightblue", false},
    // Where the nearest by plain RGB distance is another name: a mid green is nearer
    // gray by RGB, an orange red nearer chocolate, a sea blue-green nearer turquoise.
    {"6EA469", 0x6E, 0xA4, 0x69, "mediumseagreen", false},
    {"E7501B", 0xE7, 0x50, 0x1B, "orangered", false},
    {"2CCDCB", 0x2C, 0xCD, 0xCB, "darkturquoise", false},
};

class NearestTable : public ::testing::TestWithParam<NearestCase> {};

TEST_P(NearestTable, NameAndExactness)
{
    const NearestCase& c = GetParam();
    const ColourName found = nearestColourName(c.r, c.g, c.b);
    ASSERT_NE(found.colour, nullptr);
    // Compares the characters; EXPECT_EQ on two char pointers would compare addresses.
    EXPECT_STREQ(found.colour->name, c.name);
    EXPECT_EQ(found.exact, c.exact);
}

INSTANTIATE_TEST_SUITE_P(Colours, NearestTable, ::testing::ValuesIn(kNearest));

} // namespace
} // namespace zentik
