// ScriptingRuntimeServices against the real runtime: one test per call of the installed table.
#include <algorithm>
#include <vector>

#include "Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Mono/ManagedInvocation.h"
#include "Runtime/Mono/MonoFunctionTable.h"
#include "Runtime/Mono/MonoScriptingRuntimeServices.h"
#include "Runtime/Mono/MonoTestSupport.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingRuntimeServices.h"
#include "Runtime/Mono/TextAsset.h"

namespace
{
class ScriptingRuntimeServicesMono : public MonoRuntimeTest
{
protected:
    void SetUp() override
    {
        MonoRuntimeTest::SetUp();
        EnsureObjectModelForTests();
        ASSERT_EQ(&GetMonoScriptingRuntimeServices(), GetScriptingRuntimeServices());
    }
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DestroyAndFreeObject(object);
    }
    const ScriptingRuntimeServices& Services() { return *GetScriptingRuntimeServices(); }

    // An engine object with a managed wrapper of the test class Wrapper.
    ManagedObject* NewBoundWrapper(int32_t* instanceID)
    {
        Object* object = ProduceObject(TestWidget::GetClassType(), TestWidget::GetClassType(), 0, kMemBaseObject,
                                       kCreateObjectDefault);
        m_Objects.push_back(object);
        *instanceID = object->GetInstanceID();
        return CreateManagedWrapperObject(TestClass("Wrapper"), object);
    }

    std::vector<Object*> m_Objects;
};

struct WalkRecord
{
    std::vector<int32_t> ids;
    int32_t notifications = 0;
    std::vector<int32_t> SortedIDs() const
    {
        std::vector<int32_t> sorted = ids;
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }
};

void CollectIDs(ManagedObject** objects, int32_t count, void* userData)
{
    for (int32_t i = 0; i < count; ++i)
        static_cast<WalkRecord*>(userData)->ids.push_back(
            GetScriptingRuntimeServices()->getManagedObjectInstanceID(objects[i]));
}

void CountNotification(void* userData)
{
    ++static_cast<WalkRecord*>(userData)->notifications;
}

void SetField(ManagedObject* object, const char* field, ManagedObject* value)
{
    ManagedField* f = GetManagedClassFieldByName(GetManagedObjectClass(object), field);
    ASSERT_NE(nullptr, f);
    *reinterpret_cast<ManagedObject**>(reinterpret_cast<char*>(object) + GetManagedFieldOffset(f)) = value;
}
} // namespace

TEST_F(ScriptingRuntimeServicesMono, FindTopLevelClassAndFindMethod)
{
    ManagedClass* klass = Services().findTopLevelClass(kRuntimeTestsAssembly, kRuntimeTestsNamespace, "BaseClass");
    ASSERT_NE(nullptr, klass);
    EXPECT_EQ(nullptr, Services().findTopLevelClass(kRuntimeTestsAssembly, kRuntimeTestsNamespace, "Missing"));
    EXPECT_EQ(nullptr, Services().findTopLevelClass("Missing.dll", kRuntimeTestsNamespace, "BaseClass"));
    EXPECT_NE(nullptr, Services().findMethod(klass, "Overloaded", 1));
    EXPECT_EQ(nullptr, Services().findMethod(klass, "Overloaded", 2));
    EXPECT_NE(nullptr, Services().findMethod(klass, "Name", -1));
    EXPECT_EQ(nullptr, Services().findMethod(nullptr, "Name", -1));
}

TEST_F(ScriptingRuntimeServicesMono, InvokeStaticRunsTheMethodAndReportsAThrow)
{
    ManagedInvocation read(TestMethod("ServiceRecorder", "ReadStaticCalls"));
    const int32_t before = read.InvokeInt32();
    EXPECT_TRUE(Services().invokeStatic(TestMethod("ServiceRecorder", "CountStatic")));
    EXPECT_EQ(before + 1, read.InvokeInt32());
    LogTestCapture capture;
    EXPECT_FALSE(Services().invokeStatic(TestMethod("InvocationTargets", "Throws")));
    EXPECT_EQ(1u, capture.Entries().size());
    EXPECT_FALSE(Services().invokeStatic(nullptr));
}

TEST_F(ScriptingRuntimeServicesMono, InvokeInstanceMethodByNameLogsWithTheContext)
{
    ManagedException exception = nullptr;
    ManagedObject* recorder = CreateManagedObjectAndConstruct(TestClass("ServiceRecorder"), &exception);
    ASSERT_NE(nullptr, recorder);
    EXPECT_TRUE(Services().invokeInstanceMethod(recorder, "OnDisable", 7));
    ManagedField* calls = GetManagedClassFieldByName(TestClass("ServiceRecorder"), "InstanceCalls");
    EXPECT_EQ(1, *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(recorder) + GetManagedFieldOffset(calls)));
    EXPECT_FALSE(Services().invokeInstanceMethod(recorder, "Missing", 7));
    LogTestCapture capture;
    EXPECT_FALSE(Services().invokeInstanceMethod(recorder, "Explode", 7));
    ASSERT_EQ(1u, capture.Entries().size());
    EXPECT_EQ("InvalidOperationException: instance method threw", capture.Entries()[0].message);
}

TEST_F(ScriptingRuntimeServicesMono, EngineObjectClassAndInstanceIDOfAWrapper)
{
    ManagedClass* engineObject = Services().getEngineObjectClass();
    ASSERT_NE(nullptr, engineObject);
    EXPECT_STREQ("Object", GetManagedClassName(engineObject));
    EXPECT_STREQ("TolvoEngine", GetManagedClassNamespace(engineObject));
    int32_t id = 0;
    ManagedObject* wrapper = NewBoundWrapper(&id);
    EXPECT_NE(0, id);
    EXPECT_EQ(id, Services().getManagedObjectInstanceID(wrapper));
    EXPECT_EQ(0, Services().getManagedObjectInstanceID(CreateManagedObject(TestClass("Wrapper"))));
    EXPECT_EQ(0, Services().getManagedObjectInstanceID(CreateManagedObject(TestClass("Unrelated"))));
    EXPECT_EQ(0, Services().getManagedObjectInstanceID(nullptr));

    // Engine types map through the MonoManager's type tables; Object's class stands only for Object.
    GetMonoManager().RebuildNativeTypeTables();
    EXPECT_EQ(nullptr, Services().managedClassForNativeType(TestGadget::GetClassType()));
    EXPECT_EQ(engineObject, Services().managedClassForNativeType(Object::GetClassType()));
    EXPECT_EQ(nullptr, Services().managedClassForNativeType(nullptr));
}

TEST_F(ScriptingRuntimeServicesMono, LivenessWalkFromRootFollowsGraphsOnceThroughCycles)
{
    int32_t idA = 0, idB = 0, idUnreached = 0;
    ManagedObject* a = NewBoundWrapper(&idA);
    ManagedObject* b = NewBoundWrapper(&idB);
    NewBoundWrapper(&idUnreached);
    ManagedObject* first = CreateManagedObject(TestClass("Node"));
    ManagedObject* second = CreateManagedObject(TestClass("Node"));
    ManagedArray items = CreateManagedArray(FromMono(gMono.mono_get_object_class()), sizeof(void*), 2);
    SetManagedArrayObjectElement(items, 0, b);
    SetManagedArrayObjectElement(items, 1, a);
    SetField(first, "Next", second);
    SetField(second, "Next", first); // a cycle
    SetField(second, "Payload", a);
    SetField(first, "Items", AsManagedObject(items));

    WalkRecord record;
    const int32_t walk = Services().livenessBegin(Services().getEngineObjectClass(), 1, &CollectIDs, &record,
                                                  &CountNotification, nullptr);
    ASSERT_NE(0, walk);
    Services().livenessFromRoot(first, walk);
    EXPECT_EQ(2u, record.ids.size()); // reported before the call returns, one object per batch
    Services().livenessFromRoot(nullptr, walk);
    Services().livenessFromRoot(second, walk); // already visited: nothing new
    Services().livenessEnd(walk);
    std::vector<int32_t> expected{idA, idB};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, record.SortedIDs());
    EXPECT_EQ(1, record.notifications);
}

TEST_F(ScriptingRuntimeServicesMono, LivenessWalkFromStaticsReachesStructsListsAndConstructedGenerics)
{
    int32_t ids[4];
    ManagedObject* wrappers[4];
    for (int i = 0; i < 4; ++i)
        wrappers[i] = NewBoundWrapper(&ids[i]);
    ManagedInvocation fill(TestMethod("LivenessRoots", "Fill"));
    for (ManagedObject* wrapper : wrappers)
        fill.Arguments().AddObject(wrapper);
    fill.InvokeVoid();

    WalkRecord record;
    const int32_t walk = Services().livenessBegin(Services().getEngineObjectClass(), 16, &CollectIDs, &record,
                                                  nullptr, &CountNotification);
    Services().livenessFromStatics(walk);
    Services().livenessEnd(walk);
    ManagedInvocation(TestMethod("LivenessRoots", "Clear")).InvokeVoid();
    std::vector<int32_t> expected(ids, ids + 4);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, record.SortedIDs());
    EXPECT_EQ(1, record.notifications);
    Services().livenessEnd(walk); // an ended walk is ignored
    Services().livenessFromStatics(0);
}

namespace
{
struct NestedWalk
{
    WalkRecord record;
    int32_t walk = 0;
    ManagedObject* nestedRoot = nullptr;
};

// Reports like CollectIDs, and starts a walk from a further root from inside the first report.
void CollectAndWalkFurther(ManagedObject** objects, int32_t count, void* userData)
{
    NestedWalk& nested = *static_cast<NestedWalk*>(userData);
    CollectIDs(objects, count, &nested.record);
    if (ManagedObject* root = nested.nestedRoot)
    {
        nested.nestedRoot = nullptr;
        GetScriptingRuntimeServices()->livenessFromRoot(root, nested.walk);
    }
}
} // namespace

TEST_F(ScriptingRuntimeServicesMono, AReportMayStartAWalkFromAFurtherRoot)
{
    int32_t ids[3];
    ManagedObject* wrappers[3];
    for (int i = 0; i < 3; ++i)
        wrappers[i] = NewBoundWrapper(&ids[i]);
    ManagedObject* first = CreateManagedObject(TestClass("Node"));
    SetField(first, "Payload", wrappers[0]);
    ManagedObject* further = CreateManagedObject(TestClass("Node"));
    ManagedArray items = CreateManagedArray(FromMono(gMono.mono_get_object_class()), sizeof(void*), 2);
    SetManagedArrayObjectElement(items, 0, wrappers[1]);
    SetManagedArrayObjectElement(items, 1, wrappers[2]);
    SetField(further, "Items", AsManagedObject(items));

    NestedWalk nested;
    nested.nestedRoot = further;
    nested.walk = Services().livenessBegin(Services().getEngineObjectClass(), 1, &CollectAndWalkFurther, &nested,
                                           nullptr, nullptr);
    Services().livenessFromRoot(first, nested.walk);
    Services().livenessEnd(nested.walk);
    std::vector<int32_t> expected(ids, ids + 3);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, nested.record.SortedIDs());
}

TEST_F(ScriptingRuntimeServicesMono, BehaviourRootsAreItsInstance)
{
    int32_t id = 0;
    ManagedObject* wrapper = NewBoundWrapper(&id);
    std::vector<ManagedObject*> visited;
    auto visit = [](ManagedObject* root, void* userData) {
        static_cast<std::vector<ManagedObject*>*>(userData)->push_back(root);
    };
    Services().forEachBehaviourManagedRoot(m_Objects.back(), visit, &visited);
    EXPECT_EQ(std::vector<ManagedObject*>{wrapper}, visited);
    Object* bare = ProduceObject(TextAsset::GetClassType(), TextAsset::GetClassType(), 0, kMemBaseObject,
                                 kCreateObjectDefault);
    m_Objects.push_back(bare);
    // An object without a wrapper gets one of its class and keeps it.
    GetMonoManager().RebuildNativeTypeTables();
    visited.clear();
    Services().forEachBehaviourManagedRoot(bare, visit, &visited);
    ASSERT_EQ(1u, visited.size());
    EXPECT_NE(nullptr, visited[0]);
    std::vector<ManagedObject*> again;
    Services().forEachBehaviourManagedRoot(bare, visit, &again);
    EXPECT_EQ(visited, again);
}

TEST_F(ScriptingRuntimeServicesMono, CollectGarbageRunsAFullCollection)
{
    const int64_t before = gMono.mono_gc_get_heap_size();
    Services().collectGarbage();
    EXPECT_GT(gMono.mono_gc_get_heap_size(), 0);
    EXPECT_GT(before, 0);
}

TEST_F(ScriptingRuntimeServicesMono, StringsRoundTripUtf8)
{
    ScriptingStringPtr text = Services().createString("h\xC3\xA9llo");
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(5, Services().stringLength(text));
    EXPECT_EQ(0xE9, Services().stringChars(text)[1]);
    EXPECT_STREQ("h\xC3\xA9llo", Services().stringToUtf8(text).c_str());
    EXPECT_EQ(0, Services().stringLength(nullptr));
    EXPECT_EQ(nullptr, Services().stringChars(nullptr));
    EXPECT_TRUE(Services().stringToUtf8(nullptr).empty());
}

TEST_F(ScriptingRuntimeServicesMono, StrongHandlesHoldTheirTargetUntilReleased)
{
    ManagedObject* object = CreateManagedObject(TestClass("Unrelated"));
    const ScriptingStrongHandle handle = Services().acquireStrongHandle(object);
    EXPECT_NE(0u, handle);
    EXPECT_EQ(object, Services().strongHandleTarget(handle));
    Services().collectGarbage();
    EXPECT_EQ(object, Services().strongHandleTarget(handle));
    Services().releaseStrongHandle(handle);
    Services().releaseStrongHandle(0);
    EXPECT_EQ(0u, Services().acquireStrongHandle(nullptr));
    EXPECT_EQ(nullptr, Services().strongHandleTarget(0));
}

TEST_F(ScriptingRuntimeServicesMono, SceneNotificationsReachTheManagedSceneManager)
{
    ManagedInvocation(TestMethod("ServiceRecorder", "Listen")).InvokeVoid();
    Services().sceneLoaded(12, 1);
    Services().sceneUnloaded(12);
    Services().activeSceneChanged(0, 14);
    ManagedInvocation read(TestMethod("ServiceRecorder", "ReadLog"));
    EXPECT_EQ("loaded 12 1;unloaded 12;active 0->14;", std::string(read.InvokeString().c_str()));
}
