#include "Runtime/Shaders/ShaderKeywords.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
class ShaderKeywordsTest : public testing::Test
{
protected:
    void SetUp() override { RegisterRuntimeInitializeAndCleanup::ExecuteInitializations(); }
    void TearDown() override { RegisterRuntimeInitializeAndCleanup::ExecuteCleanup(); }

    static ShaderKeywordMask Parse(const std::string& text)
    {
        ShaderKeywordMask mask;
        ParseKeywordString(CoreString(text.c_str()), mask);
        return mask;
    }
    static std::string Print(const ShaderKeywordMask& mask)
    {
        CoreString out;
        ShaderKeywordMask::ToString(mask, out);
        return out.c_str();
    }
};
} // namespace

TEST_F(ShaderKeywordsTest, BuiltinsComeFirstAndNewNamesFollowInOrder)
{
    ASSERT_TRUE(ShaderKeywordRegistry::Exists());
    EXPECT_EQ(ShaderKeywordRegistry::GetKeywordCount(), kBuiltinShaderKeywordCount);
    for (int i = 0; i < kBuiltinShaderKeywordCount; ++i)
        EXPECT_EQ(ShaderKeywordRegistry::GetOrCreateKeyword(kBuiltinShaderKeywordNames[i]), i);
    EXPECT_EQ(ShaderKeywordRegistry::GetOrCreateKeyword("SPOT"), 0);
    EXPECT_EQ(ShaderKeywordRegistry::GetOrCreateKeyword("FOG_EXP2"), 19);
    EXPECT_EQ(ShaderKeywordRegistry::GetOrCreateKeyword("EDITOR_VISUALIZATION"), 33);
    EXPECT_EQ(ShaderKeywordRegistry::GetOrCreateKeyword("_NORMALMAP"), 34);
    EXPECT_EQ(ShaderKeywordRegistry::GetOrCreateKeyword("fog_linear"), 35); // case matters
    EXPECT_EQ(ShaderKeywordRegistry::GetOrCreateKeyword("_NORMALMAP"), 34);
    EXPECT_STREQ(ShaderKeywordRegistry::GetKeywordName(35), "fog_linear");
    EXPECT_STREQ(ShaderKeywordRegistry::GetKeywordName(36), "");
}

TEST_F(ShaderKeywordsTest, ConcurrentRegistrationGivesOneIndexPerName)
{
    std::vector<std::vector<int>> indices(6);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < indices.size(); ++t)
        threads.emplace_back([&indices, t] {
            for (int i = 0; i < 100; ++i)
                indices[t].push_back(ShaderKeywordRegistry::GetOrCreateKeyword(("KW_" + std::to_string(i)).c_str()));
        });
    for (std::thread& thread : threads)
        thread.join();
    for (size_t t = 1; t < indices.size(); ++t)
        EXPECT_EQ(indices[t], indices[0]);
    EXPECT_EQ(ShaderKeywordRegistry::GetKeywordCount(), kBuiltinShaderKeywordCount + 100);
}

TEST_F(ShaderKeywordsTest, TheOverflowIsReportedOnceAndNeverSetsBit255)
{
    LogTestCapture capture;
    for (int i = kBuiltinShaderKeywordCount; i < kMaxShaderKeywords; ++i)
        ASSERT_EQ(ShaderKeywordRegistry::GetOrCreateKeyword(("K" + std::to_string(1000 + i)).c_str()), i);
    EXPECT_TRUE(capture.Entries().empty());
    const std::string last = ShaderKeywordRegistry::GetKeywordName(255);

    EXPECT_EQ(ShaderKeywordRegistry::GetOrCreateKeyword("TOO_MANY"), 255);
    EXPECT_EQ(ShaderKeywordRegistry::GetOrCreateKeyword("TOO_MANY"), 255);
    EXPECT_EQ(ShaderKeywordRegistry::GetKeywordCount(), kMaxShaderKeywords);
    const std::vector<LogTestCapture::Entry> entries = capture.Entries();
    ASSERT_EQ(entries.size(), 1u);
    const std::string& message = entries[0].message;
    const std::string head = "Maximum number (256) of shader keywords exceeded, keyword TOO_MANY will be ignored.\n"
                             "You will have to delete some shaders or make them use less keywords.\n"
                             "Keywords used in project now:";
    EXPECT_EQ(message.compare(0, head.size(), head), 0);
    // Every registered name follows, in name order, each after one space.
    EXPECT_NE(message.find(" DIRECTIONAL DIRECTIONAL_COOKIE "), std::string::npos);
    EXPECT_NE(message.find(" " + last), std::string::npos);
    size_t spaces = 0;
    for (size_t i = head.size(); i < message.size(); ++i)
        spaces += message[i] == ' ' ? 1 : 0;
    EXPECT_EQ(spaces, 256u);
    EXPECT_EQ(entries[0].mode & 0x100, 0x100);

    // The refused name answers 255 to callers that ask for an index, but no mask gets bit 255 from it.
    EXPECT_FALSE(Parse("TOO_MANY SPOT").IsEnabled(255));
    EXPECT_TRUE(Parse("TOO_MANY SPOT").IsEnabled(0));
    ShaderKeywordMask fromNames;
    SetKeywordsFromNames({CoreString("TOO_MANY"), CoreString("POINT")}, fromNames);
    EXPECT_FALSE(fromNames.IsEnabled(255));
    EXPECT_EQ(fromNames.CountEnabled(), 1);
    EXPECT_TRUE(Parse(last).IsEnabled(255)); // the real keyword 255 still works
}

TEST_F(ShaderKeywordsTest, ParsingSplitsAtSpacesOnly)
{
    const int a = ShaderKeywordRegistry::GetOrCreateKeyword("_ALPHA");
    const int b = ShaderKeywordRegistry::GetOrCreateKeyword("_BETA");
    struct Case
    {
        const char* text;
        std::vector<int> bits;
    };
    const Case cases[] = {
        {" _ALPHA  _BETA ", {a, b}},
        {"_BETA _ALPHA", {a, b}},
        {"", {}},
        {"   ", {}},
        {"SPOT", {0}},
    };
    for (const Case& c : cases)
    {
        ShaderKeywordMask expected;
        for (int bit : c.bits)
            expected.Enable(bit);
        EXPECT_TRUE(Parse(c.text) == expected) << c.text;
    }
    // A tab belongs to the name: one new keyword.
    const int before = ShaderKeywordRegistry::GetKeywordCount();
    const ShaderKeywordMask tabbed = Parse("_ALPHA\t_BETA");
    EXPECT_EQ(tabbed.CountEnabled(), 1);
    EXPECT_TRUE(tabbed.IsEnabled(before));
    EXPECT_STREQ(ShaderKeywordRegistry::GetKeywordName(before), "_ALPHA\t_BETA");

    // A text past the 2000-byte stack scratch parses the same way from the heap.
    std::string longText(4980, ' ');
    longText += "_ALPHA SPOT _BETA";
    ASSERT_GE(longText.size(), 4990u);
    EXPECT_TRUE(Parse(longText) == Parse("_ALPHA _BETA SPOT"));
    std::string longName(3000, 'N');
    EXPECT_TRUE(Parse(longName + " SPOT").IsEnabled(ShaderKeywordRegistry::GetOrCreateKeyword(longName.c_str())));
    // A name holding a format directive is only ever text.
    EXPECT_EQ(Print(Parse("%s%n%x")), "%s%n%x");
}

TEST_F(ShaderKeywordsTest, NamesPrintSortedByName)
{
    ShaderKeywordMask mask;
    mask.Enable(0); // SPOT
    mask.Enable(6); // SHADOWS_SCREEN
    std::vector<CoreString> names;
    ShaderKeywordMask::GetNames(mask, names);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_STREQ(names[0].c_str(), "SHADOWS_SCREEN");
    EXPECT_STREQ(names[1].c_str(), "SPOT");
    EXPECT_EQ(Print(mask), "SHADOWS_SCREEN SPOT");
    EXPECT_EQ(Print(ShaderKeywordMask()), "");
    // A bit no keyword has gives an empty name, which sorts first and adds no space.
    mask.Enable(200);
    EXPECT_EQ(Print(mask), "SHADOWS_SCREEN SPOT");

    CoreString joined;
    JoinKeywordNamesSorted({CoreString("B"), CoreString("AB"), CoreString("A")}, joined);
    EXPECT_STREQ(joined.c_str(), "A AB B");
    JoinKeywordNames({CoreString("X"), CoreString(""), CoreString("Y")}, joined);
    EXPECT_STREQ(joined.c_str(), "X  Y");
}

TEST(ShaderKeywordMask, WordsAndBits)
{
    ShaderKeywordMask a, b;
    a.Enable(0);
    a.Enable(37);
    b.Enable(255);
    EXPECT_EQ(a.words[1], 1u << 5);
    EXPECT_EQ(b.words[7], 0x80000000u);
    a |= b;
    EXPECT_EQ(a.CountEnabled(), 3);
    EXPECT_TRUE(a != b);
    a.Disable(0);
    a.Disable(37);
    EXPECT_TRUE(a == b);
    b.Reset();
    EXPECT_TRUE(b.IsEmpty());
}

TEST(ShaderTag, WellKnownIdsCaseFoldingAndPassTypes)
{
    EXPECT_EQ(kLightModeTag.id, 0); // nothing before the registry starts
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    ASSERT_TRUE(ShaderTag::RegistryExists());
    const ShaderTag* constants[] = {&kLightModeTag,      &kShadowCasterTag,         &kShadowCollectorTag,
                                    &kVertexTag,         &kVertexLMTag,             &kVertexLMRGBMTag,
                                    &kTrueTag,           &kQueueTag,                &kRequireOptionsTag,
                                    &kForceNoShadowCastingTag, &kIgnoreProjectorTag, &kShadowSupportTag,
                                    &kPassFlagsTag,      &kRenderTypeTag,           &kDisableBatchingTag,
                                    &kLodFadingTag,      &kRenderPipelineTag};
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(constants[i]->id, i + 1);
    EXPECT_EQ(ShaderTag::FromString(CoreString("LightMode")).id, 1);
    EXPECT_STREQ(ShaderTag::ToString(ShaderTag(1)).c_str(), "LIGHTMODE");
    EXPECT_EQ(ShaderTag::FromString(CoreString("renderpipeline")), kRenderPipelineTag);

    const int passIds[kShaderPassTypeCount] = {18, 4, 5, 6, 19, 20, 21, 22, 2, 3, 23, 24, 25, 26, 27};
    for (int type = 0; type < kShaderPassTypeCount; ++type)
        EXPECT_EQ(g_ShaderPassTypeTags[type].id, passIds[type]) << kShaderPassTypeLightModes[type];
    EXPECT_STREQ(ShaderTag::ToString(g_ShaderPassTypeTags[kPassVertex]).c_str(), "Vertex");
    EXPECT_STREQ(ShaderTag::ToString(g_ShaderPassTypeTags[kPassForwardBase]).c_str(), "FORWARDBASE");

    EXPECT_EQ(ShaderTag::FromString(CoreString("")).id, 0);
    EXPECT_STREQ(ShaderTag::ToString(ShaderTag(0)).c_str(), "");
    EXPECT_STREQ(ShaderTag::ToString(ShaderTag(28)).c_str(), "<unknown tag>");
    EXPECT_EQ(ShaderTag::FromString(CoreString("Opaque")).id, 28);
    EXPECT_EQ(ShaderTag::GetOrCreate(CoreString("OPAQUE")).id, 28);
    EXPECT_STREQ(ShaderTag::ToString(ShaderTag(28)).c_str(), "Opaque");
    // Bytes outside A..Z are not folded.
    EXPECT_NE(ShaderTag::FromString(CoreString("\xC4" "X")).id, ShaderTag::FromString(CoreString("\xE4" "x")).id);

    // Concurrent interning of new texts: one id per text.
    std::vector<std::vector<int32_t>> ids(4);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < ids.size(); ++t)
        threads.emplace_back([&ids, t] {
            for (int i = 0; i < 50; ++i)
                ids[t].push_back(ShaderTag::GetOrCreate(CoreString(((t % 2 ? "tag" : "TAG") + std::to_string(i)).c_str())).id);
        });
    for (std::thread& thread : threads)
        thread.join();
    for (size_t t = 1; t < ids.size(); ++t)
        EXPECT_EQ(ids[t], ids[0]);

    EXPECT_TRUE(GetGlobalRenderPipeline().empty());
    GetGlobalRenderPipeline() = "TolvoRenderPipeline";
    EXPECT_STREQ(GetGlobalRenderPipeline().c_str(), "TolvoRenderPipeline");
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    EXPECT_FALSE(ShaderTag::RegistryExists());
    EXPECT_FALSE(ShaderKeywordRegistry::Exists());
}
