// Several threads ask the marker registry for the same names at once, the way the scripting runtime makes
// per-method markers while recorders ask for placeholders by name: placeholders are promoted in place, and
// however the calls interleave every name ends as one marker of its real category. Run under
// ThreadSanitizer as well (TOLVO_TSAN) for the data races a lucky interleaving hides.
#include "Runtime/Profiler/ProfilerMarker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr int kThreads = 8;
constexpr int kNames = 64;
constexpr int kRounds = 20;
constexpr uint16_t kMethodCategory = 1;

std::atomic<int> g_Created{0};
void CountCreated(const void*, ProfilerMarker*)
{
    g_Created.fetch_add(1, std::memory_order_relaxed);
}

// What one thread got back for each name.
struct Seen
{
    ProfilerMarker* placeholder[kNames] = {};
    ProfilerMarker* real[kNames] = {};
};
} // namespace

TEST(ProfilerMarkerRegistryConcurrency, PlaceholdersAndRealMarkersOfOneNameMeetInOneMarker)
{
    for (int round = 0; round < kRounds; ++round)
    {
        ProfilerMarkerRegistry::Create();
        ProfilerMarkerRegistry* registry = GetProfilerMarkerRegistry();
        ASSERT_NE(registry, nullptr);
        dynamic_array<ProfilerMarker*> before(kMemProfiler);
        const uint32_t largestBefore = registry->CollectMarkersNewerThan(0, before);
        g_Created = 0;
        registry->AddCreatedMarkerListener(&CountCreated, nullptr);

        std::vector<std::string> names;
        for (int i = 0; i < kNames; ++i)
            names.push_back("Concurrent.Method" + std::to_string(round) + "." + std::to_string(i));
        std::vector<Seen> seen(kThreads);
        std::atomic<int> ready{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                ready.fetch_add(1);
                while (ready.load() < kThreads)
                {
                }
                // Half the threads ask for the placeholder first, half for the real marker first, with lookups
                // and name listings between them while others promote.
                for (int k = 0; k < kNames; ++k)
                {
                    const int i = (k * 7 + t * 13) % kNames;
                    const char* name = names[i].c_str();
                    if (t % 2 == 0)
                    {
                        seen[t].placeholder[i] = registry->GetOrCreateMarker(
                            name, ProfilerMarkerRegistry::kRecorderCategory, kProfilerMarkerPlaceholder);
                        registry->FindMarker(name);
                        seen[t].real[i] = registry->GetOrCreateMarker(name, kMethodCategory, 0);
                    }
                    else
                    {
                        seen[t].real[i] = registry->GetOrCreateMarker(name, kMethodCategory, 0);
                        seen[t].placeholder[i] = registry->GetOrCreateMarker(
                            name, ProfilerMarkerRegistry::kRecorderCategory, kProfilerMarkerPlaceholder);
                    }
                    dynamic_array<CoreString> listed(kMemProfiler);
                    if (k % 16 == 0)
                        registry->CollectMarkerNames(listed);
                }
            });
        for (std::thread& thread : threads)
            thread.join();

        for (int i = 0; i < kNames; ++i)
        {
            ProfilerMarker* marker = registry->FindMarker(names[i].c_str());
            ASSERT_NE(marker, nullptr);
            EXPECT_EQ(marker->GetCategory(), kMethodCategory) << names[i];
            EXPECT_EQ(marker->GetFlags() & kProfilerMarkerPlaceholder, 0) << names[i];
            for (const Seen& s : seen)
            {
                EXPECT_EQ(s.real[i], marker) << names[i];
                EXPECT_EQ(s.placeholder[i], marker) << names[i];
            }
        }
        // One marker and one id per name: no second marker of the name was made on the side.
        EXPECT_EQ(g_Created.load(), kNames);
        dynamic_array<ProfilerMarker*> newer(kMemProfiler);
        EXPECT_EQ(registry->CollectMarkersNewerThan(largestBefore, newer), largestBefore + kNames);
        EXPECT_EQ(newer.size(), static_cast<size_t>(kNames));
        registry->RemoveCreatedMarkerListener(&CountCreated, nullptr);
        ProfilerMarkerRegistry::Destroy();
        if (::testing::Test::HasFailure())
            return;
    }
}
