// GC handles, strong mirror objects, wrapper lookup for reference fields and thread attachment, against the
// real runtime.
#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Mono/ManagedGCHandleServices.h"
#include "Runtime/VirtualFileSystem/ManagedStreamServices.h"
#include "Runtime/Mono/MonoFunctionTable.h"
#include "Runtime/Mono/ManagedInvocation.h"
#include "Runtime/Mono/ManagedWrapperBinding.h"
#include "Runtime/Mono/MonoTestSupport.h"
#include "Runtime/Mono/ScriptingApi.h"

namespace
{
int s_Frees = 0;
void (*s_RealFree)(int32_t) = nullptr;
void CountingFree(int32_t handle)
{
    ++s_Frees;
    s_RealFree(handle);
}

// Made in a frame of its own so that no stack slot of the test keeps the object alive.
__attribute__((noinline)) void AcquireWeakOnFreshObject(ManagedGCHandle& holder, ManagedClass* klass)
{
    holder.AcquireWeak(CreateManagedObject(klass));
}

__attribute__((noinline)) void ScrubStack()
{
    volatile char scratch[16384];
    std::memset(const_cast<char*>(scratch), 0, sizeof(scratch));
}
} // namespace

using ManagedGCHandles = MonoRuntimeTest;

TEST_F(ManagedGCHandles, ReleaseFreesTheRuntimeHandleOnce)
{
    s_RealFree = GetManagedGCHandleRuntime().free;
    GetManagedGCHandleRuntime().free = &CountingFree;
    s_Frees = 0;
    ManagedGCHandle holder;
    holder.AcquireStrong(CreateManagedObject(TestClass("Unrelated")));
    EXPECT_NE(-1, holder.m_Handle);
    holder.Release();
    holder.Release();
    EXPECT_EQ(1, s_Frees);
    EXPECT_EQ(-1, holder.m_Handle);
    EXPECT_EQ(kManagedGCHandleNone, holder.m_Kind);
    GetManagedGCHandleRuntime().free = s_RealFree;
}

TEST_F(ManagedGCHandles, NullObjectKeepsTheKindWithoutAHandle)
{
    ManagedGCHandle holder;
    holder.Acquire(nullptr, kManagedGCHandleStrong);
    EXPECT_EQ(-1, holder.m_Handle);
    EXPECT_EQ(kManagedGCHandleStrong, holder.m_Kind);
    EXPECT_EQ(nullptr, holder.m_Target);
    EXPECT_EQ(nullptr, holder.GetTarget());
}

TEST_F(ManagedGCHandles, StrongHandlesCacheTheirTargetWeakOnesAskTheRuntime)
{
    ManagedObject* object = CreateManagedObject(TestClass("Unrelated"));
    ManagedGCHandle strong;
    strong.AcquireStrong(object);
    EXPECT_EQ(object, strong.m_Target);
    EXPECT_EQ(object, strong.GetTarget());
    EXPECT_EQ(object, GetManagedGCHandleTarget(strong.m_Handle));

    ManagedGCHandle weak;
    weak.AcquireWeak(object);
    EXPECT_EQ(nullptr, weak.m_Target);
    EXPECT_EQ(object, weak.GetTarget());
    strong.Release();
    weak.Release();
}

TEST_F(ManagedGCHandles, WeakTargetReadsNullOnceCollected)
{
    ManagedGCHandle weak;
    AcquireWeakOnFreshObject(weak, TestClass("Unrelated"));
    const int32_t handle = weak.m_Handle;
    ScrubStack();
    for (int i = 0; i < 4 && weak.GetTarget() != nullptr; ++i)
    {
        CollectManagedGarbage(GetManagedGCMaxGeneration());
        gMono.mono_gc_collect(GetManagedGCMaxGeneration());
        ScrubStack();
    }
    EXPECT_EQ(nullptr, weak.GetTarget());
    EXPECT_EQ(handle, weak.m_Handle);
    EXPECT_EQ(kManagedGCHandleWeak, weak.m_Kind);
    weak.Release();
}

TEST_F(ManagedGCHandles, ManagedCodeAllocatesAndFreesStrongHandlesByRawValue)
{
    ManagedGCHandle holder;
    ManagedObject* object = CreateManagedObject(TestClass("Unrelated"));
    holder.AcquireStrong(object);
    ManagedInvocation getTarget(FindManagedMethodInAssembly(kCoreModuleAssembly, "TolvoEngine", "GCHandleUtility",
                                                            "GetTarget"));
    getTarget.Arguments().AddInt32(holder.m_Handle);
    EXPECT_EQ(object, getTarget.InvokeObject());
    ManagedGCHandle::FromRawHandle(holder.m_Handle).FreeHandle();
}

TEST_F(ManagedGCHandles, StrongMirrorIsReusedOrCreatedPointingBack)
{
    EXPECT_EQ(nullptr, GetOrCreateStrongTarget(nullptr, TestClass("Node")));
    ManagedGCHandle holder;
    ManagedObject* created = GetOrCreateStrongTarget(&holder, TestClass("Node"));
    ASSERT_NE(nullptr, created);
    EXPECT_EQ(kManagedGCHandleStrong, holder.m_Kind);
    ManagedGCHandle* backPointer = nullptr;
    std::memcpy(&backPointer, reinterpret_cast<char*>(created) + GetManagedLayouts().objectHeaderSize,
                sizeof(backPointer));
    EXPECT_EQ(&holder, backPointer);
    EXPECT_EQ(created, GetOrCreateStrongTarget(&holder, TestClass("Node")));
    holder.Release();
}

TEST_F(ManagedGCHandles, WrapperForReferenceFieldsRespectsTheFieldClass)
{
    EnsureObjectModelForTests();
    Object* object = ProduceObject(TestWidget::GetClassType(), TestWidget::GetClassType(), 0, kMemBaseObject,
                                   kCreateObjectDefault);
    ManagedObject* wrapper = CreateManagedWrapperObject(TestClass("Wrapper"), object);
    ASSERT_NE(nullptr, wrapper);
    EXPECT_EQ(object, GetManagedWrapperCachedPtr(wrapper));
    ManagedClass* engineObject = FindManagedClass(kCoreModuleAssembly, "TolvoEngine", "Object");
    const int32_t id = object->GetInstanceID();
    for (uint32_t options : {0u, static_cast<uint32_t>(kManagedWrapperFromLoadingThread)})
    {
        EXPECT_EQ(wrapper, GetManagedWrapperForPPtrField(id, TestClass("Wrapper"), options));
        EXPECT_EQ(wrapper, GetManagedWrapperForPPtrField(id, engineObject, options));
        // A wrapper that is neither the field's class nor derived from it never reaches the field.
        EXPECT_EQ(nullptr, GetManagedWrapperForPPtrField(id, TestClass("OtherWrapper"), options));
        EXPECT_EQ(nullptr, GetManagedWrapperForPPtrField(0, engineObject, options));
    }
    EXPECT_EQ(wrapper, GetManagedWrapperForInstanceID(id));
    EXPECT_EQ(nullptr, GetManagedWrapperForInstanceID(0));
    DestroyAndFreeObject(object);
}

TEST_F(ManagedGCHandles, WorkerThreadsAttachOnDemandAndTheMainThreadNever)
{
    ManagedThread* mainBefore = GetCurrentManagedThread();
    AttachThreadToManagedRuntime(GetRootManagedDomain());
    EXPECT_EQ(mainBefore, GetCurrentManagedThread());

    bool unattachedBefore = false;
    bool attachedAfter = false;
    int32_t sum = 0;
    std::thread worker([&] {
        unattachedBefore = !IsManagedDomainActive() && GetCurrentManagedThread() == nullptr;
        AttachThreadToManagedRuntimeIfNeeded(GetRootManagedDomain()); // through the stream services' hook
        attachedAfter = IsManagedDomainActive() && GetCurrentManagedThread() != nullptr;
        ManagedInvocation add(TestMethod("InvocationTargets", "AddInt32"));
        add.Arguments().AddInt32(1);
        add.Arguments().AddInt32(2);
        sum = add.InvokeInt32();
        AttachThreadToManagedRuntime(GetRootManagedDomain()); // already attached: nothing
    });
    worker.join();
    EXPECT_TRUE(unattachedBefore);
    EXPECT_TRUE(attachedAfter);
    EXPECT_EQ(3, sum);
    EXPECT_NE(0u, GetCurrentThreadIDForScripting());
}

TEST_F(ManagedGCHandles, ConstructorIsRefusedOnAnUnattachedThread)
{
    ManagedObject* object = CreateManagedObject(TestClass("BaseClass"));
    LogTestCapture capture;
    ManagedException exception = nullptr;
    std::thread worker([&] { InvokeDefaultConstructor(object, &exception); });
    worker.join();
    EXPECT_EQ(nullptr, exception);
    ManagedField* value = GetManagedClassFieldByName(TestClass("BaseClass"), "Value");
    EXPECT_EQ(0, *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(object) + GetManagedFieldOffset(value)));
    const auto entries = capture.Entries();
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ("Thread is not attached to scripting runtime", entries[0].message);
    EXPECT_EQ(0x40001, entries[0].mode);
}

// Every engine object with a wrapper holds a strong handle, so a game holds thousands. Enough objects that the
// collector runs and reuses memory while they are made; method lookups and calls made afterwards (a lookup
// reads boxed results of reflection) and a full collection must leave every handle and its target intact.
TEST_F(ManagedGCHandles, ManyObjectsEachHeldByItsOwnStrongHandleSurviveCallsAndCollections)
{
    constexpr int kCount = 20000;
    std::vector<ManagedGCHandle> holders(kCount);
    ManagedClass* node = TestClass("Node");
    ManagedClass* byteClass = FromMono(gMono.mono_get_byte_class());
    for (int round = 0; round < 3; ++round)
    {
        for (int i = 0; i < kCount; ++i)
        {
            uint8_t value = static_cast<uint8_t>(i);
            holders[i].AcquireStrong((i & 1) != 0 ? CreateManagedObject(node) : BoxManagedValue(byteClass, &value));
        }
        for (const char* name : {"Concat", "EchoObject", "AddInt32", "StringLength"})
            ASSERT_NE(nullptr, TestMethod("InvocationTargets", name)) << name;
        ManagedInvocation concat(TestMethod("InvocationTargets", "Concat"));
        concat.Arguments().AddCString("a");
        concat.Arguments().AddCString("b");
        EXPECT_EQ("ab", ManagedStringToUtf8(ManagedHandleCast<ManagedString>(concat.InvokeObject())));
        CollectManagedGarbage(GetManagedGCMaxGeneration());
        ManagedInvocation echo(TestMethod("InvocationTargets", "EchoObject"));
        echo.Arguments().AddObject(holders[kCount - 1].GetTarget());
        EXPECT_EQ(holders[kCount - 1].GetTarget(), echo.InvokeObject());
        int moved = 0;
        int wrong = 0;
        for (int i = 0; i < kCount; ++i)
        {
            ManagedObject* target = holders[i].GetTarget();
            moved += GetManagedGCHandleTarget(holders[i].m_Handle) != target ? 1 : 0;
            if ((i & 1) != 0)
                wrong += GetManagedObjectClass(target) != node ? 1 : 0;
            else
                wrong += GetManagedObjectClass(target) != byteClass ||
                                 *static_cast<uint8_t*>(UnboxManagedObject(target)) != static_cast<uint8_t>(i)
                             ? 1
                             : 0;
        }
        EXPECT_EQ(0, moved);
        EXPECT_EQ(0, wrong);
        for (ManagedGCHandle& holder : holders)
            holder.Release();
    }
}
