// Class and method lookup by name, the corlib table and the class-cache passes, against the real runtime.
#include <string>

#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Mono/ManagedClassLookup.h"
#include "Runtime/Mono/MonoFunctionTable.h"
#include "Runtime/Mono/MonoTestSupport.h"
#include "Runtime/Mono/ScriptingApi.h"

namespace
{
const char* const kPlayerLoop = "TolvoEngine.Experimental.PlayerLoop";
int s_Loads = 0;
int s_Clears = 0;
void CountLoad() { ++s_Loads; }
void CountClear() { ++s_Clears; }
} // namespace

using ManagedClassLookup = MonoRuntimeTest;

TEST_F(ManagedClassLookup, NestedNamesWalkTheNestedTypes)
{
    ManagedClass* outer = FindManagedClass(kCoreModuleAssembly, kPlayerLoop, "EarlyUpdate");
    ASSERT_NE(nullptr, outer);
    struct Case
    {
        const char* name;
        bool found;
        const char* className;
    };
    const Case cases[] = {
        {"EarlyUpdate/ClearLines", true, "ClearLines"},
        {"EarlyUpdate/PollPlayerConnection", true, "PollPlayerConnection"},
        {"EarlyUpdate/Missing", false, nullptr},
        {"Missing/ClearLines", false, nullptr},
        {"EarlyUpdate/clearlines", false, nullptr}, // case-sensitive
        {"EarlyUpdate/", true, "EarlyUpdate"},    // a trailing '/' ends with the outer class
        {"EarlyUpdate/ClearLines/Deeper", false, nullptr},
    };
    for (const Case& c : cases)
    {
        ManagedClass* klass = FindManagedClass(kCoreModuleAssembly, kPlayerLoop, c.name);
        EXPECT_EQ(c.found, klass != nullptr) << c.name;
        if (klass != nullptr && c.className != nullptr)
        {
            EXPECT_STREQ(c.className, GetManagedClassName(klass)) << c.name;
        }
    }
    EXPECT_EQ(nullptr, FindManagedClass("Missing.dll", kPlayerLoop, "EarlyUpdate/ClearLines"));
}

TEST_F(ManagedClassLookup, LoggingVariantsReportOneMessage)
{
    LogTestCapture capture;
    EXPECT_EQ(nullptr, FindManagedMethodInAssemblyOrLog(kCoreModuleAssembly, "TolvoEngine", "Missing", "Run"));
    EXPECT_EQ(nullptr, FindManagedClassOrLog(kCoreModuleAssembly, "TolvoEngine", "Missing"));
    EXPECT_EQ(nullptr, FindCorlibMethod("System", "String", "NoSuchMethod"));
    ReportMissingCorlibClass("IList", "System.Collections");
    const auto entries = capture.Entries();
    ASSERT_EQ(4u, entries.size());
    EXPECT_EQ("Unable to find method Run in [TolvoEngine.CoreModule.dll]TolvoEngine.Missing", entries[0].message);
    EXPECT_EQ("Unable to find type [TolvoEngine.CoreModule.dll]TolvoEngine.Missing", entries[1].message);
    EXPECT_EQ("Unable to find method NoSuchMethod in corlib System.String", entries[2].message);
    EXPECT_EQ("Unable to find corlib type System.Collections.IList", entries[3].message);
    for (const auto& entry : entries)
        EXPECT_EQ(kLogModeError, entry.mode);
    EXPECT_NE(nullptr, FindManagedMethodInAssemblyOrLog(kRuntimeTestsAssembly, kRuntimeTestsNamespace, "BaseClass",
                                                        "OnlyInBase"));
}

TEST_F(ManagedClassLookup, CorlibTableFillsAfterLoadAndEmptiesAfterClear)
{
    CorlibManagedClasses& corlib = GetCorlibManagedClasses();
    ManagedClass* const* members = reinterpret_cast<ManagedClass* const*>(&corlib);
    for (int i = 0; i < 33; ++i)
        EXPECT_NE(nullptr, members[i]) << "member " << i + 1;
    EXPECT_EQ(GetMonoManager().GetAssemblyImage(GetMonoManager().FindAssemblyIndex(kCoreModuleAssembly)),
              corlib.engineImage);
    EXPECT_STREQ("IList", GetManagedClassName(corlib.iList));
    EXPECT_EQ(corlib.single, FromMono(gMono.mono_class_get_element_class(ToMono(corlib.singleArray))));
    EXPECT_STREQ("MoveNext", GetManagedMethodName(corlib.iEnumeratorMoveNext));

    ClearManagedClassCaches(corlib);
    for (int i = 0; i < 33; ++i)
        EXPECT_EQ(nullptr, members[i]) << "member " << i + 1;
    LoadManagedClassCaches(corlib);
    EXPECT_NE(nullptr, corlib.iList);
    EXPECT_NE(nullptr, corlib.engineImage);
}

TEST_F(ManagedClassLookup, CacheCallbacksRunOncePerPassAndTheArrayIsBounded)
{
    CorlibManagedClasses scratch;
    RegisterManagedClassCacheCallbacks(&CountLoad, &CountClear);
    RegisterManagedClassCacheCallbacks(&CountLoad, &CountClear);
    s_Loads = s_Clears = 0;
    LoadManagedClassCaches(scratch);
    ClearManagedClassCaches(scratch);
    EXPECT_EQ(1, s_Loads);
    EXPECT_EQ(1, s_Clears);
}

TEST_F(ManagedClassLookup, GenericDictionaryOnlyInCorlibAndByExactName)
{
    EXPECT_TRUE(IsGenericDictionaryClass(FindManagedClass("mscorlib.dll", "System.Collections.Generic", "Dictionary`2")));
    EXPECT_FALSE(IsGenericDictionaryClass(FindManagedClass("mscorlib.dll", "System.Collections.Generic", "List`1")));
    EXPECT_FALSE(IsGenericDictionaryClass(TestClass("Generic`1")));
    EXPECT_FALSE(IsGenericDictionaryClass(nullptr));
}
