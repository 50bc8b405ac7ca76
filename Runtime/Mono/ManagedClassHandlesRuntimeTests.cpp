// The class handles bound by the running scripting runtime, through its own load and clear passes.
#include "Runtime/Mono/ManagedClassHandles.h"

#include <gtest/gtest.h>

#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Mono/ManagedClassCacheRegistry.h"
#include "Runtime/Mono/MonoTestSupport.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"

class ManagedClassHandlesRuntime : public MonoRuntimeTest
{
};

TEST_F(ManagedClassHandlesRuntime, TheRuntimeBindsTheObjectClassAndItsCachedPtrField)
{
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    ASSERT_NE(GetManagedClassCacheRegistry(), nullptr);
    CorlibManagedClasses& corlib = GetCorlibManagedClasses();
    LogTestCapture capture;
    ClearManagedClassCaches(corlib);
    EXPECT_EQ(GetManagedClassHandle(kManagedClass_Core_Object).m_Class, nullptr);
    EXPECT_EQ(g_ManagedObjectCachedPtrField.m_Offset, -1);
    LoadManagedClassCaches(corlib);

    ManagedClass* object = FindManagedClass(kCoreModuleAssembly, "TolvoEngine", "Object");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(GetManagedClassHandle(kManagedClass_Core_Object).m_Class, object);
    ManagedField* cachedPtr = GetManagedClassFieldByName(object, "m_CachedPtr");
    ASSERT_NE(cachedPtr, nullptr);
    EXPECT_EQ(g_ManagedObjectCachedPtrField.m_Field, cachedPtr);
    // The runtime's answer, never a constant: two pointer words of object header on this host.
    EXPECT_EQ(g_ManagedObjectCachedPtrField.m_Offset, GetManagedFieldOffset(cachedPtr));
    EXPECT_EQ(g_ManagedObjectCachedPtrField.m_Offset, static_cast<int32_t>(2 * sizeof(void*)));
    EXPECT_EQ(GetManagedClassHandle(kManagedClass_Core_TolvoException).m_Class,
              FindManagedClass(kCoreModuleAssembly, "TolvoEngine", "TolvoException"));
    // Every handle holds what the runtime finds: classes the assemblies lack, and module assemblies not
    // built, stay null without a message.
    int bound = 0;
    for (int32_t i = 0; i < kManagedClassHandleCount; ++i)
    {
        const ManagedClassHandleDeclaration& d = kManagedClassHandleDeclarations[i];
        ManagedClass* expected = FindManagedClass(d.assemblyName, d.nameSpace, d.className);
        EXPECT_EQ(g_ManagedClassHandles[i].m_Class, expected) << d.nameSpace << "." << d.className;
        bound += expected != nullptr ? 1 : 0;
    }
    EXPECT_GT(bound, 1);
    EXPECT_LT(bound, kManagedClassHandleCount);
    EXPECT_TRUE(capture.Messages().empty());

    ClearManagedClassCaches(corlib);
    EXPECT_EQ(GetManagedClassHandle(kManagedClass_Core_Object).m_Class, nullptr);
    EXPECT_EQ(g_ManagedObjectCachedPtrField.m_Field, nullptr);
    EXPECT_EQ(g_ManagedObjectCachedPtrField.m_Offset, -1);
    EXPECT_EQ(CreateEngineObjectInstance(), nullptr);
    LoadManagedClassCaches(corlib);
    EXPECT_EQ(GetManagedClassHandle(kManagedClass_Core_Object).m_Class, object);
    ManagedObject* instance = CreateEngineObjectInstance();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(GetManagedObjectClass(instance), object);
}
