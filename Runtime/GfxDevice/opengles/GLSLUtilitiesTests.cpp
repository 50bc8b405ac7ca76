#include "Runtime/GfxDevice/opengles/GLSLUtilities.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct Extracted
{
    std::string result, remainder;
};
Extracted Extract(const char* name, const std::string& source)
{
    CoreString remainder;
    CoreString result = ExtractIfdefBlocks(CoreString(name), CoreString(source.c_str(), source.size()), &remainder);
    return Extracted{std::string(result.c_str(), result.size()), std::string(remainder.c_str(), remainder.size())};
}
} // namespace

TEST(GLSLUtilities, ExtractIfdefBlocks)
{
    struct Case
    {
        const char* source;
        const char* result;
        const char* remainder;
    } cases[] = {
        {"a\n#ifdef VERTEX\nv\n#endif\nb", "\nv\n", "a\nb"},
        {"#ifdef VERTEXLIGHT\nx\n#endif\n", "", "#ifdef VERTEXLIGHT\nx\n#endif\n"},
        {"#ifdef VERTEX\n#ifdef A\nn\n#endif\nv\n#endif\nrest", "\n#ifdef A\nn\n#endif\nv\n", "rest"},
        {"#ifdef VERTEX\n1\n#endif\nmid\n#ifdef VERTEX\n2\n#endif\nend", "\n1\n\n2\n", "mid\nend"},
        {"no tag here", "", "no tag here"},
        // "#endif" ending the text: nothing is read past it.
        {"x\n#ifdef VERTEX\nv\n#endif", "\nv\n", "x\n"},
        {"#ifdef VERTEX\nv\n#endif\n", "\nv\n", ""},
        // A missing "#endif" ends the extraction.
        {"#ifdef VERTEX\nv\n", "", "#ifdef VERTEX\nv\n"},
        // The tag at the very end is not followed by white space.
        {"#ifdef VERTEX", "", "#ifdef VERTEX"},
    };
    for (const Case& c : cases)
    {
        const Extracted e = Extract("VERTEX", c.source);
        EXPECT_EQ(c.result, e.result) << c.source;
        EXPECT_EQ(c.remainder, e.remainder) << c.source;
    }
    // Stages are taken one after the other from what the previous extraction left.
    const Extracted vertex = Extract("VERTEX", "#ifdef VERTEX\nv\n#endif\n#ifdef FRAGMENT\nf\n#endif\n");
    EXPECT_EQ("\nf\n", Extract("FRAGMENT", vertex.remainder).result);
}

TEST(GLSLUtilities, ArrayUniformNames)
{
    bool zero = true;
    EXPECT_TRUE(IsArrayUniformName("_Colors[0]", 10, 1, &zero));
    EXPECT_TRUE(zero);
    EXPECT_FALSE(IsArrayUniformName("_Color", 6, 1, &zero));
    EXPECT_FALSE(zero);
    EXPECT_TRUE(IsArrayUniformName("_Color", 6, 4, nullptr));
    EXPECT_FALSE(IsArrayUniformName("[0]", 3, 1, &zero));
    EXPECT_FALSE(zero);
}

TEST(GLSLUtilities, StructArrayMemberNames)
{
    CoreString structName, memberName, error;
    int index = -1;
    EXPECT_FALSE(ParseStructArrayMemberName("plain", structName, memberName, index, error));
    ASSERT_TRUE(ParseStructArrayMemberName("lights[2].color", structName, memberName, index, error));
    EXPECT_STREQ("lights", structName.c_str());
    EXPECT_STREQ("color", memberName.c_str());
    EXPECT_EQ(2, index);
    EXPECT_TRUE(error.empty());
    ASSERT_TRUE(ParseStructArrayMemberName("lights[0].color", structName, memberName, index, error));
    EXPECT_EQ(0, index);
    EXPECT_TRUE(ParseStructArrayMemberName("lights[x].color", structName, memberName, index, error));
    EXPECT_STREQ("array index of struct parameter 'lights[x].color' cannot be recognized", error.c_str());
    EXPECT_TRUE(ParseStructArrayMemberName("a[1].b[2].c", structName, memberName, index, error));
    EXPECT_STREQ("struct parameter 'a[1].b[2].c' has nested arrays", error.c_str());
}
