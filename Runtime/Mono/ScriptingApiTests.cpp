// Strings, arrays, objects and class/method/field/type queries against the real runtime.
#include <string>

#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Mono/ManagedInvocation.h"
#include "Runtime/Mono/MonoFunctionTable.h"
#include "Runtime/Mono/MonoTestSupport.h"
#include "Runtime/Mono/ScriptingApi.h"

namespace
{
// Counts the runtime's UTF-8 conversions while a test swaps the table slot.
int s_RuntimeConversions = 0;
decltype(gMono.mono_string_to_utf8) s_RealStringToUtf8 = nullptr;
char* CountingStringToUtf8(MonoString* string)
{
    ++s_RuntimeConversions;
    return s_RealStringToUtf8(string);
}

struct RuntimeConversionCounter
{
    RuntimeConversionCounter()
    {
        s_RealStringToUtf8 = gMono.mono_string_to_utf8;
        gMono.mono_string_to_utf8 = &CountingStringToUtf8;
        s_RuntimeConversions = 0;
    }
    ~RuntimeConversionCounter() { gMono.mono_string_to_utf8 = s_RealStringToUtf8; }
};

int32_t ReadInt32Field(ManagedObject* object, const char* name)
{
    ManagedField* field = GetManagedClassFieldByName(GetManagedObjectClass(object), name);
    return *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(object) + GetManagedFieldOffset(field));
}
} // namespace

using ScriptingApi = MonoRuntimeTest;

TEST_F(ScriptingApi, LayoutsComeFromTheRunningRuntime)
{
    const ManagedLayouts& layouts = GetManagedLayouts();
    EXPECT_EQ(16, layouts.objectHeaderSize);
    EXPECT_EQ(16, layouts.stringLengthOffset);
    EXPECT_EQ(20, layouts.stringCharsOffset);
    EXPECT_EQ(24, layouts.arrayLengthOffset);
    EXPECT_EQ(32, layouts.arrayDataOffset);
    EXPECT_GE(layouts.listItemsOffset, 16);
    EXPECT_NE(layouts.listItemsOffset, layouts.listSizeOffset);
    EXPECT_NE(layouts.listSizeOffset, layouts.listVersionOffset);
}

TEST_F(ScriptingApi, ShortAsciiStringsConvertWithoutTheRuntime)
{
    struct Case
    {
        std::string text;
        int runtimeCalls;
    };
    const Case cases[] = {
        {std::string(256, 'a'), 0},        // the whole stack buffer
        {std::string(257, 'b'), 1},        // one unit too long
        {"a\xC3\xA9z", 1},                 // a unit of 128 or above
        {"plain", 0},
        {"\xE2\x82\xAC\xF0\x9F\x98\x80", 1}, // a surrogate pair survives
    };
    for (const Case& c : cases)
    {
        ManagedString string = MonoCreateString(c.text.c_str());
        RuntimeConversionCounter counter;
        EXPECT_EQ(c.text, std::string(MonoStringToUtf8(string).c_str())) << c.text.size();
        EXPECT_EQ(c.runtimeCalls, s_RuntimeConversions) << c.text.size();
    }
    EXPECT_TRUE(MonoStringToUtf8(nullptr).empty());
    EXPECT_EQ(0u, GetManagedStringLength(nullptr));
}

TEST_F(ScriptingApi, EmptyTextIsTheSharedEmptyString)
{
    ManagedString empty = MonoCreateString("");
    EXPECT_EQ(FromMono(gMono.mono_tolvo_string_empty_wrapper()), empty);
    EXPECT_EQ(empty, CreateManagedStringWithLength("", 0));
    EXPECT_EQ(empty, MonoCreateString(nullptr));
    ManagedString cut = CreateManagedStringWithLength("abcdef", 3);
    EXPECT_STREQ("abc", MonoStringToUtf8(cut).c_str());
    EXPECT_EQ(3, GetManagedStringRefLength(cut));
    EXPECT_EQ('b', GetManagedStringRefChars(cut)[1]);
}

TEST_F(ScriptingApi, FailedRuntimeConversionIsReportedByTheLoggedForm)
{
    ManagedString string = MonoCreateString("caf\xC3\xA9");
    const auto real = gMono.mono_string_to_utf8;
    gMono.mono_string_to_utf8 = [](MonoString*) -> char* { return nullptr; };
    LogTestCapture capture;
    const CoreString logged = ManagedStringRefToUtf8(string);
    const CoreString quiet = MonoStringToUtf8(string);
    gMono.mono_string_to_utf8 = real;
    EXPECT_TRUE(logged.empty());
    EXPECT_TRUE(quiet.empty());
    ASSERT_EQ(1u, capture.Entries().size());
    EXPECT_EQ("Error: UTF-16 to UTF-8 conversion failed because the input string is invalid",
              capture.Entries()[0].message);
    EXPECT_STREQ("caf\xC3\xA9", ManagedStringRefToUtf8(string).c_str());
}

TEST_F(ScriptingApi, ArraysHoldElementsAtTheRuntimesElementSize)
{
    const CorlibManagedClasses& corlib = GetCorlibManagedClasses();
    ManagedArray numbers = CreateManagedArray(corlib.int32, 4, 5);
    ASSERT_EQ(5u, GetManagedArrayLength(numbers));
    for (uint32_t i = 0; i < 5; ++i)
        *static_cast<int32_t*>(GetManagedArrayElementAddress(numbers, i, 4)) = static_cast<int32_t>(i * 10);
    ManagedInvocation length(TestMethod("InvocationTargets", "ArrayLength"));
    length.Arguments().AddArray(numbers);
    EXPECT_EQ(5, length.InvokeInt32());
    EXPECT_EQ(4, GetManagedClassArrayElementSize(corlib.int32));
    EXPECT_EQ(4, GetManagedArrayElementSize(GetManagedArrayClass(corlib.int32, 1)));

    ManagedArray objects = CreateManagedArray(corlib.object, sizeof(void*), 2);
    ManagedString text = MonoCreateString("element");
    SetManagedArrayStringElement(objects, 1, text);
    EXPECT_EQ(AsManagedObject(text), GetManagedArrayObjectElement(objects, 1));
    EXPECT_EQ(nullptr, GetManagedArrayHandleElement(objects, 0));
    EXPECT_EQ(GetManagedArrayObjectSlot(objects, 1), GetManagedArrayReferenceSlot(objects, 1));

    ManagedArray grid = CreateManagedArray2D(corlib.single, 4, 3, 4);
    EXPECT_EQ(12u, GetManagedArrayLength(grid));
    ManagedArray cube = CreateManagedArray3D(corlib.byte, 1, 2, 3, 4);
    EXPECT_EQ(24u, GetManagedArrayLength(cube));
    EXPECT_EQ(0u, GetManagedArrayLength(nullptr));
}

TEST_F(ScriptingApi, ObjectsConstructOnlyThroughAParameterlessConstructor)
{
    ManagedException exception = nullptr;
    ManagedObject* derived = CreateManagedObjectAndConstruct(TestClass("DerivedClass"), &exception);
    EXPECT_EQ(nullptr, exception);
    EXPECT_EQ(5, ReadInt32Field(derived, "Value"));

    exception = reinterpret_cast<ManagedException>(derived); // the call must clear it
    ManagedObject* only = CreateManagedObjectAndConstruct(TestClass("OnlyParameterConstructor"), &exception);
    EXPECT_EQ(nullptr, exception);
    EXPECT_EQ(0, ReadInt32Field(only, "Value")); // no constructor ran, not even the field initialiser

    ManagedObject* raw = CreateManagedObject(TestClass("BaseClass"));
    EXPECT_EQ(0, ReadInt32Field(raw, "Value"));
    RunDefaultConstructorAndLog(raw);
    EXPECT_EQ(3, ReadInt32Field(raw, "Value"));
    RunDefaultConstructorAndLog(nullptr);
}

TEST_F(ScriptingApi, ClassQueries)
{
    ManagedClass* derived = TestClass("DerivedClass");
    ManagedClass* base = TestClass("BaseClass");
    EXPECT_EQ(base, GetManagedClassParent(derived));
    EXPECT_TRUE(IsManagedSubclassOfClass(derived, base));
    EXPECT_FALSE(IsManagedSubclassOfClass(base, derived));
    EXPECT_STREQ("TolvoRuntimeTests", GetManagedClassImageName(derived));
    EXPECT_TRUE(IsManagedClassValueType(TestClass("Pair")));
    EXPECT_TRUE(IsManagedClassBlittable(TestClass("Pair")));
    EXPECT_FALSE(IsManagedClassBlittable(TestClass("Holder")));
    EXPECT_FALSE(IsManagedClassBlittable(base));
    EXPECT_TRUE(IsManagedClassAbstract(TestClass("InternalCallUser"))); // static classes are abstract
    EXPECT_TRUE(IsManagedClassInterface(GetCorlibManagedClasses().iList));
    EXPECT_TRUE(IsManagedClassEnum(FindManagedClass("mscorlib.dll", "System", "DayOfWeek")));
    ManagedClass* generic = TestClass("Generic`1");
    EXPECT_TRUE(IsManagedClassGeneric(generic));
    EXPECT_FALSE(IsManagedClassInflated(generic));
    EXPECT_FALSE(IsManagedClassGeneric(base));
    EXPECT_EQ(FindManagedClass(kCoreModuleAssembly, "TolvoEngine.Experimental.PlayerLoop", "EarlyUpdate"),
              GetManagedClassNestingClass(
                  FindManagedClass(kCoreModuleAssembly, "TolvoEngine.Experimental.PlayerLoop", "EarlyUpdate/ClearLines")));

    ManagedObject* typeObject = MonoGetSystemTypeObject(derived);
    ASSERT_NE(nullptr, typeObject);
    EXPECT_EQ(derived, GetManagedClassFromSystemType(typeObject));
    EXPECT_EQ(8, GetManagedValueTypeSize(MonoGetSystemTypeObject(TestClass("Pair"))));
    EXPECT_EQ(nullptr, MonoGetSystemTypeObject(nullptr));
    EXPECT_EQ(nullptr, GetManagedClassFromSystemType(nullptr));

    int marker = 0;
    SetManagedClassUserData(base, &marker);
    EXPECT_EQ(&marker, GetManagedClassUserData(base));
    EXPECT_EQ(nullptr, GetManagedClassUserData(derived));
}

TEST_F(ScriptingApi, GenericListIsRecognisedOnlyInCorlib)
{
    ManagedClass* list = FindManagedClass("mscorlib.dll", "System.Collections.Generic", "List`1");
    ASSERT_NE(nullptr, list);
    EXPECT_TRUE(IsGenericListClass(list));
    ManagedField* items = GetListItemsField(list);
    ASSERT_NE(nullptr, items);
    EXPECT_STREQ("_items", GetManagedFieldName(items));
    EXPECT_EQ(GetManagedLayouts().listItemsOffset, GetManagedFieldOffset(items));
    EXPECT_FALSE(IsGenericListClass(TestClass("Generic`1")));
    EXPECT_EQ(nullptr, GetListItemsField(TestClass("BaseClass")));
}

TEST_F(ScriptingApi, MethodSearchRules)
{
    ManagedClass* derived = TestClass("DerivedClass");
    ManagedClass* base = TestClass("BaseClass");
    // Any parameter count reaches a method declared only in the base; flag 0x8 stops at the class.
    EXPECT_NE(nullptr, FindManagedMethod(derived, "OnlyInBase", -1));
    EXPECT_EQ(nullptr, FindManagedMethodWithSignature(derived, "OnlyInBase", -1, kManagedMethodNoBaseClasses, nullptr));
    // Instance-only together with static-only matches nothing.
    EXPECT_EQ(nullptr, FindManagedMethodWithSignature(base, "Name", -1, 0x1 | 0x2, nullptr));
    EXPECT_EQ(nullptr, FindManagedMethodWithSignature(base, "OnlyInBase", -1, 0x1 | 0x2, nullptr));
    EXPECT_EQ(nullptr, FindManagedMethodWithSignature(base, "Name", -1, kManagedMethodStaticOnly, nullptr));
    EXPECT_NE(nullptr, FindManagedMethodWithSignature(base, "Name", -1, kManagedMethodInstanceOnly, nullptr));
    EXPECT_EQ(nullptr, FindManagedMethodWithSignature(base, "Overloaded", -1, kManagedMethodWithoutParameters, nullptr));
    // Parameter types decide in the class itself; in bases only name and count do.
    ManagedType* doubleType = GetManagedClassType(GetCorlibManagedClasses().doubleClass);
    ManagedMethod* found = FindManagedMethodWithSignature(derived, "Overloaded", 1, 0, &doubleType);
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(base, GetManagedMethodClass(found));
    ManagedType* intType = GetManagedClassType(GetCorlibManagedClasses().int32);
    found = FindManagedMethodWithSignature(derived, "Overloaded", 1, 0, &intType);
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(derived, GetManagedMethodClass(found));
    // An open generic method definition is never returned.
    EXPECT_EQ(nullptr, FindManagedMethod(TestClass("Generic`1"), "Method", -1));
    EXPECT_EQ(nullptr, FindManagedMethod(base, nullptr, -1));

    ManagedMethod* twelve = TestMethod("InvocationTargets", "TwelveParameters");
    EXPECT_EQ(12, GetManagedMethodParamCount(twelve));
    EXPECT_EQ(8, GetManagedTypeKind(GetManagedMethodParamType(twelve, 11)));
    EXPECT_EQ(nullptr, GetManagedMethodParamType(twelve, 12));
    EXPECT_EQ(8, GetManagedTypeKind(GetManagedMethodReturnType(twelve))); // ECMA-335 int32
    EXPECT_FALSE(IsManagedMethodInstance(twelve));
    EXPECT_TRUE(IsManagedMethodInstance(TestMethod("InvocationTargets", "Instance")));
    EXPECT_FALSE(IsManagedMethodInstance(nullptr));
    EXPECT_EQ(nullptr, ValidateManagedMethod(nullptr));

    ManagedObject* object = CreateManagedObjectAndConstruct(derived, nullptr);
    ManagedMethod* override = GetManagedVirtualMethod(object, FindManagedMethod(base, "Name", 0));
    ASSERT_NE(nullptr, override);
    EXPECT_EQ(derived, GetManagedMethodClass(override));
}

TEST_F(ScriptingApi, FieldAndTypeQueries)
{
    ManagedClass* node = TestClass("Node");
    ManagedField* items = GetManagedClassFieldByName(node, "Items");
    ASSERT_NE(nullptr, items);
    EXPECT_EQ(node, GetManagedFieldParentClass(items));
    EXPECT_EQ(GetCorlibManagedClasses().object, GetManagedTypeClassOrElementClass(GetManagedFieldType(items)));
    EXPECT_EQ(GetManagedArrayClass(GetCorlibManagedClasses().object, 1), GetManagedFieldTypeClass(items));
    EXPECT_EQ(nullptr, GetManagedClassFieldByName(node, "Missing"));
    EXPECT_GE(GetManagedFieldOffset(items), GetManagedLayouts().objectHeaderSize);
    EXPECT_STREQ("System.Object[]", GetManagedTypeName(GetManagedFieldType(items)).c_str());
    EXPECT_STREQ("Unsupported enum type 'System.Object[]' used for field 'Items' in class 'Node'",
                 FormatUnsupportedEnumFieldMessage(items).c_str());

    dynamic_array<ManagedField*> fields;
    GetManagedClassFields(node, fields);
    EXPECT_EQ(3u, fields.size());
    dynamic_array<ManagedClass*> nested;
    GetManagedClassNestedTypes(FindManagedClass(kCoreModuleAssembly, "TolvoEngine.Experimental.PlayerLoop", "EarlyUpdate"),
                               nested);
    // The phase's system types of the engine class table.
    EXPECT_EQ(34u, nested.size());
}

TEST_F(ScriptingApi, DomainAndThreadQueriesOnTheMainThread)
{
    EXPECT_TRUE(IsManagedDomainActive());
    EXPECT_NE(nullptr, GetCurrentManagedThread());
    EXPECT_EQ(GetRootManagedDomain(), GetCurrentManagedDomain());
}
