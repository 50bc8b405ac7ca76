// Wrappers against the real runtime: one bound wrapper per object (also when threads race), the class mapping
// both ways including game classes named like engine classes, method lookup along bases, and exceptions
// logged with a prefix.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Mono/ManagedGCHandleServices.h"
#include "Runtime/Mono/ManagedInvocation.h"
#include "Runtime/Mono/ManagedWrapperBinding.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoTestSupport.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingRuntimeServices.h"
#include "Runtime/Mono/TextAsset.h"

namespace
{
class ManagedWrappers : public MonoRuntimeTest
{
protected:
    void SetUp() override
    {
        MonoRuntimeTest::SetUp();
        EnsureObjectModelForTests();
        GetMonoManager().RebuildNativeTypeTables();
    }
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DeleteObject(object);
    }
    Object* Make(const Type* type)
    {
        Object* object = ProduceObject(type, type, 0, kMemBaseObject, kCreateObjectDefault);
        m_Objects.push_back(object);
        return object;
    }
    static ManagedClass* Engine(const char* name) { return FindManagedClass(kCoreModuleAssembly, "TolvoEngine", name); }
    std::vector<Object*> m_Objects;
};
} // namespace

TEST_F(ManagedWrappers, OneWrapperPerObjectMadeOnDemandAndASecondBindingLeavesTheOtherUnbound)
{
    Object* asset = Make(TextAsset::GetClassType());
    ManagedObject* wrapper = GetOrCreateManagedWrapper(asset);
    ASSERT_NE(nullptr, wrapper);
    EXPECT_EQ(Engine("TextAsset"), GetManagedObjectClass(wrapper));
    EXPECT_EQ(wrapper, GetOrCreateManagedWrapper(asset));
    EXPECT_EQ(asset->GetInstanceID(), GetInstanceIDOfManagedObject(wrapper));
    EXPECT_EQ(wrapper, GetManagedWrapperForInstanceID(asset->GetInstanceID()));
    // The scripting-runtime interface hands out the same wrapper.
    ASSERT_NE(nullptr, GetScriptingRuntimeServices());
    EXPECT_EQ(wrapper, GetScriptingRuntimeServices()->getOrCreateWrapper(asset));

    ManagedObject* second = CreateManagedObject(Engine("TextAsset"));
    EXPECT_EQ(wrapper, BindManagedWrapper(second, asset));
    EXPECT_EQ(nullptr, GetManagedWrapperCachedPtr(second));
    EXPECT_EQ(0, GetInstanceIDOfManagedObject(second));
    EXPECT_EQ(0, GetInstanceIDOfManagedObject(nullptr));

    // A native class without a managed class of its own below Object gets none.
    EXPECT_EQ(nullptr, GetOrCreateManagedWrapper(Make(TestGadget::GetClassType())));
    EXPECT_EQ(nullptr, GetManagedWrapperForInstanceID(0));
}

TEST_F(ManagedWrappers, ThreadsRacingForOneObjectBindExactlyOneWrapper)
{
    for (int round = 0; round < 20; ++round)
    {
        Object* asset = Make(TextAsset::GetClassType());
        std::atomic<bool> go{false};
        std::vector<ManagedObject*> results(4, nullptr);
        std::vector<std::thread> threads;
        for (size_t i = 0; i < results.size(); ++i)
            threads.emplace_back([&, i] {
                AttachThreadToManagedRuntime(GetRootManagedDomain());
                while (!go.load())
                {
                }
                results[i] = GetOrCreateManagedWrapper(asset);
            });
        go = true;
        for (std::thread& thread : threads)
            thread.join();
        ManagedObject* bound = asset->GetManagedWrapperHandle().GetTarget();
        ASSERT_NE(nullptr, bound);
        for (ManagedObject* result : results)
            EXPECT_EQ(bound, result);
    }
}

TEST_F(ManagedWrappers, ManagedClassesMapToTheNativeClassOfTheirKind)
{
    struct Case
    {
        ManagedClass* klass;
        const char* expected; // null: no native class
    };
    const Case cases[] = {
        {Engine("TextAsset"), "TextAsset"},
        {Engine("MonoBehaviour"), "MonoBehaviour"},
        {Engine("ScriptableObject"), "MonoBehaviour"},
        {Engine("Component"), "Component"},
        {Engine("Object"), "Object"},
        // Script classes, also one named like an engine class, map only to MonoBehaviour.
        {FindManagedClass(kRuntimeTestsAssembly, "TolvoTests.Game", "Camera"), "MonoBehaviour"},
        {TestClass("SettingsAsset"), "MonoBehaviour"},
        {TestClass("ClosedGenericScript"), "MonoBehaviour"},
        {GetCorlibManagedClasses().string, nullptr},
        {nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        const Type* type = GetNativeTypeForManagedClass(c.klass);
        EXPECT_EQ(c.expected != nullptr ? FindTypeByName(c.expected) : nullptr, type)
            << (c.klass != nullptr ? GetManagedClassName(c.klass) : "null");
    }
}

TEST_F(ManagedWrappers, MethodsAreFoundAlongBasesAndGenericClassesAreSkipped)
{
    ManagedClass* closed = TestClass("ClosedGenericScript");
    ManagedClass* behaviour = Engine("MonoBehaviour");
    ASSERT_NE(nullptr, closed);
    // ClosedGenericScript derives from the generic instance GenericScript<int>.
    EXPECT_EQ(closed, GetFirstNonGenericManagedClass(closed, behaviour));
    ManagedClass* genericInstance = GetManagedClassParent(closed);
    EXPECT_EQ(behaviour, GetFirstNonGenericManagedClass(genericInstance, behaviour));

    ManagedClass* derived = TestClass("DerivedClass");
    ManagedClass* base = TestClass("BaseClass");
    ASSERT_NE(nullptr, derived);
    ASSERT_NE(nullptr, base);
    ManagedMethod* inBase = FindManagedMethodIncludingBases(derived, "OnlyInBase", 0);
    ASSERT_NE(nullptr, inBase);
    EXPECT_EQ(base, GetManagedMethodClass(inBase));
    EXPECT_EQ(nullptr, FindManagedMethodIncludingBases(derived, "OnlyInBase", kManagedMethodNoBaseClasses));
    EXPECT_EQ(nullptr, FindManagedMethodIncludingBases(derived, "OnlyInBase", kManagedMethodInstanceOnly));
    EXPECT_EQ(nullptr, FindManagedMethodIncludingBases(nullptr, "OnlyInBase", 0));
    // The stop class is not searched.
    EXPECT_EQ(nullptr, FindManagedMethodBelow("OnlyInBase", derived, base));
    EXPECT_EQ(inBase, FindManagedMethodBelow("OnlyInBase", derived, GetCorlibManagedClasses().object));
    EXPECT_EQ(derived, GetManagedMethodClass(FindManagedMethodBelow("Name", derived, base)));
    EXPECT_EQ(inBase, FindManagedMethodByClassName(kRuntimeTestsAssembly, kRuntimeTestsNamespace, "DerivedClass",
                                                   "OnlyInBase"));
    EXPECT_EQ(nullptr, FindManagedMethodByClassName(kRuntimeTestsAssembly, kRuntimeTestsNamespace, "NoSuchClass", "X"));
}

TEST_F(ManagedWrappers, AnExceptionIsLoggedWithThePrefixDirectlyBeforeItsMessage)
{
    ManagedException exception = nullptr;
    ManagedInvocation(TestMethod("InvocationTargets", "Throws")).InvokeInt32(&exception);
    ASSERT_NE(nullptr, exception);
    LogTestCapture capture;
    LogManagedException(exception, 77, "Prefix:", true);
    LogManagedException(exception, 77, "Unheard:", false);
    ASSERT_EQ(1u, capture.Entries().size());
    const std::string message = capture.Entries()[0].message;
    EXPECT_EQ(0u, message.find("Prefix:InvalidOperationException: thrown on purpose")) << message;
    EXPECT_EQ(0x420100, capture.Entries()[0].mode);
    EXPECT_EQ(77, capture.Entries()[0].instanceID);
}
