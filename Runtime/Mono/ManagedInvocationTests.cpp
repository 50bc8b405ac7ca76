// Argument lists and invocations against the real runtime: every argument kind, typed results, exceptions,
// the checks of InvokeChecked and the refused thirteenth argument.
#include <cmath>
#include <cstdint>
#include <string>

#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Mono/ManagedInvocation.h"
#include "Runtime/Mono/MonoFunctionTable.h"
#include "Runtime/Mono/MonoTestSupport.h"
#include "Runtime/Mono/ScriptingApi.h"

class ManagedInvocationTest : public MonoRuntimeTest
{
protected:
    ManagedInvocation Call(const char* method) { return ManagedInvocation(TestMethod("InvocationTargets", method)); }
};

TEST_F(ManagedInvocationTest, StoredKindsArriveAsTheirValues)
{
    ManagedInvocation add = Call("AddInt32");
    add.Arguments().AddInt32(40);
    add.Arguments().AddInt32(2);
    EXPECT_EQ(42, add.InvokeInt32());

    ManagedInvocation negate = Call("Not");
    negate.Arguments().AddBoolean(false);
    EXPECT_TRUE(negate.InvokeBoolean());

    ManagedInvocation half = Call("Half");
    half.Arguments().AddSingle(3.0f);
    EXPECT_EQ(1.5f, half.InvokeFloat());

    ManagedInvocation twice = Call("Twice");
    twice.Arguments().AddDouble(0.25);
    ManagedObject* boxed = twice.InvokeObject();
    ASSERT_NE(nullptr, boxed);
    EXPECT_EQ(0.5, *static_cast<double*>(UnboxManagedObject(boxed)));

    // Low word all ones, high word all ones but the top bit: the largest signed 64-bit value.
    ManagedInvocation int64 = Call("IsInt64Max");
    int64.Arguments().AddTwoWords(0xFFFFFFFFu, 0x7FFFFFFFu);
    EXPECT_TRUE(int64.InvokeBoolean());
    ManagedInvocation uint64 = Call("IsUInt64Max");
    uint64.Arguments().AddTwoWordsKind11(0xFFFFFFFFu, 0xFFFFFFFFu);
    EXPECT_TRUE(uint64.InvokeBoolean());

    int target = 0;
    ManagedInvocation pointer = Call("EchoIntPtr");
    pointer.Arguments().AddRawPointerValue(reinterpret_cast<intptr_t>(&target));
    ManagedObject* echoed = pointer.InvokeObject();
    ASSERT_NE(nullptr, echoed);
    EXPECT_EQ(reinterpret_cast<intptr_t>(&target), *static_cast<intptr_t*>(UnboxManagedObject(echoed)));

    ManagedInvocation day = Call("TakesDay");
    day.Arguments().AddFourByteValue(5);
    EXPECT_EQ(5, day.InvokeInt32());
}

TEST_F(ManagedInvocationTest, DirectKindsPassReferencesAndAddresses)
{
    ManagedInvocation concat = Call("Concat");
    concat.Arguments().AddCString("h\xC3\xA9");
    concat.Arguments().AddCString("llo");
    EXPECT_STREQ("h\xC3\xA9llo", concat.InvokeString().c_str());
    EXPECT_EQ(kManagedArgumentString, concat.Arguments().GetKind(0));

    ManagedObject* object = CreateManagedObject(TestClass("Unrelated"));
    ManagedInvocation echo = Call("EchoObject");
    echo.Arguments().AddObject(object);
    EXPECT_EQ(object, echo.InvokeObject());

    struct
    {
        int32_t a, b;
    } pair{7, 9};
    ManagedInvocation structure = Call("ReadStruct");
    structure.Arguments().AddPointer(&pair);
    EXPECT_EQ(7009, structure.InvokeInt32());

    int32_t value = 0;
    ManagedInvocation byRef = Call("SetByRef");
    byRef.Arguments().AddByReference(&value);
    byRef.InvokeVoid();
    EXPECT_EQ(42, value);

    ManagedInvocation instance(CreateManagedObject(TestClass("InvocationTargets")),
                               TestMethod("InvocationTargets", "Instance"));
    EXPECT_EQ(7, instance.InvokeInt32());
}

TEST_F(ManagedInvocationTest, ExceptionsStayInTheSlotAndAreLoggedPerPolicy)
{
    LogTestCapture capture;
    ManagedException exception = nullptr;
    ManagedInvocation throws = Call("Throws");
    EXPECT_EQ(0, throws.InvokeInt32(&exception));
    EXPECT_NE(nullptr, exception);
    EXPECT_EQ(1u, capture.Entries().size());

    ManagedInvocation quiet = Call("Throws");
    quiet.m_LogExceptions = false;
    exception = nullptr;
    EXPECT_EQ(0, quiet.InvokeInt32(&exception));
    EXPECT_NE(nullptr, exception);
    EXPECT_FALSE(quiet.InvokeBoolean(&exception));
    EXPECT_EQ(0.0f, quiet.InvokeFloat(&exception));
    EXPECT_TRUE(quiet.InvokeString(&exception).empty());
    EXPECT_EQ(nullptr, quiet.InvokeObject(&exception));
    EXPECT_EQ(nullptr, quiet.InvokeChecked(&exception));
    EXPECT_EQ(1u, capture.Entries().size());
}

TEST_F(ManagedInvocationTest, NullStringResultIsEmptyWithoutMessage)
{
    LogTestCapture capture;
    EXPECT_TRUE(Call("ReturnsNull").InvokeString().empty());
    EXPECT_TRUE(capture.Entries().empty());
}

TEST_F(ManagedInvocationTest, InvokeCheckedRefusesMismatches)
{
    LogTestCapture capture;
    ManagedInvocation tooMany = Call("OneParameter");
    tooMany.Arguments().AddInt32(5);
    tooMany.Arguments().AddInt32(6);
    EXPECT_EQ(nullptr, tooMany.InvokeChecked());
    tooMany.AdjustArgumentCount();
    ManagedObject* result = tooMany.InvokeChecked();
    ASSERT_NE(nullptr, result);
    EXPECT_EQ(5, *static_cast<int32_t*>(UnboxManagedObject(result)));

    ManagedInvocation unrelated = Call("TakesBase");
    unrelated.Arguments().AddObject(CreateManagedObject(TestClass("Unrelated")));
    EXPECT_EQ(nullptr, unrelated.InvokeChecked());
    ManagedInvocation derived = Call("TakesBase");
    derived.Arguments().AddObject(CreateManagedObjectAndConstruct(TestClass("DerivedClass"), nullptr));
    ASSERT_NE(nullptr, derived.InvokeChecked());

    // A null object argument matches a reference-type parameter, never a value-type one.
    ManagedInvocation nullReference = Call("TakesBase");
    nullReference.Arguments().AddObject(nullptr);
    ManagedObject* minusOne = nullReference.InvokeChecked();
    ASSERT_NE(nullptr, minusOne);
    EXPECT_EQ(-1, *static_cast<int32_t*>(UnboxManagedObject(minusOne)));
    ManagedInvocation nullValue = Call("ReadStruct");
    nullValue.Arguments().AddObject(nullptr);
    EXPECT_EQ(nullptr, nullValue.InvokeChecked());
    EXPECT_TRUE(capture.Entries().empty());

    ManagedInvocation noTarget = Call("Instance");
    noTarget.m_LogContext = 77;
    EXPECT_EQ(nullptr, noTarget.InvokeChecked());
    ManagedInvocation withTarget(CreateManagedObject(TestClass("InvocationTargets")),
                                 TestMethod("InvocationTargets", "Empty"));
    EXPECT_EQ(nullptr, withTarget.InvokeChecked());
    ManagedInvocation none(static_cast<ManagedMethod*>(nullptr));
    EXPECT_EQ(nullptr, none.InvokeChecked());
    const auto entries = capture.Entries();
    ASSERT_EQ(3u, entries.size());
    EXPECT_EQ("Failed to call instance function Instance because the no object was provided", entries[0].message);
    EXPECT_EQ("Failed to call static function Empty because an object was provided", entries[1].message);
    EXPECT_EQ("Failed to call function because it was null", entries[2].message);
}

TEST_F(ManagedInvocationTest, AThirteenthArgumentIsRefusedAndTheCallNotMade)
{
    ManagedInvocation twelve = Call("TwelveParameters");
    for (int32_t i = 1; i <= 12; ++i)
        twelve.Arguments().AddInt32(i);
    EXPECT_FALSE(twelve.Arguments().HasOverflowed());
    EXPECT_EQ(78, twelve.InvokeInt32());

    ManagedInvocation thirteen = Call("Count");
    for (int32_t i = 1; i <= 13; ++i)
        thirteen.Arguments().AddInt32(i);
    EXPECT_TRUE(thirteen.Arguments().HasOverflowed());
    EXPECT_EQ(12, thirteen.Arguments().GetCount());
    ManagedField* field = GetManagedClassFieldByName(TestClass("InvocationTargets"), "CallCount");
    int32_t before = 0;
    gMono.mono_field_static_get_value(gMono.mono_class_vtable(gMono.mono_domain_get(), ToMono(TestClass("InvocationTargets"))),
                                      ToMono(field), &before);
    LogTestCapture capture;
    thirteen.InvokeVoid();
    ASSERT_EQ(1u, capture.Entries().size());
    EXPECT_EQ("Failed to call function Count because more than 12 arguments were given", capture.Entries()[0].message);
    int32_t after = 0;
    gMono.mono_field_static_get_value(gMono.mono_class_vtable(gMono.mono_domain_get(), ToMono(TestClass("InvocationTargets"))),
                                      ToMono(field), &after);
    EXPECT_EQ(before, after);
}

// A failed lookup leaves the method null; every typed invoker refuses it with the message and its neutral result
// instead of handing the runtime a null method.
TEST_F(ManagedInvocationTest, ANullMethodIsRefusedByEveryInvoker)
{
    ManagedInvocation none(static_cast<ManagedMethod*>(nullptr));
    none.Arguments().AddInt32(1);
    LogTestCapture capture;
    none.InvokeVoid();
    EXPECT_FALSE(none.InvokeBoolean());
    EXPECT_EQ(0, none.InvokeInt32());
    EXPECT_EQ(0.0f, none.InvokeFloat());
    EXPECT_TRUE(none.InvokeString().empty());
    EXPECT_EQ(nullptr, none.InvokeObject());
    const auto entries = capture.Entries();
    ASSERT_EQ(6u, entries.size());
    for (const auto& entry : entries)
    {
        EXPECT_EQ("Failed to call function because it was null", entry.message);
        EXPECT_NE(0, entry.mode & kLogModeError);
    }
}

TEST_F(ManagedInvocationTest, CopiedListsPointIntoTheirOwnStorage)
{
    ManagedArgumentList source;
    source.AddInt32(40);
    source.AddInt32(2);
    source.AddBoolean(true);
    ManagedArgumentList copy;
    copy.CopyFrom(source);
    source.AddInt32(1); // the copy keeps its own count
    *static_cast<int32_t*>(source.GetArgumentPointers()[0]) = 1000;
    EXPECT_EQ(3, copy.GetCount());
    EXPECT_EQ(40, *static_cast<int32_t*>(copy.GetArgumentPointers()[0]));
    EXPECT_NE(source.GetArgumentPointers()[0], copy.GetArgumentPointers()[0]);
    EXPECT_EQ(1, *static_cast<uint8_t*>(copy.GetArgumentPointers()[2]));

    ManagedInvocation add = Call("AddInt32");
    add.Arguments().CopyConstruct(copy);
    add.AdjustArgumentCount();
    EXPECT_EQ(42, add.InvokeInt32());

    // Copying an invocation (a value type) copies its list into the new storage as well.
    ManagedInvocation original = Call("AddInt32");
    original.Arguments().AddInt32(1);
    original.Arguments().AddInt32(2);
    ManagedInvocation copied = original;
    *static_cast<int32_t*>(original.Arguments().GetArgumentPointers()[0]) = 100;
    EXPECT_EQ(3, copied.InvokeInt32());

    void* before = copy.GetArgumentPointers()[0];
    copy.CopyFrom(copy);
    EXPECT_EQ(3, copy.GetCount());
    EXPECT_EQ(before, copy.GetArgumentPointers()[0]);
}

TEST_F(ManagedInvocationTest, ByNameAndInAssemblyConstructors)
{
    ManagedObject* derived = CreateManagedObjectAndConstruct(TestClass("DerivedClass"), nullptr);
    EXPECT_STREQ("derived", ManagedInvocation::ManagedInvocationByName(derived, "Name").InvokeString().c_str());
    EXPECT_EQ(nullptr, ManagedInvocation::ManagedInvocationByName(derived, "Missing").m_Method);
    ManagedInvocation inAssembly = ManagedInvocation::ManagedInvocationInAssembly(
        kRuntimeTestsAssembly, kRuntimeTestsNamespace, "BaseClass", "OnlyInBase");
    EXPECT_EQ(nullptr, inAssembly.m_Target);
    EXPECT_EQ(1, inAssembly.InvokeInt32());
}

TEST_F(ManagedInvocationTest, ManagedNullDereferenceIsTheRuntimesOwnException)
{
    // The runtime turns the fault into a NullReferenceException; the crash handler only chains.
    LogTestCapture capture;
    ManagedInvocation call = Call("DereferencesNull");
    call.Arguments().AddObject(nullptr);
    ManagedException exception = nullptr;
    EXPECT_EQ(0, call.InvokeInt32(&exception));
    ASSERT_NE(nullptr, exception);
    ASSERT_EQ(1u, capture.Entries().size());
    EXPECT_EQ(0u, capture.Entries()[0].message.rfind("NullReferenceException", 0)) << capture.Entries()[0].message;
}
