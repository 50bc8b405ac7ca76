// The job and unsafe-memory bindings called from C#: allocator labels and full 64-bit sizes, copies that copy
// nothing for bad counts, layouts from the runtime, list counts kept inside their arrays, transform-list index
// checks, and the transform writes of running jobs with their change bits and normalisation.
#include <string>
#include <vector>

#include "Runtime/Export/JobsBindings.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Mono/ManagedInvocation.h"
#include "Runtime/Mono/ScriptGameObjectTestSupport.h"

namespace
{
void AddInt64(ManagedInvocation& call, int64_t value)
{
    const uint64_t bits = static_cast<uint64_t>(value);
    call.Arguments().AddTwoWords(static_cast<uint32_t>(bits), static_cast<uint32_t>(bits >> 32));
}

int64_t InvokeInt64(ManagedInvocation& call)
{
    ManagedObject* boxed = call.InvokeObject();
    int64_t value = 0;
    if (boxed != nullptr)
        std::memcpy(&value, UnboxManagedObject(boxed), sizeof(value));
    return value;
}

class JobBindings : public ScriptGameObjectTest
{
protected:
    void SetUp() override
    {
        ScriptGameObjectTest::SetUp();
        CreateJobSystem(2);
    }
    void TearDown() override
    {
        ShutdownJobWorkers();
        for (TransformAccessArray* array : m_Arrays)
            DestroyTransformAccessArray(array);
        DestroyJobSystem();
        ReleaseJobReflectionData();
        ScriptGameObjectTest::TearDown();
    }

    static ManagedInvocation Check(const char* method)
    {
        return ManagedInvocation(
            FindManagedMethodInAssembly(kRuntimeTestsAssembly, kRuntimeTestsNamespace, "JobBindingChecks", method));
    }
    static std::string Text(ManagedInvocation& call) { return call.InvokeString().c_str(); }
    static int64_t Malloc(int64_t size, int32_t alignment, int32_t allocator)
    {
        ManagedInvocation call = Check("Malloc");
        AddInt64(call, size);
        call.Arguments().AddInt32(alignment);
        call.Arguments().AddInt32(allocator);
        return InvokeInt64(call);
    }
    static void Free(int64_t memory, int32_t allocator)
    {
        ManagedInvocation call = Check("Free");
        AddInt64(call, memory);
        call.Arguments().AddInt32(allocator);
        call.InvokeVoid();
    }
    static std::string Copy(const char* method, int64_t size, int32_t count = 0, int32_t stride = 0)
    {
        ManagedInvocation call = Check("Copy");
        call.Arguments().AddCString(method);
        AddInt64(call, size);
        call.Arguments().AddInt32(count);
        call.Arguments().AddInt32(stride);
        return Text(call);
    }

    TransformAccessArray& List(std::initializer_list<Transform*> transforms)
    {
        TransformAccessArray* array = CreateTransformAccessArray(0, 0);
        std::vector<Transform*> list(transforms);
        SetTransforms(*array, list.data(), static_cast<int32_t>(list.size()));
        m_Arrays.push_back(array);
        return *array;
    }
    static int64_t Address(const TransformAccessArray& array) { return reinterpret_cast<int64_t>(&array); }
    // Writes a value through entry 0 of the list from C#, as a running job does.
    static void SetOnEntry(const TransformAccessArray& list, const char* what, std::initializer_list<float> values)
    {
        ManagedInvocation call = Check("SetOnEntry");
        AddInt64(call, Address(list));
        call.Arguments().AddCString(what);
        for (float v : values)
            call.Arguments().AddSingle(v);
        call.InvokeVoid();
    }

    std::vector<TransformAccessArray*> m_Arrays;
};
} // namespace

TEST_F(JobBindings, AllocatorValuesPickTheLabelAndOthersAllocateNothing)
{
    MemoryLabel label = 0;
    const struct
    {
        int32_t allocator;
        bool allocates;
        MemoryLabel label;
    } cases[] = {{0, false, 0}, {1, false, 0}, {2, true, kMemTempJobAlloc}, {3, true, kMemTempJobAlloc},
                 {4, true, kMemNativeArray}, {5, false, 0}, {-1, false, 0}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.allocates, GetScriptAllocatorLabel(c.allocator, label)) << c.allocator;
        if (c.allocates)
        {
            EXPECT_EQ(c.label, label) << c.allocator;
        }
        const int64_t memory = Malloc(64, 16, c.allocator);
        EXPECT_EQ(c.allocates, memory != 0) << c.allocator;
        if (memory == 0)
            continue;
        EXPECT_EQ(0, memory % 16);
        // A value without a label frees nothing: the block is still there for the real free (a second free of
        // the same block would be reported by the address sanitizer).
        Free(memory, 5);
        Free(memory, 1);
        Free(memory, c.allocator);
    }
}

TEST_F(JobBindings, SizesAreUsedInFullAndANegativeSizeAllocatesNothing)
{
    EXPECT_EQ(0, Malloc(-1, 16, 4));
    EXPECT_EQ(0, Malloc(INT64_MIN, 16, 4));
    // 4 GiB + 16 bytes: keeping the low 32 bits would give a 16-byte block. The whole size reaches the heap, which
    // either gives the whole block or, past what it serves, nothing (with its own report).
    const int64_t size = (int64_t(1) << 32) + 16;
    LogTestCapture capture;
    const int64_t memory = Malloc(size, 16, 4);
    if (memory == 0)
    {
        EXPECT_FALSE(capture.Entries().empty());
        return;
    }
    ManagedInvocation touch = Check("TouchEnds");
    AddInt64(touch, memory);
    AddInt64(touch, size);
    touch.InvokeVoid();
    EXPECT_EQ(2, reinterpret_cast<const uint8_t*>(memory)[size - 1]);
    Free(memory, 4);
}

TEST_F(JobBindings, CopiesWithBadSizesOrCountsCopyNothing)
{
    struct Case
    {
        const char* method;
        int64_t size;
        int32_t count;
        int32_t stride;
        std::string expected;
    };
    const Case cases[] = {
        {"MemCpy", 3, 0, 0, "01-02-03-EE-EE-EE-EE-EE"},
        {"MemCpy", -1, 0, 0, "EE-EE-EE-EE-EE-EE-EE-EE"},
        {"MemMove", 8, 0, 0, "01-02-03-04-05-06-07-08"},
        {"MemMove", INT64_MIN, 0, 0, "EE-EE-EE-EE-EE-EE-EE-EE"},
        {"MemClear", 2, 0, 0, "00-00-EE-EE-EE-EE-EE-EE"},
        {"MemClear", -8, 0, 0, "EE-EE-EE-EE-EE-EE-EE-EE"},
        {"MemCpyReplicate", 2, 3, 0, "01-02-01-02-01-02-EE-EE"},
        {"MemCpyReplicate", 2, 1, 0, "01-02-EE-EE-EE-EE-EE-EE"},
        {"MemCpyReplicate", 2, 0, 0, "EE-EE-EE-EE-EE-EE-EE-EE"},
        {"MemCpyReplicate", 2, -5, 0, "EE-EE-EE-EE-EE-EE-EE-EE"},
        {"MemCpyStride", 2, 2, 2, "01-02-03-04-EE-EE-EE-EE"},   // equal strides: one copy
        {"MemCpyStride", 1, 3, 3, "01-EE-EE-04-EE-EE-07-EE"},   // one byte every third
        {"MemCpyStride", 1, -1, 3, "EE-EE-EE-EE-EE-EE-EE-EE"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Copy(c.method, c.size, c.count, c.stride)) << c.method << " " << c.size << " " << c.count;

    // A 4-byte value 1000 times fills exactly 4000 bytes; the chunks stop doubling past 1024 bytes.
    for (int32_t count : {1, 1000, 1025})
    {
        ManagedInvocation call = Check("Replicate");
        call.Arguments().AddInt32(count);
        EXPECT_EQ(count, call.InvokeInt32()) << count;
    }
}

TEST_F(JobBindings, LayoutsComeFromTheRuntimeWithoutTheObjectHeader)
{
    // JobHandle 16, the schedule parameters 40 (16 + 4 + padding + two pointers), TransformAccess 16, the range
    // record 40; the schedule mode at 16 in the struct and 32 in a boxed one; blittability.
    ManagedInvocation call = Check("Layouts");
    EXPECT_EQ("16 40 16 40 16 32 24 True True False", Text(call));
    ManagedInvocation refused = Check("NullLayouts");
    EXPECT_EQ("System.ArgumentNullException: Value cannot be null.\nParameter name: type | "
              "System.ArgumentNullException: Value cannot be null.\nParameter name: type | "
              "System.ArgumentNullException: Value cannot be null.\nParameter name: field",
              Text(refused));
}

TEST_F(JobBindings, PinnedObjectsGiveTheirAddressAndAWholeHandle)
{
    ManagedInvocation call = Check("Pin");
    EXPECT_EQ("True 0 True", Text(call));
}

TEST_F(JobBindings, ScriptErrorsCarryTheirOwnFileAndLine)
{
    LogTestCapture capture;
    ManagedInvocation call = Check("LogError");
    call.Arguments().AddCString("container leaked");
    call.Arguments().AddCString("Assets/Scripts/Pool.cs");
    call.Arguments().AddInt32(42);
    call.InvokeVoid();
    ASSERT_EQ(1u, capture.Entries().size());
    EXPECT_EQ("container leaked", capture.Entries()[0].message);
    EXPECT_EQ("Assets/Scripts/Pool.cs", capture.Entries()[0].file);
    EXPECT_EQ(42, capture.Entries()[0].line);
    EXPECT_EQ(kLogModeScriptError | kLogModeNoStackTrace, capture.Entries()[0].mode & (kLogModeScriptError | kLogModeNoStackTrace));
}

TEST_F(JobBindings, ListCountsStayInsideTheirBackingArray)
{
    struct Case
    {
        int capacity;
        int size;
        std::string expected;
    };
    const Case cases[] = {
        {8, 8, "8 8 True"},
        {8, 0, "0 8 True"},
        {8, 9, "System.ArgumentOutOfRangeException: Size 9 is out of range (0 to 8)."},
        {8, -1, "System.ArgumentOutOfRangeException: Size -1 is out of range (0 to 8)."},
    };
    for (const Case& c : cases)
    {
        ManagedInvocation call = Check("Resize");
        call.Arguments().AddInt32(c.capacity);
        call.Arguments().AddInt32(c.size);
        EXPECT_EQ(c.expected, Text(call)) << c.size;
    }
}

TEST_F(JobBindings, HandlesAndFlags)
{
    // An empty handle is complete; the dependency check always passes; the debugger stays off.
    ManagedInvocation call = Check("Handles");
    EXPECT_EQ("True True True False True", Text(call));
}

TEST_F(JobBindings, TransformListIndicesAreCheckedBeforeAnythingChanges)
{
    GameObject& a = Make("A");
    GameObject& gone = Make("Gone");
    TransformAccessArray& list = List({a.QueryTransform()});
    // A destroyed transform adds an entry that reads back as null.
    ManagedInvocation add = Check("AddToList");
    AddInt64(add, Address(list));
    add.Arguments().AddObject(GetOrCreateManagedWrapper(gone.QueryTransform()));
    DestroyObjectImmediate(&gone);
    add.InvokeVoid();
    EXPECT_EQ(2, GetLength(list));
    struct Case
    {
        const char* call;
        int index;
        std::string expected;
    };
    const Case cases[] = {
        {"Get", 0, "transform"},
        {"Get", 1, "null"},
        {"Get", 2, "System.IndexOutOfRangeException: Index (2) is out of range TransformAccessArray.Length (2)"},
        {"Get", -1, "System.IndexOutOfRangeException: Index (-1) is out of range TransformAccessArray.Length (2)"},
        {"Set", 2, "System.IndexOutOfRangeException: Index (2) is out of range TransformAccessArray.Length (2)"},
        {"Remove", -1, "System.IndexOutOfRangeException: Index (-1) is out of range TransformAccessArray.Length (2)"},
        {"Remove", 1, "removed 1"},
    };
    for (const Case& c : cases)
    {
        ManagedInvocation call = Check("ListIndex");
        AddInt64(call, Address(list));
        call.Arguments().AddCString(c.call);
        call.Arguments().AddInt32(c.index);
        EXPECT_EQ(c.expected, Text(call)) << c.call << " " << c.index;
    }
    EXPECT_EQ(a.QueryTransform(), GetTransform(list, 0));
}

namespace
{
// Watches every slot of the storage with distinct systems for the self, position, rotation and scale pairs.
void WatchHierarchy(TransformHierarchy& h)
{
    h.selfChangeSystems = 0x1;
    h.positionChangeSystems = 0x2;
    h.rotationChangeSystems = 0x4;
    h.scaleChangeSystems = 0x8;
    for (int32_t slot = 0; slot < h.capacity; ++slot)
    {
        h.systemInterested[slot] = ~0ull;
        h.systemChanged[slot] = 0;
    }
    h.combinedSystemChanged = 0;
}
} // namespace

TEST_F(JobBindings, TransformWritesMarkTheirChangeBitsOnlyWhenTheValueChanges)
{
    GameObject& parent = Make("Parent");
    Make("Child", &parent);
    TransformHierarchy& h = *parent.QueryTransform()->GetHierarchyNoSync();
    TransformAccessArray& list = List({parent.QueryTransform()});
    struct Case
    {
        const char* what;
        float x, y, z, w;
        uint64_t self;
        uint64_t child;
    };
    const Case cases[] = {
        {"localPosition", 1, 2, 3, 0, 0x3, 0x2},
        {"localPosition", 1, 2, 3, 0, 0, 0}, // the value already stored: nothing marked
        {"localRotation", 0, 1, 0, 0, 0x7, 0x6},
        {"localRotation", 0, 1, 0, 0, 0, 0},
        {"localScale", 2, 2, 2, 0, 0xF, 0xE},
        {"localScale", 2, 2, 2, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        WatchHierarchy(h);
        SetOnEntry(list, c.what, {c.x, c.y, c.z, c.w});
        EXPECT_EQ(c.self, h.systemChanged[0]) << c.what;
        EXPECT_EQ(c.child, h.systemChanged[1]) << c.what;
        EXPECT_EQ(c.self | c.child, h.combinedSystemChanged) << c.what;
    }
    EXPECT_EQ(kUniformScaleTransform, h.localTransformTypes[0]);
}

TEST_F(JobBindings, RotationsAreNormalisedAndWorldValuesGoToTheParentsSpace)
{
    GameObject& parent = Make("Parent");
    GameObject& child = Make("Child", &parent);
    parent.QueryTransform()->SetLocalPosition(Vector3f(10, 0, 0));
    TransformAccessArray& list = List({child.QueryTransform()});
    struct Case
    {
        const char* what;
        float x, y, z, w;
        std::string expected; // world position | local position | local scale | local rotation
    };
    const Case cases[] = {
        {"localRotation", 0, 0, 0, 0, "10 0 0 | 0 0 0 | 1 1 1 | 0 0 0 1"}, // too short: the identity
        {"localRotation", 0, 0, 0, 2, "10 0 0 | 0 0 0 | 1 1 1 | 0 0 0 1"},
        {"localRotation", 0, 0, 3, 4, "10 0 0 | 0 0 0 | 1 1 1 | 0 0 0.6 0.8"},
        {"position", 11, 2, 0, 0, "11 2 0 | 1 2 0 | 1 1 1 | 0 0 0.6 0.8"},
        {"rotation", 0, 0, 0, 1, "11 2 0 | 1 2 0 | 1 1 1 | 0 0 0 1"},
    };
    for (const Case& c : cases)
    {
        SetOnEntry(list, c.what, {c.x, c.y, c.z, c.w});
        ManagedInvocation get = Check("GetOnEntry");
        AddInt64(get, Address(list));
        EXPECT_EQ(c.expected, Text(get)) << c.what;
    }
}

TEST_F(JobBindings, AManagedTransformJobWritesEveryTransformOfItsList)
{
    std::vector<Transform*> transforms;
    for (int root = 0; root < 3; ++root)
    {
        GameObject& parent = Make("Root");
        transforms.push_back(parent.QueryTransform());
        for (int i = 0; i < 5; ++i)
            transforms.push_back(Make("Child", &parent).QueryTransform());
    }
    TransformAccessArray* array = CreateTransformAccessArray(0, 0);
    m_Arrays.push_back(array);
    SetTransforms(*array, transforms.data(), static_cast<int32_t>(transforms.size()));
    ManagedInvocation run = Check("RunMoveJob");
    AddInt64(run, Address(*array));
    run.Arguments().AddSingle(7.0f);
    run.InvokeVoid();
    for (Transform* t : transforms)
        EXPECT_EQ(Vector3f(7, 1, 2), t->GetLocalPosition());

    // A job struct holding a reference is refused with the reflection's message.
    ManagedInvocation refused = Check("RefusedJob");
    EXPECT_EQ("System.InvalidOperationException: ReferenceJob is not a value type. Job structs may not contain any "
              "reference types.",
              Text(refused));
}

TEST_F(JobBindings, AParallelForTakesEveryIndexOnceThroughWorkStealing)
{
    for (int32_t length : {1, 1000})
    {
        std::vector<int32_t> hits(static_cast<size_t>(length), 0);
        ManagedInvocation run = Check("RunCountJob");
        AddInt64(run, reinterpret_cast<int64_t>(hits.data()));
        run.Arguments().AddInt32(length);
        run.Arguments().AddInt32(16);
        EXPECT_TRUE(run.InvokeBoolean());
        EXPECT_EQ(std::vector<int32_t>(static_cast<size_t>(length), 1), hits) << length;
    }
}
