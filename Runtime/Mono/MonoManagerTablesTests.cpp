// The MonoManager's native-type tables and script list against the running runtime and the object model:
// engine classes both ways, bases standing in for types without a class, pseudo types, module namespaces,
// assembly queries out of range and scripts by class and by full name.
#include <string>

#include "Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/MonoTestSupport.h"
#include "Runtime/Mono/ScriptingApi.h"

namespace
{
TestClassRegistration s_MonoScriptRegistration([] { MonoScript::RegisterClass("Core"); });

class MonoManagerTables : public MonoRuntimeTest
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
    MonoScript* MakeScript(const char* nameSpace, const char* className)
    {
        Object* object = ProduceObject(MonoScript::GetClassType(), MonoScript::GetClassType(), 0, kMemBaseObject,
                                       kCreateObjectDefault);
        m_Objects.push_back(object);
        MonoScript* script = static_cast<MonoScript*>(object);
        script->SetNamespace(nameSpace);
        script->SetClassName(className);
        return script;
    }
    static ManagedClass* Engine(const char* name) { return FindManagedClass(kCoreModuleAssembly, "TolvoEngine", name); }
    std::vector<Object*> m_Objects;
};
} // namespace

TEST_F(MonoManagerTables, EngineClassesMapToNativeTypesBothWays)
{
    MonoManager& manager = GetMonoManager();
    const Type* component = FindTypeByName("Component");
    ASSERT_NE(nullptr, component);
    EXPECT_EQ(Engine("Component"), manager.GetManagedClassForNativeTypeIndex(component->GetRuntimeTypeIndex()));
    EXPECT_EQ(component, manager.FindNativeTypeForManagedClass(Engine("Component")));
    EXPECT_EQ(component, GetManagedClassUserData(Engine("Component")));
    // A type without a class of its own is represented by its nearest base that has one, and gets no pair;
    // Object's class stands only for Object itself.
    EXPECT_EQ(nullptr, manager.FindManagedClassForNativeType(TestGadget::GetClassType()));
    EXPECT_EQ(Engine("Object"), manager.FindManagedClassForNativeType(Object::GetClassType()));
    EXPECT_EQ(Object::GetClassType(), manager.FindNativeTypeForManagedClass(Engine("Object")));
    // Pseudo types of corlib classes; a class of no engine type gives null.
    EXPECT_EQ(&g_PseudoTypeFloat, manager.FindNativeTypeForManagedClass(GetCorlibManagedClasses().single));
    EXPECT_EQ(&g_PseudoTypeInt, manager.FindNativeTypeForManagedClass(GetCorlibManagedClasses().int32));
    EXPECT_EQ(nullptr, manager.FindNativeTypeForManagedClass(TestClass("Unrelated")));
    EXPECT_EQ(nullptr, manager.GetManagedClassForNativeTypeIndex(0xFFFFFFu));
}

TEST_F(MonoManagerTables, ModuleClassesAreFoundInTheEngineNamespacesInOrder)
{
    EXPECT_EQ(Engine("Transform"), FindModuleManagedClass("Transform", "Core"));
    // Not in "TolvoEngine" nor "TolvoEngine.Audio": found in "TolvoEngine.Playables".
    EXPECT_EQ(FindManagedClass(kCoreModuleAssembly, "TolvoEngine.Playables", "PlayableAsset"),
              FindModuleManagedClass("PlayableAsset", "Core"));
    EXPECT_EQ(nullptr, FindModuleManagedClass("Transform", "Physics"));
    EXPECT_EQ(nullptr, FindModuleManagedClass("NoSuchClass", "Core"));
}

TEST_F(MonoManagerTables, AssemblyQueriesOutOfRangeAnswerEmptyAnd32)
{
    MonoManager& manager = GetMonoManager();
    EXPECT_STREQ("TolvoEngine.CoreModule.dll", manager.GetAssemblyName(1).c_str());
    EXPECT_TRUE(manager.GetAssemblyName(-1).empty());
    EXPECT_TRUE(manager.GetAssemblyName(manager.GetAssemblyCount()).empty());
    EXPECT_EQ(32, manager.GetAssemblyType(-1));
    EXPECT_EQ(32, manager.GetAssemblyType(manager.GetAssemblyCount()));
}

TEST_F(MonoManagerTables, ScriptsAreFoundByFullNameAndListedOnce)
{
    MonoScriptIDList list;
    MonoScript* global = MakeScript("", "Player");
    MonoScript* engine = MakeScript("TolvoEngine", "Player");
    MonoScript* other = MakeScript("Game.AI", "Enemy");
    list.Add(global);
    list.Add(engine);
    list.Add(other);
    list.Add(engine);
    EXPECT_EQ(3u, list.GetIDs().size());
    EXPECT_TRUE(std::is_sorted(list.GetIDs().begin(), list.GetIDs().end()));

    struct Case
    {
        const char* name;
        MonoScript* expected;
    };
    const Case cases[] = {
        {"TolvoEngine.Player", engine},
        {"Game.AI.Enemy", other},
        {"AI.Enemy", nullptr},
        {"Enemy", other},
        {"Game.Enemy", nullptr},
        {"Missing", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, list.FindByFullName(CoreString(c.name))) << c.name;
    // The class name alone: the first script of that class name in id order, any namespace.
    EXPECT_EQ(global->GetInstanceID() < engine->GetInstanceID() ? global : engine,
              list.FindByFullName(CoreString("Player")));
    // No script has a class while no class is bound.
    EXPECT_EQ(nullptr, list.FindByClass(Engine("MonoBehaviour")));
}

TEST_F(MonoManagerTables, TheScriptCacheRegistryDropsACacheWhenOnlyItHoldsIt)
{
    MonoManager& manager = GetMonoManager();
    manager.ReleaseScriptCacheEntry(424242); // absent: nothing happens
    MonoScriptCache* cache = CreateMonoScriptCache(TestClass("PlainScript"), 424242);
    AddScriptCacheReference(cache); // the registry's reference
    manager.RegisterScriptCache(cache);
    EXPECT_EQ(cache, manager.FindScriptCache(424242));

    // A second cache with the same key does not replace the first.
    MonoScriptCache* other = CreateMonoScriptCache(nullptr, 424242);
    manager.RegisterScriptCache(other);
    EXPECT_EQ(cache, manager.FindScriptCache(424242));
    ReleaseScriptCache(other);

    AddScriptCacheReference(cache);
    ReleaseScriptCache(cache); // two left: the registry keeps it
    EXPECT_EQ(cache, manager.FindScriptCache(424242));
    ReleaseScriptCache(cache); // only the registry's: the entry goes and the cache is freed
    EXPECT_EQ(nullptr, manager.FindScriptCache(424242));
}

TEST_F(MonoManagerTables, ClassesWhoseHandlesShareTheirLow32BitsGetTheirOwnCaches)
{
    ManagedClass* low = reinterpret_cast<ManagedClass*>(uintptr_t{0x0000000100001230});
    ManagedClass* high = reinterpret_cast<ManagedClass*>(uintptr_t{0x0000000200001230});
    EXPECT_NE(GetScriptCacheKey(low), GetScriptCacheKey(high));
    EXPECT_EQ(intptr_t{-1}, GetScriptCacheKey(nullptr));

    MonoManager& manager = GetMonoManager();
    MonoScriptCache* first = CreateMonoScriptCache(low, GetScriptCacheKey(low));
    MonoScriptCache* second = CreateMonoScriptCache(high, GetScriptCacheKey(high));
    manager.RegisterScriptCache(first);
    manager.RegisterScriptCache(second);
    EXPECT_EQ(first, manager.FindScriptCache(GetScriptCacheKey(low)));
    EXPECT_EQ(second, manager.FindScriptCache(GetScriptCacheKey(high)));
    // Only the registry holds each: offering the entries back drops and frees them.
    manager.ReleaseScriptCacheEntry(GetScriptCacheKey(low));
    manager.ReleaseScriptCacheEntry(GetScriptCacheKey(high));
    EXPECT_EQ(nullptr, manager.FindScriptCache(GetScriptCacheKey(low)));
    EXPECT_EQ(nullptr, manager.FindScriptCache(GetScriptCacheKey(high)));
}
