#include "Runtime/Shaders/FastPropertyName.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/StartupPropertyNames.h"
#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Startup/RuntimeInitializeTestSupport.h"

namespace
{
// Queued from a test before the registry's first start, as a static initialiser would: static storage.
FastPropertyName s_QueuedNoninit;
FastPropertyName s_QueuedNew;
FastPropertyName s_QueuedDuplicate;

int32_t Id(const char* name)
{
    return PropertyNameToID(name);
}
} // namespace

TEST(FastPropertyName, QueuedDeclarationsReplayInOrderAtTheRegistryStart)
{
    ASSERT_FALSE(FastPropertyNameRegistry::Exists());
    EXPECT_EQ(FastPropertyNameRegistry::GetPendingCount(), kStartupPropertyNameCount);
    for (const FastPropertyName& name : g_StartupPropertyNames)
    {
        EXPECT_EQ(name.index, -1);
        EXPECT_STREQ(name.GetName(), "<noninit>");
    }
    s_QueuedNoninit.index = 5;
    s_QueuedNoninit.SetName("<noninit>");
    s_QueuedNew.SetName("_QueuedAfterTheList");
    s_QueuedDuplicate.SetName("_MainTex");
    EXPECT_EQ(s_QueuedNoninit.index, 5); // untouched until the replay
    EXPECT_EQ(Id("_MainTex"), -1);        // never queued: no registry yet

    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    ASSERT_TRUE(FastPropertyNameRegistry::Exists());

    // Dense ids in first-declaration order after the empty name; built-in names take no counter value.
    std::map<std::string, int32_t> expected{{"", 0}};
    int32_t next = 1;
    int32_t builtins = 0;
    for (int32_t i = 0; i < kStartupPropertyNameCount; ++i)
    {
        const char* text = kStartupPropertyNameTexts[i];
        int32_t vector = 0;
        if (FindBuiltinVectorParam(text, &vector))
        {
            EXPECT_EQ(g_StartupPropertyNames[i].index, kShaderPropBuiltinVectorFlag | vector) << text;
            builtins += expected.emplace(text, 0).second ? 1 : 0;
            continue;
        }
        const auto inserted = expected.emplace(text, next);
        if (inserted.second)
            ++next;
        EXPECT_EQ(g_StartupPropertyNames[i].index, inserted.first->second) << text;
        EXPECT_STREQ(g_StartupPropertyNames[i].GetName(), text);
    }
    EXPECT_EQ(expected.size(), 166u); // 165 declared names and the empty one
    EXPECT_EQ(builtins, 14);
    EXPECT_EQ(GetStartupPropertyName(kStartupProperty_SpriteRenderData_RendererColor).index, 1);
    EXPECT_EQ(GetStartupPropertyName(kStartupProperty_CanvasUI_MainTex),
              GetStartupPropertyName(kStartupProperty_FlareImageFilter_MainTex));
    EXPECT_EQ(GetStartupPropertyNames(kStartupProperty_TerrainSplat_Splat0)[3].GetName(), std::string("_Splat3"));

    // The test's own queued names came after the list.
    EXPECT_EQ(s_QueuedNoninit.index, -1);
    EXPECT_EQ(s_QueuedNew.index, next);
    EXPECT_EQ(s_QueuedDuplicate.index, Id("_MainTex"));
    EXPECT_EQ(FastPropertyNameRegistry::GetRegisteredNameCount(), next + 1);

    EXPECT_EQ(Id(""), 0);
    EXPECT_STREQ(FastPropertyName{0}.GetName(), "");
    EXPECT_EQ(Id("_Color"), expected["_Color"]);
    EXPECT_NE(Id("_color"), Id("_Color"));
    EXPECT_EQ(Id("_color"), next + 1);
    EXPECT_STREQ(FastPropertyName{next + 2}.GetName(), "<noninit>");
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
}

TEST(FastPropertyName, BuiltinNamesGetTheirTableIds)
{
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    const int32_t before = FastPropertyNameRegistry::GetRegisteredNameCount();
    struct Case
    {
        const char* name;
        uint32_t id;
        const char* canonical;
    };
    const Case cases[] = {
        {"tolvo_SHAr", 0x40000000u + 67, "tolvo_SHAr"},
        {"tolvo_ProbesOcclusion", 0x40000000u + 47, "tolvo_ProbesOcclusion"},
        {"glstate_light2_position", 0x40000000u + 10, "tolvo_LightPosition2"},
        {"tolvo_LightPosition2", 0x40000000u + 10, "tolvo_LightPosition2"},
        {"tolvo_LightColor", 0x40000000u + 0, "tolvo_LightColor0"},
        {"tolvo_HalfStereoSeparation", 0x40000000u + 119, "tolvo_HalfStereoSeparation"},
        {"_World2Shadow", 0x80000006u, "tolvo_WorldToShadow0"},
        {"tolvo_World2Shadow0", 0x80000006u, "tolvo_WorldToShadow0"},
        {"tolvo_WorldToShadow", 0x80000006u, "tolvo_WorldToShadow0"},
        {"tolvo_MatrixPreviousMI", 0x80000000u + 20, "tolvo_MatrixPreviousMI"},
        {"white", 0xC0000000u, "white"},
        {"tolvo_ProbeVolumeSH", 0xC0000000u + 22, "tolvo_ProbeVolumeSH"},
    };
    for (const Case& c : cases)
    {
        FastPropertyName name;
        name.SetName(c.name);
        EXPECT_EQ(static_cast<uint32_t>(name.index), c.id) << c.name;
        EXPECT_STREQ(name.GetName(), c.canonical) << c.name;
        // The second interning comes from the map's cache.
        EXPECT_EQ(static_cast<uint32_t>(Id(c.name)), c.id) << c.name;
    }
    EXPECT_EQ(FastPropertyNameRegistry::GetRegisteredNameCount(), before);
    // Case matters: not built in, so it takes the next index.
    EXPECT_EQ(Id("Tolvo_SHAr"), before);
    // A built-in id held before plays no part.
    FastPropertyName reused = MakeBuiltinVectorPropertyName(kShaderVecSHC);
    reused.SetName("_NotBuiltIn");
    EXPECT_EQ(reused.index, before + 1);

    EXPECT_EQ(GetBuiltinVectorArraySize(0), 8);
    EXPECT_EQ(GetBuiltinVectorArraySize(3), 1);
    EXPECT_EQ(GetBuiltinVectorArraySize(89), 6);
    EXPECT_EQ(GetBuiltinMatrixArraySize(6), 4);
    EXPECT_TRUE(IsBuiltinArrayName("_ShadowOffsets"));
    EXPECT_TRUE(IsBuiltinArrayName("tolvo_WorldToShadow"));
    EXPECT_FALSE(IsBuiltinArrayName("tolvo_LightColor0"));
    int32_t slot = -1;
    EXPECT_TRUE(FindBuiltinSlotParam("tolvo_MatrixVP", &slot));
    EXPECT_EQ(slot, 5);
    EXPECT_STREQ(FastPropertyName{static_cast<int32_t>(0x40000000u + 120)}.GetName(), "<noninit>");
    EXPECT_STREQ(FastPropertyName{static_cast<int32_t>(0xC0000000u + 23)}.GetName(), "<noninit>");
    EXPECT_STREQ(GetBuiltinVectorName(kShaderVecSHBb), "tolvo_SHBb");
    EXPECT_STREQ(GetBuiltinVectorName(kShaderVecSHAg), "tolvo_SHAg");
    EXPECT_STREQ(GetBuiltinSlotName(6), "<noninit>");
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
}

TEST(FastPropertyName, WithoutARegistryAfterCleanupNothingIsQueued)
{
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    const int32_t mainTex = Id("_MainTex");
    Id("_MadeAtRunTime");
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    EXPECT_FALSE(FastPropertyNameRegistry::Exists());
    const int32_t pending = FastPropertyNameRegistry::GetPendingCount();
    FastPropertyName late;
    late.index = 7;
    late.SetName("_SetWhileStopped");
    EXPECT_EQ(late.index, -1);
    EXPECT_EQ(Id("_MainTex"), -1);
    EXPECT_EQ(FastPropertyNameRegistry::GetPendingCount(), pending);
    EXPECT_STREQ(FastPropertyName{1}.GetName(), "<noninit>");

    // The next start replays the declarations again; names made at run time are gone.
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    EXPECT_EQ(Id("_MainTex"), mainTex);
    EXPECT_EQ(FastPropertyNameRegistry::GetRegisteredNameCount(), 152);
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
}

TEST(FastPropertyName, ConcurrentInterningAndHashLookup)
{
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    const int32_t before = FastPropertyNameRegistry::GetRegisteredNameCount();
    // Eight threads intern the same new names at once: one id each, the counter grows once per name.
    std::vector<std::vector<int32_t>> ids(8);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < ids.size(); ++t)
        threads.emplace_back([&ids, t] {
            for (int i = 0; i < 64; ++i)
                ids[t].push_back(Id(("_Shared" + std::to_string(i)).c_str()));
        });
    for (std::thread& thread : threads)
        thread.join();
    for (size_t t = 1; t < ids.size(); ++t)
        EXPECT_EQ(ids[t], ids[0]);
    EXPECT_EQ(FastPropertyNameRegistry::GetRegisteredNameCount(), before + 64);
    // Names read back by id across the storage's growth steps (64, 192, 448 ... names).
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(FastPropertyName{ids[0][static_cast<size_t>(i)]}.GetName(), "_Shared" + std::to_string(i));
    std::thread reader([] {
        for (int round = 0; round < 2000; ++round)
            for (int32_t id = 0; id < FastPropertyNameRegistry::GetRegisteredNameCount(); id += 17)
                ASSERT_STRNE(FastPropertyName{id}.GetName(), "<noninit>");
    });
    for (int i = 0; i < 600; ++i)
        Id(("_Growing" + std::to_string(i)).c_str());
    reader.join();
    EXPECT_STREQ(FastPropertyName{Id("_Growing599")}.GetName(), "_Growing599");

    EXPECT_EQ(PropertyNameHash("abc"), 0x052441C2u);
    EXPECT_EQ(PropertyNameHash(""), 0u);
    FastPropertyName found;
    FindPropertyNameByHash(PropertyNameHash("_Shared7"), &found);
    EXPECT_EQ(found.index, ids[0][7]);
    FindPropertyNameByHash(PropertyNameHash("_NeverInterned"), &found);
    EXPECT_EQ(found.index, -1);
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
}

TEST(FastPropertyNameDeathTest, The501stQueuedNameEndsTheProcessWithStatus255)
{
    EXPECT_EXIT(
        {
            AddLogListener(&EchoLogToStandardError);
            static FastPropertyName extra[kPendingPropertyNameQueueSize];
            for (FastPropertyName& name : extra)
                name.SetName("_Extra");
        },
        testing::ExitedWithCode(255), "FastPropertyName::SetName has reached the limit 500 MaxLimit 500");
}
