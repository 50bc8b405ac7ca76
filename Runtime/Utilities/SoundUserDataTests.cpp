// SoundUserData: the owner query after detachment and a single free under the stored label.
#include "Runtime/Utilities/SoundUserData.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "Runtime/Allocator/AllocatorTestSupport.h"
#include "Runtime/Allocator/MemoryManager.h"

namespace
{
int g_Destroyed = 0;

// What the audio code derives: the user data of one owner type.
class TestSoundUserData : public SoundUserData
{
public:
    TestSoundUserData(MemoryLabel label, void* owner) : SoundUserData(label), m_Owner(owner) {}
    ~TestSoundUserData() override { ++g_Destroyed; }
    void* GetOwner() const override { return m_Owner; }
    void Detach() { m_Owner = nullptr; }

private:
    void* m_Owner;
};
} // namespace

TEST(SoundUserData, OwnerQueryAnswersNullAfterDetachUntilTheLastReferenceGoes)
{
    g_Destroyed = 0;
    int owner = 0;
    TestSoundUserData* data = TOLVO_NEW(TestSoundUserData, kMemAudio)(kMemAudio, &owner);
    EXPECT_EQ(1, data->GetReferenceCount());
    EXPECT_EQ(kMemAudio, data->GetMemoryLabel());
    data->AddReference(); // the audio kit's callback holder
    EXPECT_EQ(&owner, data->GetOwner());

    data->Detach(); // the owner dies: clear first, then release its reference
    data->Release();
    EXPECT_EQ(0, g_Destroyed);
    EXPECT_EQ(nullptr, data->GetOwner());
    data->Release();
    EXPECT_EQ(1, g_Destroyed);
}

TEST(SoundUserData, ConcurrentReleasesFreeExactlyOnce)
{
    g_Destroyed = 0;
    for (int round = 0; round < 20; ++round)
    {
        TestSoundUserData* data = TOLVO_NEW(TestSoundUserData, kMemAudio)(kMemAudio, nullptr);
        for (int i = 0; i < 3; ++i)
            data->AddReference();
        std::vector<std::thread> holders;
        for (int i = 0; i < 4; ++i)
            holders.emplace_back([data] { data->Release(); });
        for (std::thread& holder : holders)
            holder.join();
    }
    EXPECT_EQ(20, g_Destroyed);
}

TEST(SoundUserData, TheLastReleaseFreesTheBlockUnderTheStoredLabel)
{
    // For the few calls below a manager of the test's own serves the process, routing "Audio" to a spy and
    // everything else to another: only a free under the stored label reaches the audio spy.
    SpyAllocator fallback("TEST_FALLBACK");
    SpyAllocator audio("TEST_AUDIO");
    std::unique_ptr<MemoryManager> manager = std::make_unique<MemoryManager>(&fallback);
    manager->RegisterAllocator(&audio);
    manager->SetLabelAllocator(kMemAudio, &audio);
    manager->SetActive(true);
    g_Destroyed = 0;

    MemoryManager* const previous = g_MemoryManager.exchange(manager.get());
    TestSoundUserData* data = TOLVO_NEW(TestSoundUserData, kMemAudio)(kMemAudio, nullptr);
    const int allocations = audio.allocateCalls;
    const size_t liveAfterNew = audio.LiveBlocks();
    data->AddReference();
    data->Release();
    const size_t liveAfterFirstRelease = audio.LiveBlocks();
    data->Release();
    g_MemoryManager.store(previous);

    EXPECT_EQ(1, allocations);
    EXPECT_EQ(1u, liveAfterNew);
    EXPECT_EQ(1u, liveAfterFirstRelease); // a holder remained
    EXPECT_EQ(1, g_Destroyed);
    EXPECT_EQ(1, audio.deallocateCalls);
    EXPECT_EQ(0u, audio.LiveBlocks()); // freed by the allocator of its label
    EXPECT_EQ(0, fallback.allocateCalls);
    EXPECT_EQ(0, fallback.tryDeallocateCalls + fallback.deallocateCalls); // never offered to another label's
}
