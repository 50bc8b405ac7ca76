#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Shaders/ShaderPropertyTable.h"
#include "Runtime/Shaders/SphericalHarmonicsPropertyTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
int CountOccurrences(const std::string& text, const std::string& needle)
{
    int count = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++count;
    return count;
}

SphericalHarmonicsL2 MakeSH(float base)
{
    SphericalHarmonicsL2 sh;
    for (int i = 0; i < 27; ++i)
        sh.coefficients[i] = base + static_cast<float>(i);
    return sh;
}

int FindSH(const ShaderPropertyTable& table, int builtin)
{
    return table.FindInSection(MakeBuiltinVectorPropertyName(builtin), kShaderPropVector);
}
} // namespace

TEST(ShaderPropertyTable, InsertKeepsSectionsAndOffsets)
{
    ShaderPropertyTable table(kMemDefault);
    FastPropertyName a, b, c;
    a.index = 5;
    b.index = 6;
    c.index = 7;
    EXPECT_EQ(table.InsertArrayProperty(a, kShaderPropMatrix, 1), 0);
    EXPECT_EQ(table.InsertArrayProperty(b, kShaderPropVector, 3), 0); // vectors come before matrices
    EXPECT_EQ(table.InsertArrayProperty(c, kShaderPropFloat, 1), 0);
    EXPECT_EQ(table.GetSectionBegin(kShaderPropVector), 1);
    EXPECT_EQ(table.GetSectionEnd(kShaderPropVector), 2);
    EXPECT_EQ(table.FindInSection(a, kShaderPropMatrix), 2);
    EXPECT_EQ(GetDescriptorOffset(table.GetDescriptors()[2]), 0u);  // the matrix keeps its first offset
    EXPECT_EQ(GetDescriptorOffset(table.GetDescriptors()[1]), 64u);
    EXPECT_EQ(table.GetArraySize(1), 3);
    EXPECT_EQ(table.GetValueBufferSize(), 64u + 48u + 4u);
    EXPECT_EQ(table.FindOrInsertVectorArray(b, 10), 1);
    EXPECT_EQ(table.FindOrInsertVectorArray(c, 0), -1);
    EXPECT_EQ(table.InsertArrayProperty(c, 9, 1), -1);
}

TEST(ShaderPropertyTable, ValueBufferStaysWithinTwentyBitOffsets)
{
    ShaderPropertyTable table(kMemDefault);
    FastPropertyName name;
    int inserted = 0;
    for (name.index = 0; name.index < 100; ++name.index)
        if (table.InsertArrayProperty(name, kShaderPropMatrix, 1023) >= 0)
            ++inserted;
    EXPECT_EQ(inserted, 16); // 16 arrays of 1023 matrices fill just under 1 MiB
    EXPECT_LE(table.GetValueBufferSize(), 1u << 20);
}

TEST(SphericalHarmonicsPropertyTable, CopiesShaderFormIntoSevenArrays)
{
    LogTestCapture log;
    ShaderPropertyTable table(kMemDefault);
    const SphericalHarmonicsL2 source[3] = {MakeSH(0), MakeSH(100), MakeSH(200)};
    CopySHCoefficientArraysToPropertyTable(table, source, 3, 1, 0, 2);
    for (int v = 0; v < 7; ++v)
    {
        const int entry = FindSH(table, kShaderVecSHAr + v);
        ASSERT_GE(entry, 0);
        EXPECT_EQ(table.GetArraySize(entry), 2);
    }
    Vector4f expected[7];
    source[2].GetShaderConstants(expected);
    EXPECT_EQ(table.GetVectorArray(FindSH(table, kShaderVecSHBg))[1], expected[4]);
    EXPECT_EQ(table.GetVectorArray(FindSH(table, kShaderVecSHC))[1], expected[6]);

    Vector4f read[7];
    ReadSHConstantsFromPropertyTable(read, &table);
    source[1].GetShaderConstants(expected);
    for (int v = 0; v < 7; ++v)
        EXPECT_EQ(read[v], expected[v]);
    ReadSHConstantsFromPropertyTable(read, nullptr);
    EXPECT_EQ(read[6], Vector4f(0, 0, 0, 1));
    EXPECT_TRUE(log.Text().empty());
}

TEST(SphericalHarmonicsPropertyTable, OutOfRangeAndClampedCounts)
{
    LogTestCapture log;
    const std::vector<SphericalHarmonicsL2> many(2000, MakeSH(1));
    {
        ShaderPropertyTable table(kMemDefault);
        CopySHCoefficientArraysToPropertyTable(table, many.data(), 2, 0, 1022, 2);
        EXPECT_EQ(table.GetArraySize(FindSH(table, kShaderVecSHAr)), 2);
        EXPECT_EQ(CountOccurrences(log.Text(), "destStart is out of range. Ignoring."), 1);
    }
    log.Clear();
    {
        ShaderPropertyTable table(kMemDefault);
        CopySHCoefficientArraysToPropertyTable(table, many.data(), 2000, 0, 0, 2000);
        EXPECT_EQ(CountOccurrences(log.Text(), "Clamp count to 1023"), 1);
        for (int v = 0; v < 7; ++v)
            EXPECT_EQ(table.GetArraySize(FindSH(table, kShaderVecSHAr + v)), 1023);
        CopySHCoefficientArraysToPropertyTable(table, many.data(), 2000, 0, 1023, 1);
        EXPECT_EQ(CountOccurrences(log.Text(), kDestStartOutOfRangeMessage), 1);
    }
    log.Clear();
    {
        // Negative or out-of-range starts and counts are refused instead of reading outside the source.
        ShaderPropertyTable table(kMemDefault);
        CopySHCoefficientArraysToPropertyTable(table, many.data(), 3, -1, 0, 2);
        CopySHCoefficientArraysToPropertyTable(table, many.data(), 3, 2, 0, 2);
        CopySHCoefficientArraysToPropertyTable(table, many.data(), 3, 0, 0, -5);
        CopySHCoefficientArraysToPropertyTable(table, many.data(), 3, 0, -1, 1);
        CopySHCoefficientArraysToPropertyTable(table, many.data(), 3, 0x7FFFFFFF, 0, 0x7FFFFFFF);
        EXPECT_EQ(table.GetEntryCount(), 0);
        EXPECT_EQ(CountOccurrences(log.Text(), "sourceStart and count are out of range of the source array. Ignoring."),
                  4);
        EXPECT_EQ(CountOccurrences(log.Text(), kDestStartOutOfRangeMessage), 1);
    }
}

TEST(SphericalHarmonicsPropertyTable, ProbeOcclusionCopy)
{
    LogTestCapture log;
    ShaderPropertyTable table(kMemDefault);
    const Vector4f source[4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    CopyProbeOcclusionArrayToPropertyTable(table, source, 4, 0, 0, 3);
    const int entry = FindSH(table, kShaderVecProbesOcclusion);
    ASSERT_GE(entry, 0);
    EXPECT_EQ(table.GetArraySize(entry), 3);
    // Copying into an existing shorter array keeps only what fits.
    CopyProbeOcclusionArrayToPropertyTable(table, source, 4, 2, 1, 2);
    const Vector4f* values = table.GetVectorArray(entry);
    EXPECT_EQ(values[0], source[0]);
    EXPECT_EQ(values[1], source[2]);
    EXPECT_EQ(values[2], source[3]);
    CopyProbeOcclusionArrayToPropertyTable(table, source, 4, 0, 3, 1);
    EXPECT_EQ(CountOccurrences(log.Text(), kDestStartOutOfRangeMessage), 1);
    CopyProbeOcclusionArrayToPropertyTable(table, source, 4, 3, 0, 2);
    EXPECT_EQ(CountOccurrences(log.Text(), kSourceRangeOutOfRangeMessage), 1);
    EXPECT_STREQ(MakeBuiltinVectorPropertyName(kShaderVecProbesOcclusion).GetName(),
                 "tolvo_ProbesOcclusion");
}
