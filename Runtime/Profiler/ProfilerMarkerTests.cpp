#include "Runtime/Profiler/ProfilerMarker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Profiler/ProfilerStartupMarkers.h"

namespace
{
struct Listed
{
    std::string name;
    uint16_t category;
    uint32_t id;
};

std::vector<Listed> List(ProfilerMarker* head)
{
    std::vector<Listed> out;
    for (ProfilerMarker* marker = head; marker != nullptr; marker = marker->GetNext())
        out.push_back({marker->GetName().c_str(), marker->GetCategory(), marker->GetID()});
    return out;
}
} // namespace

TEST(ProfilerMarker, StartupMarkersListNewestFirstAndNumberFromOne)
{
    // The start-up markers are the first on the list (other tests of this binary may add later ones).
    ProfilerMarker* startup = &g_GCCollectMarker;
    for (ProfilerMarker* marker = startup; marker != nullptr; marker = marker->GetNext())
    {
        EXPECT_EQ(marker->GetID(), 0u);
        EXPECT_EQ(marker->GetFlags(), 0u);
    }
    ProfilerMarkerRegistry::Initialize(startup);
    const std::vector<Listed> listed = List(startup);
    const std::vector<Listed> expected = {{"GC.Collect", 15, 1},
                                          {"CollectGPUSamples", 17, 2},
                                          {"Profiler.CollectAudioStats", 17, 3},
                                          {"Profiler.CollectGlobalStats", 17, 4},
                                          {"GC.Alloc", 21, 5},
                                          {"FrameTime", 22, 6}};
    ASSERT_EQ(listed.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(listed[i].name, expected[i].name);
        EXPECT_EQ(listed[i].category, expected[i].category) << expected[i].name;
        EXPECT_EQ(listed[i].id, expected[i].id) << expected[i].name;
    }
    EXPECT_EQ(ProfilerMarkerRegistry::FindMarkerID("GC.Alloc"), g_GCAllocMarker.GetID());
    EXPECT_EQ(ProfilerMarkerRegistry::FindMarkerID("Unknown"), 0u);
    ProfilerMarkerRegistry::Cleanup();
}

TEST(ProfilerMarker, SameNameSharesAnIdAndAnEmptyNameIsStillListed)
{
    static const char text[] = "GC.Alloc";
    {
        // Static, as markers are: they stay on the list for the rest of the process.
        static ProfilerMarker again(text, 3);
        static ProfilerMarker empty("", 1);
        EXPECT_EQ(GetProfilerMarkerList(), &empty);
        EXPECT_EQ(empty.GetNext(), &again);
        EXPECT_EQ(empty.GetName().size(), 0u);
        // The name is borrowed, not copied.
        EXPECT_EQ(again.GetName().c_str(), text);
        ProfilerMarkerRegistry::Initialize();
        EXPECT_EQ(again.GetID(), g_GCAllocMarker.GetID());
        EXPECT_NE(empty.GetID(), 0u);
        EXPECT_NE(empty.GetID(), again.GetID());
    }
    ProfilerMarkerRegistry::Cleanup();
}
