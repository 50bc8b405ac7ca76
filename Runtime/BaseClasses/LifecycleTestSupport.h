// Test support for the engine lifecycle: stand-ins for the settings managers the start-up loaders expect (only
// when no real class of that name is registered), the time manager, and a fixture that writes files into a
// temporary folder and leaves the manager table and the loaded files as it found them.
#pragma once

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/SerializedFileTestSupport.h"
#include "Runtime/Serialize/SerializedObjectManager.h"
#include "Runtime/VirtualFileSystem/TestTemporaryFolder.h"
#include "Tools/SerializedFileWriter/GameManagerFixtures.h"

#define TOLVO_TEST_SETTINGS_MANAGER(klass, classID)                                                            \
    class klass : public GlobalGameManager                                                                      \
    {                                                                                                           \
        TOLVO_DECLARE_OBJECT_CLASS_INLINE(klass, GlobalGameManager)                                             \
        klass(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}                   \
        static void RegisterIfMissing()                                                                         \
        {                                                                                                       \
            if (FindTypeByName(#klass) == nullptr)                                                              \
                RegisterType(MakeTypeRegistrationInfo<klass>(#klass, classID, "Tests", false));                 \
        }                                                                                                       \
        template <class Serializer>                                                                             \
        void Serialize(Serializer& serializer)                                                                  \
        {                                                                                                       \
            Super::Serialize(serializer);                                                                       \
        }                                                                                                       \
    };

namespace lifecycle_test
{
TOLVO_TEST_SETTINGS_MANAGER(PlayerSettings, 940000)
TOLVO_TEST_SETTINGS_MANAGER(InputManager, 940001)
TOLVO_TEST_SETTINGS_MANAGER(GraphicsSettings, 940006)
TOLVO_TEST_SETTINGS_MANAGER(BuildSettings, 940010)
TOLVO_TEST_SETTINGS_MANAGER(QualitySettings, 940011)

inline void RegisterLifecycleTestClasses()
{
    RegisterSerializedFileTestClasses();
    PlayerSettings::RegisterIfMissing();
    InputManager::RegisterIfMissing();
    GraphicsSettings::RegisterIfMissing();
    BuildSettings::RegisterIfMissing();
    QualitySettings::RegisterIfMissing();
    if (!TimeManager::GetClassType()->IsRegistered())
        TimeManager::RegisterClass("Core");
}
} // namespace lifecycle_test

class LifecycleTest : public TestTemporaryFolder
{
protected:
    void SetUp() override
    {
        TestTemporaryFolder::SetUp();
        EnsureSerializedFileTests();
        for (int slot = 0; slot < kGameManagerSlotCount; ++slot)
            ASSERT_EQ(GetGameManagerByIndex(slot), nullptr) << "slot " << slot << " left filled by another test";
    }
    void TearDown() override
    {
        for (int slot = 0; slot < kGameManagerSlotCount; ++slot)
        {
            Object* manager = GetGameManagerByIndex(slot);
            SetGameManagerByIndex(slot, nullptr);
            if (manager != nullptr && FindInstanceIDInObjectMap(manager->GetInstanceID()) == manager)
                DeleteObject(manager);
        }
        SerializedObjectManager& manager = GetSerializedObjectManager();
        for (const CoreString& path : m_Paths)
        {
            std::set<InstanceID> loaded;
            manager.CollectLoadedInstanceIDsOfFile(path, loaded);
            for (InstanceID id : loaded)
                DeleteObject(FindInstanceIDInObjectMap(id));
            manager.UnloadFile(path, true);
        }
        TestTemporaryFolder::TearDown();
    }

    // A path in the temporary folder whose loaded objects and file are released after the test.
    CoreString FilePath(const char* name)
    {
        m_Paths.push_back(CorePath(name));
        return m_Paths.back();
    }
    template <class T>
    static T* Make(const char* name = "")
    {
        T* object = static_cast<T*>(
            ProduceObject(T::GetClassType(), T::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
        object->SetName(name);
        return object;
    }
    static InstanceID IDOf(const CoreString& path, int64_t localIdentifier)
    {
        return GetSerializedObjectManager().PathAndLocalIDToInstanceID(path, localIdentifier);
    }

    std::vector<CoreString> m_Paths;
};
