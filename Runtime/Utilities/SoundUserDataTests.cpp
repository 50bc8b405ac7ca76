// SoundUserData: the owner query after detachment and a single free under the stored label.
#include "Runtime/Utilities/SoundUserData.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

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
