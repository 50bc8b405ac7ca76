// The entry points the runtime shim adds to Debian's Mono (External/TolvoMonoRuntime), through gMono against
// the running runtime, and the attribute tests built on them.
#include <cstring>
#include <string>

#include "Runtime/Mono/ManagedInvocation.h"
#include "Runtime/Mono/MonoFunctionTable.h"
#include "Runtime/Mono/MonoTestSupport.h"
#include "Runtime/Mono/ScriptingApi.h"

using TolvoMonoRuntime = MonoRuntimeTest;

TEST_F(TolvoMonoRuntime, ClassUserDataLivesInASideTable)
{
    EXPECT_EQ(-1, gMono.mono_class_get_userdata_offset());
    // Enough classes to grow the table several times; each keeps its own value.
    dynamic_array<MonoClass*> classes;
    void* iter = nullptr;
    MonoImage* corlib = gMono.mono_get_corlib();
    const int rows = gMono.mono_image_get_table_rows(corlib, MONO_TABLE_TYPEDEF);
    for (int i = 2; i <= rows && classes.size() < 300; ++i)
    {
        if (MonoClass* klass = gMono.mono_tolvo_class_get(corlib, MONO_TOKEN_TYPE_DEF | static_cast<uint32_t>(i)))
            classes.push_back(klass);
    }
    (void)iter;
    ASSERT_EQ(300u, classes.size());
    for (uint32_t i = 0; i < classes.size(); ++i)
        gMono.mono_class_set_userdata(classes[i], reinterpret_cast<void*>(static_cast<uintptr_t>(i + 1)));
    for (uint32_t i = 0; i < classes.size(); ++i)
        ASSERT_EQ(reinterpret_cast<void*>(static_cast<uintptr_t>(i + 1)), gMono.mono_class_get_userdata(classes[i]));
    gMono.mono_class_set_userdata(classes[0], nullptr);
    EXPECT_EQ(nullptr, gMono.mono_class_get_userdata(classes[0]));
}

TEST_F(TolvoMonoRuntime, AttributesAreFoundOnClassesMethodsAndFields)
{
    ManagedClass* marked = TestClass("Marked");
    ManagedClass* mark = TestClass("MarkAttribute");
    EXPECT_TRUE(ManagedClassHasAttribute(marked, mark));
    // [Serializable] is a flag of the type, not a stored attribute.
    EXPECT_FALSE(ManagedClassHasAttribute(marked, FindManagedClass("mscorlib.dll", "System", "SerializableAttribute")));
    EXPECT_FALSE(ManagedClassHasAttribute(TestClass("BaseClass"), mark));
    EXPECT_TRUE(ManagedMethodHasAttribute(FindManagedMethod(marked, "MarkedMethod", 0), mark));
    EXPECT_FALSE(ManagedMethodHasAttribute(FindManagedMethod(marked, "PlainMethod", 0), mark));
    EXPECT_TRUE(ManagedFieldHasAttribute(marked, GetManagedClassFieldByName(marked, "MarkedField"), mark));
    EXPECT_FALSE(ManagedFieldHasAttribute(marked, GetManagedClassFieldByName(marked, "PlainField"), mark));

    // The shim's iterator hands out each constructed attribute once.
    MonoCustomAttrInfo* info = gMono.mono_custom_attrs_from_class(ToMono(marked));
    ASSERT_NE(nullptr, info);
    void* iter = nullptr;
    int marks = 0;
    int all = 0;
    while (MonoObject* attribute = gMono.mono_custom_attrs_get_attrs(info, &iter))
    {
        ++all;
        if (FromMono(gMono.mono_object_get_class(attribute)) == mark)
            ++marks;
    }
    gMono.mono_custom_attrs_free(info);
    EXPECT_EQ(2, marks);
    EXPECT_GE(all, 2);
}

TEST_F(TolvoMonoRuntime, GenericMethodsAndReflectedMethods)
{
    ManagedClass* marked = TestClass("Marked");
    MonoMethod* open = nullptr;
    void* iter = nullptr;
    while (MonoMethod* method = gMono.mono_class_get_methods(ToMono(marked), &iter))
    {
        if (std::strcmp(gMono.mono_method_get_name(method), "Generic") == 0)
            open = method;
    }
    ASSERT_NE(nullptr, open);
    EXPECT_TRUE(gMono.tolvo_mono_method_is_generic(open));
    EXPECT_FALSE(gMono.tolvo_mono_method_is_inflated(open));

    ManagedObject* reflected = ManagedInvocation(TestMethod("Marked", "Reflected")).InvokeObject();
    ASSERT_NE(nullptr, reflected);
    MonoMethod* method = gMono.tolvo_mono_reflection_method_get_method(reinterpret_cast<MonoReflectionMethod*>(reflected));
    ASSERT_NE(nullptr, method);
    EXPECT_STREQ("MarkedMethod", gMono.mono_method_get_name(method));
    EXPECT_FALSE(gMono.tolvo_mono_method_is_generic(method));

    ManagedObject* closed = ManagedInvocation(TestMethod("Marked", "ClosedGeneric")).InvokeObject();
    MonoMethod* inflated = gMono.tolvo_mono_reflection_method_get_method(reinterpret_cast<MonoReflectionMethod*>(closed));
    ASSERT_NE(nullptr, inflated);
    EXPECT_TRUE(gMono.tolvo_mono_method_is_inflated(inflated));
    EXPECT_FALSE(gMono.tolvo_mono_method_is_generic(inflated));
}

TEST_F(TolvoMonoRuntime, AReflectedBoolIsReadAsOneByteWhateverFollowsIt)
{
    ManagedObject* reflected = ManagedInvocation(TestMethod("Marked", "Reflected")).InvokeObject();
    MonoMethod* plain = gMono.tolvo_mono_reflection_method_get_method(reinterpret_cast<MonoReflectionMethod*>(reflected));
    ASSERT_NE(nullptr, plain);
    ManagedInvocation garbage(TestMethod("Marked", "LeaveOnesBehind"));
    garbage.Arguments().AddInt32(20000);
    for (int round = 0; round < 20; ++round)
    {
        garbage.InvokeVoid();
        for (int i = 0; i < 50; ++i)
        {
            ASSERT_FALSE(gMono.tolvo_mono_method_is_generic(plain)) << round << " " << i;
            ASSERT_FALSE(gMono.tolvo_mono_method_is_inflated(plain)) << round << " " << i;
        }
    }
}

TEST_F(TolvoMonoRuntime, HandlesDomainsAndTheRemainingEntryPoints)
{
    MonoObject* object = gMono.mono_object_new(gMono.mono_domain_get(), gMono.mono_get_object_class());
    const uint32_t handle = gMono.mono_gchandle_new(object, 1);
    EXPECT_TRUE(gMono.mono_gchandle_is_in_domain(handle, gMono.mono_get_root_domain()));
    gMono.mono_gchandle_free(handle);
    EXPECT_EQ(nullptr, gMono.mono_tolvo_capture_memory_snapshot());
    gMono.mono_tolvo_free_captured_memory_snapshot(nullptr);
    EXPECT_EQ(nullptr, gMono.mono_tolvo_loader_get_last_error_and_error_prepare_exception());
    EXPECT_FALSE(gMono.mono_assembly_name_parse("mscorlib", nullptr));
    MonoString* empty = gMono.mono_tolvo_string_empty_wrapper();
    EXPECT_EQ(empty, gMono.mono_tolvo_string_empty_wrapper());
    EXPECT_TRUE(gMono.mono_tolvo_class_is_interface(ToMono(GetCorlibManagedClasses().iDictionary)));
    EXPECT_FALSE(gMono.mono_tolvo_class_is_abstract(ToMono(GetCorlibManagedClasses().string)));
    EXPECT_EQ(nullptr, gMono.mono_tolvo_array_new_2d(nullptr, gMono.mono_get_int32_class(), 1, 1));
    // Constructed generic classes are inflated, the definitions generic.
    ManagedClass* list = FindManagedClass("mscorlib.dll", "System.Collections.Generic", "List`1");
    EXPECT_TRUE(IsManagedClassGeneric(list));
    ManagedField* items = GetManagedClassFieldByName(TestClass("LivenessRoots"), "InList");
    ManagedClass* listOfObject = GetManagedFieldTypeClass(items);
    EXPECT_TRUE(IsManagedClassInflated(listOfObject));
    EXPECT_FALSE(IsManagedClassGeneric(listOfObject));
    EXPECT_TRUE(IsGenericListClass(listOfObject));
}

TEST_F(TolvoMonoRuntime, CompilerGeneratedNamesAreNotGenericDefinitions)
{
    struct Case
    {
        const char* nameSpace;
        const char* name;
        bool generic;
    };
    const Case cases[] = {
        {"TolvoTests", "Generic`1", true},
        {"System.Collections.Generic", "List`1", true},
        {"System.Collections.Generic", "List`1/Enumerator", true},
        {"System.Collections.Generic", "Dictionary`2", true},
        {"TolvoTests", "BaseClass", false},
        {"TolvoTests", "Pair", false},
    };
    for (const Case& c : cases)
    {
        const char* assembly = std::strncmp(c.nameSpace, "System", 6) == 0 ? "mscorlib.dll" : kRuntimeTestsAssembly;
        ManagedClass* klass = FindManagedClass(assembly, c.nameSpace, c.name);
        ASSERT_NE(nullptr, klass) << c.name;
        EXPECT_EQ(c.generic, IsManagedClassGeneric(klass)) << c.name;
    }
    // The lambdas of ServiceRecorder.Listen live in compiler-generated nested classes named with '<'.
    dynamic_array<ManagedClass*> nested;
    GetManagedClassNestedTypes(TestClass("ServiceRecorder"), nested);
    ASSERT_FALSE(nested.empty());
    for (ManagedClass* klass : nested)
    {
        EXPECT_EQ('<', GetManagedClassName(klass)[0]);
        EXPECT_FALSE(IsManagedClassGeneric(klass)) << GetManagedClassName(klass);
    }
}
