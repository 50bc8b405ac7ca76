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
#include "Runtime/Loading/LoadingFileTestSupport.h"
#include "Tools/SerializedFileWriter/GameManagerFixtures.h"

// A stand-in for a class of a subsystem this test program does not link: registered only when no class of
// that name exists.
#define TOLVO_TEST_STAND_IN_CLASS(klass, base, classID, abstract)                                               \
    class klass : public base                                                                                   \
    {                                                                                                           \
        TOLVO_DECLARE_OBJECT_CLASS_INLINE(klass, base)                                                          \
        klass(MemoryLabel label, ObjectCreationMode mode) : base(label, mode) {}                                \
        static void RegisterIfMissing()                                                                         \
        {                                                                                                       \
            if (FindTypeByName(#klass) == nullptr)                                                              \
                RegisterType(MakeTypeRegistrationInfo<klass>(#klass, classID, "Tests", abstract));              \
        }                                                                                                       \
        template <class Serializer>                                                                             \
        void Serialize(Serializer& serializer)                                                                  \
        {                                                                                                       \
            Super::Serialize(serializer);                                                                       \
        }                                                                                                       \
    };

namespace lifecycle_test
{
TOLVO_TEST_STAND_IN_CLASS(PlayerSettings, GlobalGameManager, 940000, false)
TOLVO_TEST_STAND_IN_CLASS(InputManager, GlobalGameManager, 940001, false)
TOLVO_TEST_STAND_IN_CLASS(GraphicsSettings, GlobalGameManager, 940006, false)
TOLVO_TEST_STAND_IN_CLASS(BuildSettings, GlobalGameManager, 940010, false)
TOLVO_TEST_STAND_IN_CLASS(QualitySettings, GlobalGameManager, 940011, false)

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

class LifecycleTest : public LoadingFileTest
{
protected:
    void SetUp() override
    {
        LoadingFileTest::SetUp();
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
        LoadingFileTest::TearDown();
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
};
