#include "Runtime/Loading/PreloadOperation.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "Runtime/BaseClasses/ObjectModelTestSupport.h"

namespace
{
// Stands in for an audio clip: one of the classes handed over as soon as it is loaded. This test program
// has no audio module, so the name is free.
class AudioClip : public NamedObject
{
    TOLVO_DECLARE_OBJECT_CLASS_INLINE(AudioClip, NamedObject)
    AudioClip(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    static void Register() { RegisterType(MakeTypeRegistrationInfo<AudioClip>("AudioClip", 910150, "Tests", false)); }
};
class StreamedAudioClip : public AudioClip
{
    TOLVO_DECLARE_OBJECT_CLASS_INLINE(StreamedAudioClip, AudioClip)
    StreamedAudioClip(MemoryLabel label, ObjectCreationMode mode) : AudioClip(label, mode) {}
    static void Register()
    {
        RegisterType(MakeTypeRegistrationInfo<StreamedAudioClip>("StreamedAudioClip", 910151, "Tests", false));
    }
};
TestClassRegistration s_RegisterAudioClip(&AudioClip::Register);
TestClassRegistration s_RegisterStreamedAudioClip(&StreamedAudioClip::Register);

// The serialized-object manager and upload manager as a preload sees them, over objects made in memory.
class FakeLoader : public PreloadObjectLoader
{
public:
    void LoadObjects(const InstanceID* ids, int count, LoadProgress& progress, bool sortByFile) override
    {
        sortedByFile = sortByFile;
        progressSeen.clear();
        for (int i = 0; i < count; ++i)
        {
            progress.Step();
            auto found = objects.find(ids[i]);
            if (found == objects.end())
                continue;
            waiting.push_back(ids[i]);
            progress.Call(found->second);
            progressSeen.push_back(operation->GetProgress());
        }
    }
    void CollectWaitingObjects(dynamic_array<InstanceID>& out) override
    {
        for (InstanceID id : waiting)
            out.push_back(id);
    }
    bool TryLockIntegration() override
    {
        ++lockTries;
        if (busy)
            return false;
        EXPECT_FALSE(locked);
        locked = true;
        return true;
    }
    void IntegrateWaitingObject(InstanceID id) override
    {
        EXPECT_TRUE(locked);
        locked = false;
        for (size_t i = 0; i < waiting.size(); ++i)
        {
            if (waiting[i] == id)
            {
                waiting.erase(waiting.begin() + static_cast<long>(i));
                integrated.push_back(id);
                return;
            }
        }
    }
    void GetObjectLocations(const dynamic_array<InstanceID>& ids, dynamic_array<PreloadObjectLocation>& out) override
    {
        for (InstanceID id : ids)
            out.push_back(locations.count(id) != 0 ? locations[id] : PreloadObjectLocation());
    }
    uint64_t GetUploadFence(const Object& object) override
    {
        auto found = fences.find(object.GetInstanceID());
        return found != fences.end() ? found->second : 0;
    }
    bool IsUploadFinished(uint64_t fence) override { return finishedFences.count(fence) != 0; }

    const LoadOperation* operation = nullptr;
    std::map<InstanceID, Object*> objects;
    std::map<InstanceID, uint64_t> fences;
    std::set<uint64_t> finishedFences;
    std::map<InstanceID, PreloadObjectLocation> locations;
    std::vector<InstanceID> waiting;
    std::vector<InstanceID> integrated;
    std::vector<float> progressSeen;
    bool sortedByFile = false;
    bool busy = false;
    bool locked = false;
    int lockTries = 0;
};

class PreloadOperationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectModelForTests();
        m_Operation = CreateAsyncOperation<PreloadOperation>(kMemFile, m_Loader);
        m_Loader.operation = m_Operation;
    }
    void TearDown() override
    {
        m_Operation->Release();
        for (auto& entry : m_Loader.objects)
            DeleteObject(entry.second);
    }
    template <class T>
    InstanceID Add()
    {
        Object* object = ProduceObject(T::GetClassType(), T::GetClassType(), 0, kMemDefault, kCreateObjectDefault);
        m_Loader.objects[object->GetInstanceID()] = object;
        m_Operation->GetObjectList().push_back(object->GetInstanceID());
        return object->GetInstanceID();
    }

    FakeLoader m_Loader;
    PreloadOperation* m_Operation = nullptr;
};
}

TEST_F(PreloadOperationTest, HeavyAssetsFirstThenEverythingStillWaitingOnce)
{
    const InstanceID plain = Add<TestWidget>();
    const InstanceID clip = Add<AudioClip>();
    const InstanceID derived = Add<StreamedAudioClip>();
    const InstanceID uploading = Add<TestWidget>();
    m_Loader.fences[uploading] = 7;
    m_Loader.finishedFences.insert(7);
    m_Loader.waiting.push_back(4242); // left over from an earlier load, not this list's
    EXPECT_TRUE(m_Operation->GetKeepOrder());
    EXPECT_EQ(m_Operation->GetProgress(), 0.0f);

    m_Operation->Perform();
    EXPECT_FALSE(m_Loader.sortedByFile);
    EXPECT_TRUE(m_Operation->GetObjectList().empty());
    EXPECT_EQ(m_Operation->GetProgress(), 1.0f);
    EXPECT_EQ(m_Loader.progressSeen, (std::vector<float>{0.9f * 1 / 4, 0.9f * 2 / 4, 0.9f * 3 / 4, 0.9f}));

    EXPECT_TRUE(m_Operation->IntegrateTimeSliced(1000));
    // The upload queue first, then the heavy assets as loaded, then the rest in the manager's order; ids
    // queued twice integrate once.
    EXPECT_EQ(m_Loader.integrated, (std::vector<InstanceID>{uploading, clip, derived, 4242, plain}));
    EXPECT_TRUE(m_Loader.waiting.empty());
    // Every record took the lock once, duplicates included: 1 upload, 2 heavy, 5 waiting.
    EXPECT_EQ(m_Loader.lockTries, 8);
    EXPECT_TRUE(m_Operation->IntegrateTimeSliced(1000));
    m_Operation->IntegrateMainThread();
}

TEST_F(PreloadOperationTest, RunningUploadOrBusyLockHoldsEverything)
{
    const InstanceID texture = Add<TestWidget>();
    const InstanceID clip = Add<AudioClip>();
    m_Loader.fences[texture] = 99;
    m_Operation->Perform();

    // The upload is still running: neither queue advances, and the lock is not even tried.
    EXPECT_FALSE(m_Operation->IntegrateTimeSliced(1000));
    EXPECT_TRUE(m_Loader.integrated.empty());
    EXPECT_EQ(m_Loader.lockTries, 0);

    // Upload done but the loading thread holds the lock: nothing integrates, and nothing is waited for.
    m_Loader.finishedFences.insert(99);
    m_Loader.busy = true;
    EXPECT_FALSE(m_Operation->IntegrateTimeSliced(1000));
    EXPECT_TRUE(m_Loader.integrated.empty());

    m_Loader.busy = false;
    EXPECT_TRUE(m_Operation->IntegrateTimeSliced(1000));
    EXPECT_EQ(m_Loader.integrated, (std::vector<InstanceID>{texture, clip}));
}

TEST_F(PreloadOperationTest, NoBudgetIntegratesNothing)
{
    Add<AudioClip>();
    m_Operation->Perform();
    for (int budget : {0, -5})
    {
        EXPECT_FALSE(m_Operation->IntegrateTimeSliced(budget));
        EXPECT_EQ(m_Loader.lockTries, 0);
    }
    EXPECT_TRUE(m_Operation->IntegrateTimeSliced(1000));
    EXPECT_EQ(m_Loader.integrated.size(), 1u);
}

TEST_F(PreloadOperationTest, EmptyListOnlyDrainsWaitingObjects)
{
    m_Loader.waiting = {10, 12};
    m_Operation->SetKeepOrder(false);
    EXPECT_TRUE(m_Operation->IntegrateTimeSliced(1000)); // nothing queued yet
    m_Operation->Perform();
    EXPECT_TRUE(m_Loader.sortedByFile);
    EXPECT_EQ(m_Operation->GetProgress(), 1.0f);
    EXPECT_TRUE(m_Operation->IntegrateTimeSliced(1000));
    EXPECT_EQ(m_Loader.integrated, (std::vector<InstanceID>{10, 12}));
}

TEST(PreloadOperationClasses, HandedOverWhenLoaded)
{
    EnsureObjectModelForTests();
    EXPECT_TRUE(PreloadOperation::IsIntegratedWhenLoaded(AudioClip::GetClassType()));
    EXPECT_TRUE(PreloadOperation::IsIntegratedWhenLoaded(StreamedAudioClip::GetClassType()));
    EXPECT_FALSE(PreloadOperation::IsIntegratedWhenLoaded(TestWidget::GetClassType()));
    EXPECT_FALSE(PreloadOperation::IsIntegratedWhenLoaded(nullptr));
}
