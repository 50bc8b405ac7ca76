#include "Runtime/Shaders/ShaderProgramData.h"

#include <cstring>
#include <gtest/gtest.h>
#include <lz4.h>

#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Utilities/Compression.h"

namespace
{
dynamic_array<uint32_t> Words(std::initializer_list<uint32_t> values)
{
    dynamic_array<uint32_t> words;
    for (uint32_t value : values)
        words.push_back(value);
    return words;
}

// A program-data table of two platforms (GL core, then the null device's entry) in one LZ4 blob.
struct ProgramTable
{
    dynamic_array<uint32_t> platforms, offsets, compressedLengths, decompressedLengths;
    dynamic_array<uint8_t> blob;
    std::string first = std::string(300, 'a') + "first entry", second = "second entry " + std::string(200, 'b');

    ProgramTable()
    {
        platforms = Words({15, 5});
        for (const std::string* text : {&first, &second})
        {
            std::vector<char> packed(LZ4_compressBound(static_cast<int>(text->size())));
            const int length = LZ4_compress_default(text->data(), packed.data(), static_cast<int>(text->size()),
                                                    static_cast<int>(packed.size()));
            offsets.push_back(static_cast<uint32_t>(blob.size()));
            compressedLengths.push_back(static_cast<uint32_t>(length));
            decompressedLengths.push_back(static_cast<uint32_t>(text->size()));
            for (int i = 0; i < length; ++i)
                blob.push_back(static_cast<uint8_t>(packed[i]));
        }
    }
    ShaderBlobUnpackResult Unpack(dynamic_array<uint8_t>& out) const
    {
        return UnpackShaderProgramData(platforms, offsets, compressedLengths, decompressedLengths, blob, out);
    }
};

std::string Text(const dynamic_array<uint8_t>& data)
{
    return std::string(reinterpret_cast<const char*>(data.data()), data.size());
}

int32_t s_FakeRenderer = 4;
int32_t FakeRenderer()
{
    return s_FakeRenderer;
}
struct RendererOverride
{
    explicit RendererOverride(int32_t kind) { s_FakeRenderer = kind, SetUnderlyingRendererKindQuery(&FakeRenderer); }
    ~RendererOverride() { SetUnderlyingRendererKindQuery(nullptr); }
};
} // namespace

TEST(ShaderProgramData, RendererTableCoversAllTwentySixKinds)
{
    const uint32_t expected[26] = {21, 21, 4,  21, 21, 21, 21, 21, 5,  21, 21, 9,  10,
                                   11, 12, 21, 14, 15, 4,  16, 21, 18, 19, 20, 1,  21};
    for (int32_t kind = 0; kind < 26; ++kind)
        EXPECT_EQ(ShaderCompilerPlatformForRenderer(kind), expected[kind]) << kind;
    EXPECT_EQ(ShaderCompilerPlatformForRenderer(-1), 21u);
    EXPECT_EQ(ShaderCompilerPlatformForRenderer(26), 21u);
}

TEST(ShaderProgramData, PlatformChoice)
{
    const uint32_t platforms[] = {5, 15, 15};
    LogTestCapture capture;
    EXPECT_EQ(FindShaderBlobPlatformIndex(17, platforms, 3), 1u); // GL core: first equal entry
    EXPECT_EQ(FindShaderBlobPlatformIndex(8, platforms, 3), 0u);
    EXPECT_EQ(FindShaderBlobPlatformIndex(4, platforms, 0), 0u); // null device: entry 0, silently
    EXPECT_TRUE(capture.Messages().empty());

    EXPECT_EQ(FindShaderBlobPlatformIndex(21, platforms, 3), 0u);
    ASSERT_EQ(capture.Messages().size(), 1u);
    EXPECT_EQ(capture.Messages()[0], "Desired shader compiler platform 18 is not available in shader blob");
}

TEST(ShaderProgramData, OnlyTheRunningPlatformsEntryIsUnpacked)
{
    ProgramTable table;
    dynamic_array<uint8_t> out;
    {
        RendererOverride gl(17);
        EXPECT_EQ(table.Unpack(out), ShaderBlobUnpackResult::kUnpacked);
        EXPECT_EQ(Text(out), table.first);
    }
    {
        RendererOverride gles(8);
        EXPECT_EQ(table.Unpack(out), ShaderBlobUnpackResult::kUnpacked);
        EXPECT_EQ(Text(out), table.second);
    }
    // No query installed: the null device, entry 0.
    EXPECT_EQ(table.Unpack(out), ShaderBlobUnpackResult::kUnpacked);
    EXPECT_EQ(Text(out), table.first);
}

TEST(ShaderProgramData, EntriesWithNothingToUnpackKeepThePreviousData)
{
    ProgramTable table;
    dynamic_array<uint8_t> out;
    out.push_back(7);
    ProgramTable zeroLength = table;
    zeroLength.compressedLengths[0] = 0;
    ProgramTable offsetOutside = table;
    offsetOutside.offsets[0] = static_cast<uint32_t>(table.blob.size());
    ProgramTable shortLengths = table;
    shortLengths.decompressedLengths.clear();
    ProgramTable noPlatforms = table;
    noPlatforms.platforms.clear();
    for (const ProgramTable* case_ : {&zeroLength, &offsetOutside, &shortLengths, &noPlatforms})
    {
        EXPECT_EQ(case_->Unpack(out), ShaderBlobUnpackResult::kNothingToUnpack);
        ASSERT_EQ(out.size(), 1u);
    }
}

TEST(ShaderProgramData, CorruptEntriesKeepNoProgramData)
{
    ProgramTable table;
    struct Case
    {
        const char* name;
        void (*corrupt)(ProgramTable&);
    };
    const Case cases[] = {
        {"runs past the blob", [](ProgramTable& t) { t.compressedLengths[0] = static_cast<uint32_t>(t.blob.size()) + 1; }},
        {"length wraps around", [](ProgramTable& t) { t.offsets[0] = 1, t.compressedLengths[0] = 0xFFFFFFFFu; }},
        {"huge unpacked size", [](ProgramTable& t) { t.decompressedLengths[0] = 0xFFFFFFF0u; }},
        {"implausible ratio", [](ProgramTable& t) { t.decompressedLengths[0] = t.compressedLengths[0] * 300u; }},
        {"unpacked size too small", [](ProgramTable& t) { t.decompressedLengths[0] -= 1; }},
        {"unpacked size too large", [](ProgramTable& t) { t.decompressedLengths[0] += 1; }},
        {"garbage bytes", [](ProgramTable& t) { std::memset(t.blob.data(), 0xF0, t.compressedLengths[0]); }},
    };
    for (const Case& c : cases)
    {
        ProgramTable table2 = table;
        c.corrupt(table2);
        dynamic_array<uint8_t> out;
        out.push_back(7);
        LogTestCapture capture;
        EXPECT_EQ(table2.Unpack(out), ShaderBlobUnpackResult::kFailed) << c.name;
        EXPECT_TRUE(out.empty()) << c.name;
        ASSERT_EQ(capture.Messages().size(), 1u) << c.name;
        if (c.corrupt == cases[0].corrupt)
        {
            EXPECT_EQ(capture.Messages()[0],
                      "Shader program data runs past the end of the compressed data; the shader keeps no program data.");
        }
    }
}
