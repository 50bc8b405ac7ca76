#include "Runtime/Profiler/ProfilerMarker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Constructed on first use (after the start-up markers, which other tests expect at the list's far end).
ProfilerMarker& SharedA()
{
    static ProfilerMarker s_Marker("Registry.Shared", 3);
    return s_Marker;
}
ProfilerMarker& SharedB()
{
    static ProfilerMarker s_Marker("Registry.Shared", 4);
    return s_Marker;
}

std::vector<std::string> g_Heard;
void Listen(const void* userData, ProfilerMarker* marker)
{
    g_Heard.push_back(std::string(static_cast<const char*>(userData)) + ":" + marker->GetName().c_str());
}

class ProfilerMarkerRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Heard.clear();
        SharedA();
        SharedB();
        ProfilerMarkerRegistry::Create();
        m_Registry = GetProfilerMarkerRegistry();
    }
    void TearDown() override
    {
        ProfilerMarkerRegistry::Destroy();
        EXPECT_EQ(GetProfilerMarkerRegistry(), nullptr);
    }
    ProfilerMarkerRegistry* m_Registry = nullptr;
};
} // namespace

TEST_F(ProfilerMarkerRegistryTest, MarkersByNameCategoryAndPlaceholders)
{
    ASSERT_NE(m_Registry, nullptr);
    // Static markers of one name share the id of the first registered.
    EXPECT_NE(SharedA().GetID(), 0u);
    EXPECT_EQ(SharedA().GetID(), SharedB().GetID());
    ProfilerMarker* shared = m_Registry->FindMarker("Registry.Shared");
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->GetID(), SharedA().GetID());

    dynamic_array<ProfilerMarker*> newer(kMemProfiler);
    const uint32_t largestStatic = m_Registry->CollectMarkersNewerThan(0, newer);
    const size_t staticCount = newer.size();

    const char* tag = "L";
    m_Registry->AddCreatedMarkerListener(&Listen, tag);
    ProfilerMarker* method = m_Registry->GetOrCreateMarker("Script.Update", 1, 0);
    EXPECT_EQ(m_Registry->GetOrCreateMarker("Script.Update", 1, 0), method); // nothing new
    EXPECT_EQ(method->GetID(), largestStatic + 1);
    EXPECT_EQ(method->GetFlags(), kProfilerMarkerMadeByRegistry);
    // A second category makes a second marker; the name still finds the first.
    ProfilerMarker* other = m_Registry->GetOrCreateMarker("Script.Update", 5, 0);
    EXPECT_NE(other, method);
    EXPECT_EQ(other->GetID(), method->GetID() + 1);
    EXPECT_EQ(m_Registry->FindMarker("Script.Update"), method);
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"L:Script.Update", "L:Script.Update"}));

    // A recorder asks for a name first: a placeholder of category 22, promoted in place later.
    Recorder* recorder = m_Registry->GetOrCreateRecorderByName("Physics.Step");
    ProfilerMarker* placeholder = recorder->GetMarker();
    EXPECT_EQ(placeholder->GetCategory(), 22u);
    EXPECT_NE(placeholder->GetFlags() & kProfilerMarkerPlaceholder, 0);
    dynamic_array<CoreString> names(kMemProfiler);
    m_Registry->CollectMarkerNames(names);
    for (const CoreString& name : names)
        EXPECT_STRNE(name.c_str(), "Physics.Step");
    const uint32_t id = placeholder->GetID();
    EXPECT_EQ(m_Registry->GetOrCreateMarker("Physics.Step", 7, kProfilerMarkerProtected), placeholder);
    EXPECT_EQ(placeholder->GetID(), id);
    EXPECT_EQ(placeholder->GetCategory(), 7u);
    EXPECT_EQ(placeholder->GetFlags(), kProfilerMarkerMadeByRegistry | kProfilerMarkerProtected |
                                           kProfilerMarkerRecorderEnabled);

    newer.clear();
    EXPECT_EQ(m_Registry->CollectMarkersNewerThan(largestStatic, newer), id);
    EXPECT_EQ(newer.size(), 2u); // the extra marker is not in the map
    newer.clear();
    EXPECT_EQ(m_Registry->CollectMarkersNewerThan(id, newer), id);
    EXPECT_TRUE(newer.empty());

    // Protected markers stay unless forced; removed names are no longer found.
    m_Registry->ReleaseRecorder(recorder);
    m_Registry->RemoveMarker(placeholder, false);
    EXPECT_EQ(m_Registry->FindMarker("Physics.Step"), placeholder);
    m_Registry->RemoveMarker(placeholder, true);
    EXPECT_EQ(m_Registry->FindMarker("Physics.Step"), nullptr);
    m_Registry->RemoveCreatedMarkerListener(&Listen, tag);
    m_Registry->GetOrCreateMarker("Quiet", 1, 0);
    EXPECT_EQ(g_Heard.size(), 3u); // the placeholder was heard, "Quiet" not

    m_Registry->SetAllMarkersEnabled(false);
    EXPECT_NE(method->GetFlags() & kProfilerMarkerDisabled, 0);
    m_Registry->SetAllMarkersEnabled(true);
    EXPECT_EQ(method->GetFlags() & kProfilerMarkerDisabled, 0);
    EXPECT_GE(staticCount, 1u);
}

TEST_F(ProfilerMarkerRegistryTest, RecordersSumFramesAndSplitOpenSamples)
{
    ProfilerMarker* marker = m_Registry->GetOrCreateMarker("Render.Frame", 2, 0);
    Recorder* recorder = m_Registry->GetOrCreateRecorder(marker);
    EXPECT_EQ(m_Registry->GetOrCreateRecorder(marker), recorder); // a second reference
    EXPECT_TRUE(recorder->IsEnabled());

    recorder->AddSample(100, Recorder::kSampleBegin);
    recorder->AddSample(130, Recorder::kSampleEnd);
    recorder->AddSample(140, Recorder::kSampleEnd); // no open sample: ignored
    recorder->AddSample(150, Recorder::kSampleBegin);
    recorder->AddSample(160, Recorder::kSampleBegin);
    m_Registry->FrameTick(200);
    EXPECT_EQ(recorder->GetSampleCount(), 3u);
    EXPECT_EQ(recorder->GetElapsedNanoseconds(), (30u + 50u + 40u) * 1000u);
    // Both open samples are counted again in the next frame, from the split.
    recorder->AddSample(210, Recorder::kSampleEnd);
    recorder->AddSample(220, Recorder::kSampleEnd);
    m_Registry->FrameTick(300);
    EXPECT_EQ(recorder->GetSampleCount(), 2u);
    EXPECT_EQ(recorder->GetElapsedNanoseconds(), 30u * 1000u);

    // Released twice it leaves the marker; it is freed at the second tick (ASan checks the frees).
    m_Registry->ReleaseRecorder(recorder);
    EXPECT_EQ(marker->GetRecorder(), recorder);
    m_Registry->ReleaseRecorder(recorder);
    EXPECT_EQ(marker->GetRecorder(), nullptr);
    EXPECT_EQ(marker->GetFlags() & kProfilerMarkerRecorderEnabled, 0);
    m_Registry->FrameTick(400);
    m_Registry->FrameTick(500);
    // One left in the release list at destruction is freed there.
    m_Registry->ReleaseRecorder(m_Registry->GetOrCreateRecorderByName("Late"));
}

TEST(ProfilerMarkerRegistryAbsent, UsersFindNoRegistry)
{
    EXPECT_EQ(GetProfilerMarkerRegistry(), nullptr);
}
