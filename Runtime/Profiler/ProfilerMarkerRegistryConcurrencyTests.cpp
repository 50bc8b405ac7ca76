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
// A listener that comes and goes while markers are made; it must never run once removed.
std::atomic<bool> g_ChurnRegistered{false};
std::atomic<int> g_CalledWhileRemoved{0};
void ChurnListener(const void*, ProfilerMarker*)
{
    if (!g_ChurnRegistered.load())
        g_CalledWhileRemoved.fetch_add(1);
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
        std::atomic<bool> done{false};
        g_CalledWhileRemoved = 0;
        std::thread churn([&] {
            while (!done.load())
            {
                g_ChurnRegistered = true;
                registry->AddCreatedMarkerListener(&ChurnListener, nullptr);
                registry->RemoveCreatedMarkerListener(&ChurnListener, nullptr);
                g_ChurnRegistered = false;
            }
        });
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
        done = true;
        churn.join();
        EXPECT_EQ(g_CalledWhileRemoved.load(), 0);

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

// Recorders asked for by name, real markers, and the enabling of every marker, all at once: each of them
// changes bits of the same flags, and none may lose another's bit.
TEST(ProfilerMarkerRegistryConcurrency, RecordersAndEnablingKeepEachOthersFlags)
{
    ProfilerMarkerRegistry::Create();
    ProfilerMarkerRegistry* registry = GetProfilerMarkerRegistry();
    ASSERT_NE(registry, nullptr);
    constexpr int kRecorderThreads = 4;
    std::vector<std::string> names;
    for (int i = 0; i < kNames; ++i)
        names.push_back("Concurrent.Recorded" + std::to_string(i));
    std::vector<std::vector<Recorder*>> recorders(kRecorderThreads, std::vector<Recorder*>(kNames));
    std::atomic<int> ready{0};
    std::atomic<bool> done{false};
    std::vector<std::thread> threads;
    auto start = [&] {
        ready.fetch_add(1);
        while (ready.load() < kRecorderThreads + 3)
        {
        }
    };
    for (int t = 0; t < kRecorderThreads; ++t)
        threads.emplace_back([&, t] {
            start();
            for (int k = 0; k < kNames; ++k)
            {
                const int i = (k * 5 + t * 17) % kNames;
                recorders[t][i] = registry->GetOrCreateRecorderByName(names[i].c_str());
            }
        });
    threads.emplace_back([&] {
        start();
        for (int i = 0; i < kNames; ++i)
            registry->GetOrCreateMarker(names[i].c_str(), kMethodCategory, 0);
    });
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&, t] {
            start();
            for (bool enable = t == 0; !done.load(); enable = !enable)
                registry->SetAllMarkersEnabled(enable);
        });
    for (int t = 0; t < kRecorderThreads + 1; ++t)
        threads[t].join();
    done = true;
    for (size_t t = kRecorderThreads + 1; t < threads.size(); ++t)
        threads[t].join();
    registry->SetAllMarkersEnabled(true);

    for (int i = 0; i < kNames; ++i)
    {
        ProfilerMarker* marker = registry->FindMarker(names[i].c_str());
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ(marker->GetCategory(), kMethodCategory) << names[i];
        EXPECT_EQ(marker->GetFlags(), kProfilerMarkerMadeByRegistry | kProfilerMarkerRecorderEnabled) << names[i];
        for (const std::vector<Recorder*>& got : recorders)
            EXPECT_EQ(got[i], marker->GetRecorder()) << names[i];
    }
    for (const std::vector<Recorder*>& got : recorders)
        for (Recorder* recorder : got)
            registry->ReleaseRecorder(recorder);
    ProfilerMarkerRegistry::Destroy();
}
