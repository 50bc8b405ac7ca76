// The binding conventions through generated wrappers, called from C# against the real runtime, and the
// registration: every name of the manifest is registered and callable once the runtime has started, including
// the test table that a module's bindings callback registers.
#include <cstring>
#include <fstream>
#include <set>
#include <string>

#include "Runtime/Export/BindingTestSupport.h"
#include "Runtime/Export/BindingTestTargets.gen.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Mono/ManagedClassLookup.h"
#include "Runtime/Mono/ManagedInvocation.h"
#include "Runtime/Mono/MonoRuntimeLoader.h"
#include "Runtime/Mono/MonoTestSupport.h"
#include "Runtime/Startup/ModuleRegistry.h"

namespace
{
class BindingConventions : public MonoRuntimeTest
{
protected:
    void SetUp() override
    {
        // The test table joins through a module's bindings callback, as optional modules' tables do.
        MonoTestBeforeStart() = [] { ModuleRegistry::Get().GetBindingsCallbacks().Register(&RegisterBindingTestTargetsBindings); };
        MonoRuntimeTest::SetUp();
        GetBindingTestRecord() = BindingTestRecord();
    }

    static ManagedInvocation Check(const char* method)
    {
        return ManagedInvocation(TestMethod("BindingChecks", method));
    }
    static std::string CheckString(const char* method, const char* argument = nullptr)
    {
        ManagedInvocation call = Check(method);
        if (argument != nullptr)
            call.Arguments().AddCString(argument);
        return call.InvokeString().c_str();
    }
};

// The wrapper registered under a name of the test table, to call it the way the runtime does.
const void* TestWrapper(const char* name)
{
    const InternalCallTable& table = GetBindingTestTargetsInternalCallTable();
    for (int i = 0; table.names[i] != nullptr; ++i)
        if (std::strcmp(table.names[i], name) == 0)
            return table.functions[i];
    return nullptr;
}
} // namespace

TEST_F(BindingConventions, BoolArgumentsAreAnyNonZeroByteAndResultsAreZeroOrOne)
{
    auto negate = reinterpret_cast<uint8_t (*)(uint8_t)>(TestWrapper("TolvoTests.BindingCalls::Negate"));
    ASSERT_NE(nullptr, negate);
    struct Case
    {
        uint8_t argument;
        bool engineSees;
        uint8_t result;
    };
    const Case cases[] = {{0, false, 1}, {1, true, 0}, {2, true, 0}, {0x80, true, 0}, {0xFF, true, 0}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.result, negate(c.argument)) << int(c.argument);
        EXPECT_EQ(c.engineSees, GetBindingTestRecord().lastBool) << int(c.argument);
    }
    ManagedInvocation call = Check("Negate");
    call.Arguments().AddBoolean(true);
    EXPECT_EQ("false", std::string(call.InvokeString().c_str()));
}

TEST_F(BindingConventions, ObjectsAreReadThroughTheirCachedPointerAndRefusedWhenGone)
{
    // Read once from the runtime: the 64-bit object header, where m_CachedPtr sits.
    EXPECT_EQ(16, g_BindingLayouts.firstFieldOffset);
    ManagedClass* engineObject = FindManagedClass(kCoreModuleAssembly, "TolvoEngine", "Object");
    EXPECT_EQ(g_BindingLayouts.firstFieldOffset,
              GetManagedFieldOffset(GetManagedClassFieldByName(engineObject, "m_CachedPtr")));
    EXPECT_EQ("made from script", CheckString("CreateAndName", "made from script"));
    EXPECT_EQ(1, GetBindingTestRecord().engineCalls);
    // Refused before the engine operation runs, with an empty message.
    EXPECT_EQ("System.NullReferenceException: ", CheckString("NameOfUnbound"));
    EXPECT_EQ("System.NullReferenceException: ", CheckString("NameOfNull"));
    EXPECT_EQ(1, GetBindingTestRecord().engineCalls);
    // An object the operation accepts as missing passes on as null.
    EXPECT_EQ("", CheckString("OptionalNameOfNull"));
}

TEST_F(BindingConventions, StringArgumentsBecomeTemporaryUtf8AndResultsNeverNull)
{
    EXPECT_EQ("grüße, 世界", CheckString("Echo", "grüße, 世界"));
    EXPECT_EQ("grüße, 世界", std::string(GetBindingTestRecord().lastText.c_str()));
    // Null is the empty string.
    ManagedInvocation nullText = Check("Echo");
    nullText.Arguments().AddObject(nullptr);
    EXPECT_EQ("", std::string(nullText.InvokeString().c_str()));
    EXPECT_EQ(2, GetBindingTestRecord().engineCalls);

    // Text that is not UTF-16 reaches the engine as the empty string, with one error; the call proceeds.
    LogTestCapture capture;
    EXPECT_EQ("", CheckString("EchoLoneSurrogate"));
    EXPECT_EQ(3, GetBindingTestRecord().engineCalls);
    ASSERT_EQ(1u, capture.Entries().size());
    EXPECT_EQ("Error: UTF-16 to UTF-8 conversion failed because the input string is invalid",
              capture.Entries()[0].message);

    // An empty engine text is the runtime's shared empty string.
    ManagedInvocation empty = Check("EmptyIsTheSharedEmptyString");
    EXPECT_TRUE(empty.InvokeBoolean());
}

TEST_F(BindingConventions, ArrayIndicesAreCheckedBeforeTheElementIsTaken)
{
    struct Case
    {
        int index;
        std::string expected;
    };
    const Case cases[] = {
        {0, "1.5"},
        {2, "3.5"},
        {3, "System.IndexOutOfRangeException: Index 3 is out of range (length 3)."},
        {-1, "System.IndexOutOfRangeException: Index 4294967295 is out of range (length 3)."},
    };
    for (const Case& c : cases)
    {
        ManagedInvocation call = Check("ElementAt");
        call.Arguments().AddInt32(c.index);
        EXPECT_EQ(c.expected, std::string(call.InvokeString().c_str())) << c.index;
    }
    EXPECT_EQ("System.IndexOutOfRangeException: Index 0 is out of range (length 0).", CheckString("ElementOfNull"));
    EXPECT_EQ(2, GetBindingTestRecord().engineCalls);
}

TEST_F(BindingConventions, ListsAreReadAndFilledInPlace)
{
    EXPECT_EQ(10, Check("SumList").InvokeInt32());
    struct Case
    {
        int capacity;
        int prefill;
        int count;
        std::string expected;
    };
    const Case cases[] = {
        // Shorter backing array: replaced by one of exactly n elements.
        {2, 0, 5, "5 5: 0 1 4 9 16 | enumerator stopped"},
        // A longer one is reused and keeps its elements beyond n.
        {8, 4, 2, "2 8: 0 1 | kept 102 | enumerator stopped"},
        {4, 0, 0, "0 4: | enumerator stopped"},
    };
    for (const Case& c : cases)
    {
        ManagedInvocation call = Check("FillSquares");
        call.Arguments().AddInt32(c.capacity);
        call.Arguments().AddInt32(c.prefill);
        call.Arguments().AddInt32(c.count);
        EXPECT_EQ(c.expected, std::string(call.InvokeString().c_str())) << c.count;
    }
}

TEST_F(BindingConventions, ArrayViewsAreUsedInPlaceAndCopiedBackWithinTheArray)
{
    ManagedInvocation inPlace = Check("FillView");
    inPlace.Arguments().AddInt32(0);
    EXPECT_EQ("3: 2 4 6", std::string(inPlace.InvokeString().c_str()));
    // Growing moves the elements into the engine's own storage: three come back, the rest is dropped.
    ManagedInvocation grown = Check("FillView");
    grown.Arguments().AddInt32(100);
    EXPECT_EQ("103: 2 4 6", std::string(grown.InvokeString().c_str()));
    EXPECT_EQ("2", CheckString("FillNullView"));
}

TEST_F(BindingConventions, HandleClassesAreRefusedByTheirRule)
{
    EXPECT_EQ("1 2 3 3"
              " | System.NullReferenceException: CHECK_PTR"
              " | System.NullReferenceException: GetRef"
              " | System.ArgumentNullException: Value cannot be null.\nParameter name: _tolvo_self"
              " | System.ArgumentNullException: Value cannot be null.\nParameter name: counter"
              " | System.NullReferenceException: GetRef",
              CheckString("Handles"));
}

TEST_F(BindingConventions, StructsCrossByPointerAndStubsAnswerNeutralValues)
{
    ManagedInvocation add = Check("Add");
    add.Arguments().AddSingle(0.5f);
    add.Arguments().AddSingle(-2.0f);
    add.Arguments().AddSingle(10.0f);
    EXPECT_EQ("1.5 0 13", std::string(add.InvokeString().c_str()));
    EXPECT_EQ(0, Check("Stubbed").InvokeInt32());
}

TEST_F(BindingConventions, RaisedMessagesAreCutAt5119BytesOnACharacterBoundary)
{
    EXPECT_EQ("System.ArgumentException: refused", CheckString("Fail", "refused"));
    struct Case
    {
        std::string message;
        int expectedBytes;
    };
    // 5118 ASCII bytes then a two-byte character: the cut may not split it, so the message ends before it.
    const std::string twoByte = std::string(5118, 'a') + "\xC3\xA9" + "tail";
    const std::string threeByte = std::string(5117, 'a') + "\xE4\xB8\x96" + "tail";
    const Case cases[] = {
        {std::string(5119, 'a'), 5119},
        {std::string(6000, 'a'), 5119},
        {twoByte, 5118},
        {threeByte, 5117},
        {std::string(5116, 'a') + "\xE4\xB8\x96", 5119},
    };
    for (const Case& c : cases)
    {
        ManagedInvocation call = Check("FailMessageBytes");
        call.Arguments().AddCString(c.message.c_str());
        EXPECT_EQ(c.expectedBytes, call.InvokeInt32()) << c.message.size();
    }
    ManagedInvocation text = Check("FailMessage");
    text.Arguments().AddCString(twoByte.c_str());
    EXPECT_EQ(std::string(5118, 'a'), std::string(text.InvokeString().c_str()));
}

TEST_F(BindingConventions, TheCoreTableReachesTheEngineFromCSharp)
{
    ManagedInvocation call = Check("RoundTripThroughStrongHandle");
    call.Arguments().AddCString("kept by a strong handle");
    EXPECT_EQ(1, call.InvokeInt32());
}

namespace
{
// The names of the tables under Runtime/: an optional module's table is registered by the module and checked
// by the module's own tests, with its assembly.
std::vector<std::string> ReadManifestNames()
{
    std::vector<std::string> names;
    std::ifstream file(TOLVO_BINDING_MANIFEST);
    std::string line;
    bool moduleTable = false;
    while (std::getline(file, line))
    {
        if (line.rfind("# ", 0) == 0 && line.find(".bindings") != std::string::npos)
            moduleTable = line.rfind("# Modules/", 0) == 0;
        else if (!line.empty() && line[0] != '#' && !moduleTable)
            names.push_back(line.substr(0, line.find('(')));
    }
    return names;
}

// "Namespace.Class/Nested::Method" split into its assembly lookup parts.
ManagedMethod* FindManifestMethod(const std::string& name)
{
    const size_t colons = name.find("::");
    const std::string type = name.substr(0, colons);
    const std::string method = name.substr(colons + 2);
    const size_t slash = type.find('/');
    const std::string outer = type.substr(0, slash);
    const size_t dot = outer.rfind('.');
    const std::string nameSpace = outer.substr(0, dot);
    const std::string className = outer.substr(dot + 1) + (slash == std::string::npos ? "" : type.substr(slash));
    for (const char* assembly : {kCoreModuleAssembly, kRuntimeTestsAssembly})
    {
        if (ManagedClass* klass = FindManagedClass(assembly, nameSpace.c_str(), className.c_str()))
        {
            // Hand-written overloads may share the call's name (GetInt(key) beside GetInt(key, default)):
            // the internal call among them is the declaration.
            auto flags = reinterpret_cast<uint32_t (*)(void*, uint32_t*)>(LookupMonoRuntimeSymbol("mono_method_get_flags"));
            dynamic_array<ManagedMethod*> methods;
            GetManagedClassMethods(klass, methods);
            ManagedMethod* found = nullptr;
            for (ManagedMethod* m : methods)
            {
                if (method != GetManagedMethodName(m))
                    continue;
                uint32_t implementation = 0;
                flags(m, &implementation);
                if (found == nullptr || (implementation & 0x1000u) != 0)
                    found = m;
            }
            if (found != nullptr)
                return found;
        }
    }
    return nullptr;
}
} // namespace

TEST_F(BindingConventions, EveryManifestNameIsDeclaredRegisteredOnceAndCallable)
{
    const std::vector<std::string> names = ReadManifestNames();
    ASSERT_FALSE(names.empty());
    const std::set<std::string> unique(names.begin(), names.end());
    EXPECT_EQ(names.size(), unique.size()) << "a name is registered twice";
    EXPECT_TRUE(unique.count("TolvoEngine.GCHandleUtility::AllocStrong"));
    EXPECT_TRUE(unique.count("TolvoTests.BindingCalls::Empty")); // the module callback's table

    auto lookup = reinterpret_cast<void* (*)(void*)>(LookupMonoRuntimeSymbol("mono_lookup_internal_call"));
    auto flags = reinterpret_cast<uint32_t (*)(void*, uint32_t*)>(LookupMonoRuntimeSymbol("mono_method_get_flags"));
    ASSERT_NE(nullptr, lookup);
    ASSERT_NE(nullptr, flags);
    for (const std::string& name : names)
    {
        ManagedMethod* method = FindManifestMethod(name);
        ASSERT_NE(nullptr, method) << name << " has no C# declaration";
        uint32_t implementation = 0;
        flags(method, &implementation);
        EXPECT_NE(0u, implementation & 0x1000u) << name << " is not declared as an internal call";
        EXPECT_NE(nullptr, lookup(method)) << name << " is not registered";
    }

    // Every internal call the engine assembly declares is in the manifest (none is left unregistered).
    ManagedImage* engine = GetMonoManager().GetAssemblyImage(GetMonoManager().FindAssemblyIndex(kCoreModuleAssembly));
    ASSERT_NE(nullptr, engine);
    for (const char* className : {"GCHandleUtility"})
    {
        dynamic_array<ManagedMethod*> methods;
        GetManagedClassMethods(FindManagedClassInImage(engine, "TolvoEngine", className), methods);
        for (ManagedMethod* m : methods)
        {
            uint32_t implementation = 0;
            flags(m, &implementation);
            if (implementation & 0x1000u)
            {
                EXPECT_TRUE(unique.count(std::string("TolvoEngine.") + className + "::" + GetManagedMethodName(m)));
            }
        }
    }
}
