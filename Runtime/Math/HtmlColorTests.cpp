#include "Runtime/Math/HtmlColor.h"

#include <gtest/gtest.h>

TEST(HtmlColor, ParsesNamesAndHexForms)
{
    struct Case
    {
        const char* text;
        bool ok;
        Color32 expected;
    };
    const Color32 white(255, 255, 255, 255);
    const Case cases[] = {
        {"RED", true, Color32(255, 0, 0, 255)},
        {"Red", true, Color32(255, 0, 0, 255)},
        {"lightBlue", true, Color32(173, 216, 230, 255)},
        {"magenta", true, Color32(255, 0, 255, 255)},
        {"grey", true, Color32(128, 128, 128, 255)},
        {"gray", false, white},
        {"redd", false, white},
        {"re", false, white},
        {"", false, white},
        {"#F00", true, Color32(255, 0, 0, 255)},
        {"#1a2", true, Color32(0x11, 0xAA, 0x22, 255)},
        {"#F008", true, Color32(255, 0, 0, 136)},
        {"#ff000080", true, Color32(255, 0, 0, 128)},
        {"#FF0000", true, Color32(255, 0, 0, 255)},
        {"#ff00", true, Color32(255, 255, 0, 0)},
        {"#12345", false, white},
        {"#1234567890", false, white},
        {"#GG0000", false, white},
        {"#", false, white},
        {"#1", false, white},
        {"#12", false, white},
        {"#1234567", false, white},
    };
    for (const Case& c : cases)
    {
        Color32 out(1, 2, 3, 4);
        EXPECT_EQ(ParseHtmlColor(c.text, out), c.ok) << c.text;
        EXPECT_EQ(out, c.expected) << c.text;
    }
    Color32 out;
    EXPECT_FALSE(ParseHtmlColor(std::string_view("red\0x", 5), out)); // the whole text must match
}
