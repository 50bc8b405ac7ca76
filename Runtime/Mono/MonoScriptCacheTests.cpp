// Script caches with the running runtime: the script kinds and their texts, every fixed slot's acceptance and
// refusal texts (reported once, mode 0x804, script context, the manager's id), registered engine messages, slots
// registered by modules, and sharing through the manager with its reference counts.
#include "Runtime/Mono/MonoScriptCache.h"

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Mono/BehaviourTestSupport.h"
#include "Runtime/Mono/EngineManagedClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptMethodTable.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Startup/EngineCallbacks.h"

namespace
{
class MonoScriptCacheTest : public ScriptBehaviourTest
{
protected:
    // Builds the class's cache with a script as context and returns it with one reference held by the test.
    MonoScriptCache* Build(const char* className)
    {
        ManagedClass* klass = className != nullptr ? ScriptClass(className) : nullptr;
        if (className != nullptr)
        {
            EXPECT_NE(nullptr, klass) << className;
        }
        MonoScriptCache* cache = GetOrCreateScriptCache(klass, m_Script, 0);
        AddScriptCacheReference(cache);
        m_Held.push_back(cache);
        return cache;
    }
    void TearDown() override
    {
        for (MonoScriptCache* cache : m_Held)
            ReleaseScriptCache(cache);
        ScriptBehaviourTest::TearDown();
    }
    void SetUp() override
    {
        ScriptBehaviourTest::SetUp();
        m_Script = Produce<MonoScript>();
    }
    // Every error entry is a script declaration error reported with the script and the manager's id.
    void ExpectErrors(LogTestCapture& capture, const std::vector<std::string>& expected)
    {
        std::vector<std::string> errors;
        for (const LogTestCapture::Entry& entry : capture.Entries())
        {
            if (entry.message.rfind("Script error", 0) != 0)
                continue;
            errors.push_back(entry.message);
            EXPECT_EQ(0x804, entry.mode);
            EXPECT_EQ(m_Script->GetInstanceID(), entry.instanceID);
            EXPECT_EQ(GetMonoManagerOrNull()->GetInstanceID(), entry.identifier);
        }
        EXPECT_EQ(expected, errors);
    }
    MonoScript* m_Script = nullptr;
    std::vector<MonoScriptCache*> m_Held;
};

TEST_F(MonoScriptCacheTest, ScriptKindsAndTheirTexts)
{
    struct Case
    {
        const char* className;
        int32_t kind;
    };
    const Case cases[] = {{"EmptyUpdateScript", 0}, {"SettingsAsset", 1}, {nullptr, -7}, {"CacheAbstract", -4},
                          {"GenericScript`1", -6}, {"NotAScript", -2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.className != nullptr ? c.className : "missing");
        MonoScriptCache* cache = Build(c.className);
        EXPECT_EQ(c.kind, cache->methodTable.kind);
        EXPECT_EQ(c.kind >= 0, cache->methodTable.methods.size() > 0);
    }
    EXPECT_EQ("The class named 'X' is not yet initialized!", std::string(FormatScriptLoadError(-1, "X").c_str()));
    EXPECT_EQ("The class named 'X' does not exist!", std::string(FormatScriptLoadError(-3, "X").c_str()));
    EXPECT_EQ("The class named 'X' is an interface. The script can't be an interface!",
              std::string(FormatScriptLoadError(-5, "X").c_str()));
    EXPECT_EQ("The referenced script (Unknown) on this Behaviour is missing!",
              std::string(FormatScriptLoadError(-7, "").c_str()));
    EXPECT_EQ("", std::string(FormatScriptLoadError(2, "X").c_str()));
    for (int32_t kind = -7; kind <= 3; ++kind)
        EXPECT_EQ(kind >= 0 && kind <= 2, IsUsableScriptType(kind)) << kind;
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(Build("EmptyUpdateScript")) % 16);
}

TEST_F(MonoScriptCacheTest, FixedSlotsAcceptAndRefuseWithTheirTexts)
{
    struct Case
    {
        const char* className;
        std::vector<int32_t> filled;
        std::vector<int32_t> empty;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {"CacheUpdateWithParameter", {kScriptLateUpdate}, {kScriptUpdate},
         {"Script error (CacheUpdateWithParameter): Update() can not take parameters."}},
        {"CacheCoroutineStart", {kScriptStart, kScriptMain}, {kScriptPlainStart, kScriptPlainMain, kScriptUpdate},
         {"Script error (CacheCoroutineStart): Update() can not be a coroutine."}},
        {"CachePlainStart", {kScriptPlainStart, kScriptPlainMain, kScriptStart, kScriptMain}, {kScriptFixedUpdate}, {}},
        {"CacheImageOneParameter", {}, {kScriptOnRenderImage},
         {"Script error (CacheImageOneParameter): OnRenderImage.\nThe function must have exactly 2 parameters.\n"
          "The function will be ignored."}},
        {"PlainImageScript", {kScriptOnRenderImage}, {}, {}},
        {"CacheNetworkViewOne", {kScriptOnSerializeNetworkView, kScriptOnNetworkInstantiate}, {}, {}},
        {"CacheNetworkViewTwo", {kScriptOnSerializeNetworkView, kScriptOnAudioFilterRead}, {}, {}},
        {"CacheNetworkViewThree", {}, {kScriptOnSerializeNetworkView, kScriptOnAudioFilterRead},
         {"Script error (CacheNetworkViewThree): OnSerializeNetworkView.\nThe function must have exactly 2 "
          "parameters.\nThe function will be ignored.",
          "Script error(CacheNetworkViewThree): OnAudioFilterRead.\nThe function parameters have to be of type: "
          "Single[] and Int32.\nThe function will be ignored."}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.className);
        LogTestCapture capture;
        MonoScriptCache* cache = Build(c.className);
        ASSERT_EQ(0, cache->methodTable.kind);
        for (int32_t slot : c.filled)
            EXPECT_NE(nullptr, cache->methodTable.Get(slot)) << slot;
        for (int32_t slot : c.empty)
            EXPECT_EQ(nullptr, cache->methodTable.Get(slot)) << slot;
        ExpectErrors(capture, c.errors);
        // Built once: asking again reports nothing more and gives the same cache.
        EXPECT_EQ(cache, GetOrCreateScriptCache(ScriptClass(c.className), m_Script, 0));
        ExpectErrors(capture, c.errors);
    }
    // The most derived class's method is the one stored.
    MonoScriptCache* derived = Build("CacheDerivedUpdate");
    MonoScriptCache* base = Build("CacheBaseUpdate");
    ASSERT_NE(nullptr, derived->methodTable.Get(kScriptUpdate));
    EXPECT_NE(base->methodTable.Get(kScriptUpdate), derived->methodTable.Get(kScriptUpdate));
    EXPECT_EQ(ScriptClass("CacheDerivedUpdate"), GetManagedMethodClass(derived->methodTable.Get(kScriptUpdate)));
}

TEST_F(MonoScriptCacheTest, OnLevelWasLoadedWarnsAndStillGetsTheMethod)
{
    LogTestCapture capture;
    MonoScriptCache* cache = Build("CacheLevelLoaded");
    GetOrCreateScriptCache(ScriptClass("CacheLevelLoaded"), m_Script, 0);
    int warnings = 0;
    for (const LogTestCapture::Entry& entry : capture.Entries())
    {
        if (entry.message ==
            "OnLevelWasLoaded was found on CacheLevelLoaded\nThis message has been deprecated and will be removed in a "
            "later version of Tolvo.\nAdd a delegate to SceneManager.sceneLoaded instead to get notifications after "
            "scene loading has completed")
        {
            ++warnings;
            EXPECT_EQ(0x200, entry.mode);
        }
    }
    EXPECT_EQ(1, warnings);
    ExpectErrors(capture, {});
    EXPECT_NE(nullptr, cache->methodTable.GetMessage(kOnLevelWasLoaded.m_MessageID));
}

ManagedMethod* CheckOneEngineObject(ManagedMethod* method, ManagedClass* klass, Object* context)
{
    return CheckMethodParameterClasses(method, klass, context, GetEngineManagedClasses()->GetClass(kEngineClass_Object))
               ? method
               : nullptr;
}

TEST_F(MonoScriptCacheTest, ModulesRegisterSlotsWithTheirCheckers)
{
    // As the Animator module does: five state messages with one checker, the two state-machine messages here
    // without one (so a coroutine there is refused, while a checker decides alone).
    const char* const names[] = {"OnStateEnter", "OnStateExit", "OnStateUpdate", "OnStateMove",
                                 "OnStateIK",    "OnStateMachineEnter", "OnStateMachineExit"};
    for (int32_t slot = 22; slot <= 28; ++slot)
        RegisterScriptCacheMessage(slot, slot <= 26 ? &CheckOneEngineObject : nullptr, names[slot - 22]);
    LogTestCapture capture;
    MonoScriptCache* cache = Build("CacheStateMessages");
    for (int32_t slot = 22; slot <= 28; ++slot)
        RegisterScriptCacheMessage(slot, nullptr, nullptr);
    EXPECT_EQ(1, cache->methodTable.kind);
    const bool filled[] = {true, false, true, true, false, true, false};
    for (int32_t slot = 22; slot <= 28; ++slot)
        EXPECT_EQ(filled[slot - 22], cache->methodTable.Get(slot) != nullptr) << slot;
    ExpectErrors(capture, {"Script error(CacheStateMessages): OnStateExit.\nThe function parameters have to be of "
                           "type: Object.\nThe function will be ignored.",
                           "Script error (CacheStateMessages): OnStateMachineExit() can not be a coroutine."});
    // Unregistered again for the other tests.
    EXPECT_EQ(nullptr, kScriptMethodSlotNames[22]);
}

TEST_F(MonoScriptCacheTest, EveryFixedMessageWithoutACheckerAsAPlainMethodAndAsACoroutine)
{
    const int32_t slots[] = {kScriptUpdate, kScriptLateUpdate, kScriptFixedUpdate, kScriptAwake,
                             kScriptInternalAwake, kScriptPlainStart, kScriptPlainMain, kScriptOnRenderObject,
                             kScriptOnEnable, kScriptOnDisable, kScriptOnDisableInternal, kScriptStart, kScriptMain,
                             kScriptOnDrawGizmos, kScriptOnGUI, kScriptOnValidate, kScriptOnDestroy,
                             kScriptOnDidApplyAnimationProperties};
    LogTestCapture capture;
    MonoScriptCache* plain = Build("CacheEveryPlainMessage");
    for (int32_t slot : slots)
        EXPECT_NE(nullptr, plain->methodTable.Get(slot)) << slot;
    ExpectErrors(capture, {});

    // As coroutines only Start and Main stay, in their coroutine slots; the plain slots drop them silently.
    MonoScriptCache* coroutines = Build("CacheEveryCoroutineMessage");
    std::vector<std::string> expected;
    for (int32_t slot : slots)
    {
        const bool kept = slot == kScriptStart || slot == kScriptMain;
        EXPECT_EQ(kept, coroutines->methodTable.Get(slot) != nullptr) << slot;
        if (!kept && slot != kScriptPlainStart && slot != kScriptPlainMain)
            expected.push_back(std::string("Script error (CacheEveryCoroutineMessage): ") +
                               kScriptMethodSlotNames[slot] + "() can not be a coroutine.");
    }
    EXPECT_EQ(14u, expected.size());
    ExpectErrors(capture, expected);
}

TEST_F(MonoScriptCacheTest, HoldersShareOneCacheThroughTheManager)
{
    ManagedClass* klass = ScriptClass("EmptyUpdateScript");
    MonoScriptCache* first = GetOrCreateScriptCache(klass, m_Script, 0);
    AddScriptCacheReference(first);
    MonoScriptCache* second = GetOrCreateScriptCache(klass, m_Script, 0);
    AddScriptCacheReference(second);
    EXPECT_EQ(first, second);
    // One more than the holders: the manager's entry keeps the creation reference.
    EXPECT_EQ(3, first->referenceCount.load());
    EXPECT_EQ(first, GetMonoManagerOrNull()->FindScriptCache(GetScriptCacheKey(klass)));
    ReleaseScriptCache(second);
    EXPECT_EQ(first, GetMonoManagerOrNull()->FindScriptCache(GetScriptCacheKey(klass)));
    // A non-zero order replaces the shared cache's order.
    EXPECT_EQ(first, GetOrCreateScriptCache(klass, m_Script, 17));
    EXPECT_EQ(17, first->methodTable.executionOrder);
    ReleaseScriptCache(first);
    EXPECT_EQ(nullptr, GetMonoManagerOrNull()->FindScriptCache(GetScriptCacheKey(klass)));
    EXPECT_EQ(-1, GetScriptCacheKey(nullptr));
}
} // namespace

namespace
{
std::vector<std::string> s_RPCNames;
std::vector<MonoScriptCache*> s_Announced;

void RecordRPCName(const char* name)
{
    s_RPCNames.push_back(name);
}

// Stands in for the Animator module: marks the caches it is told about as state-machine behaviours.
void AnnounceAndMark(MonoScriptCache* cache)
{
    s_Announced.push_back(cache);
    cache->isStateMachineBehaviour = true;
}

TEST_F(MonoScriptCacheTest, NewCachesReportTheirRPCMethodsAndAreAnnouncedOnce)
{
    s_RPCNames.clear();
    s_Announced.clear();
    SetRPCNameCallback(&RecordRPCName);
    GetEngineCallbacks().scriptCacheCreated.Register(&AnnounceAndMark);
    MonoScriptCache* cache = Build("CacheRPCDerived");
    GetOrCreateScriptCache(ScriptClass("CacheRPCDerived"), m_Script, 0);
    Build("CacheAbstract"); // unusable: neither walked nor announced
    SetRPCNameCallback(nullptr);
    Build("EmptyUpdateScript"); // without the callback, still announced
    GetEngineCallbacks().scriptCacheCreated.Unregister(&AnnounceAndMark);
    EXPECT_EQ((std::vector<std::string>{"DerivedCall", "BaseCall"}), s_RPCNames);
    ASSERT_EQ(2u, s_Announced.size());
    EXPECT_EQ(cache, s_Announced[0]);

    // A behaviour whose cache is marked as a state-machine behaviour is filed in no update list.
    GameObject& go = Make("marked");
    Attach(go, "CacheRPCDerived");
    TakeLog();
    Frame();
    EXPECT_EQ("", TakeLog());
    cache->isStateMachineBehaviour = false;
}

TEST_F(MonoScriptCacheTest, MessageParametersFollowTheTypeRulesOfEngineAndPseudoTypes)
{
    // OnDidAddComponent's parameter is the engine class Component; OnApplicationPause's the pseudo type bool.
    ASSERT_EQ(Component::GetClassType(), kOnDidAddComponent.m_ParameterType);
    ManagedClass* klass = ScriptClass("CacheEngineParameters");
    struct Case
    {
        const MessageDescriptor* message;
        const char* method;
        const char* error; // null: accepted
    };
    const Case cases[] = {
        {&kOnDidAddComponent, "TakesComponent", nullptr},
        {&kOnDidAddComponent, "TakesObject", nullptr}, // a base of the engine class
        {&kOnDidAddComponent, "TakesAnything", nullptr},
        {&kOnDidAddComponent, "TakesBehaviour",
         "Script error: OnDidAddComponent\nThis message parameter has to be of type: Component\nThe message will "
         "be ignored."},
        {&kOnApplicationPause, "TakesBool", nullptr},
        {&kOnApplicationPause, "TakesInt",
         "Script error: OnApplicationPause\nThis message parameter has to be of type: bool\nThe message will be "
         "ignored."},
        {&kOnApplicationPause, "TakesTwo",
         "Script error: OnApplicationPause\nThe message must have 0 or 1 parameters.\nThe message will be ignored."},
        {&kOnBecameVisible, "TakesBool",
         "Script error: OnBecameVisible\nThe message may not have any parameters.\nThe message will be ignored."},
        {&kOnControllerColliderHit, "TakesString", nullptr}, // any single parameter
    };
    std::vector<std::string> expected;
    LogTestCapture capture;
    for (const Case& c : cases)
    {
        ManagedMethod* method = FindManagedMethodInClass(klass, c.method);
        ASSERT_NE(nullptr, method) << c.method;
        EXPECT_EQ(c.error == nullptr, CheckMessageMethodSignature(method, *c.message, m_Script))
            << c.message->m_Name << " " << c.method;
        if (c.error != nullptr)
            expected.push_back(c.error);
    }
    ExpectErrors(capture, expected);
}

TEST_F(MonoScriptCacheTest, ScriptsRebuildTheirCacheOnLoadExceptInModeTwoAndOnPrepare)
{
    ManagedClass* klass = ScriptClass("CachePlainStart");
    MonoScript* script = Produce<MonoScript>();
    script->SetAssemblyName(kRuntimeTestsAssembly);
    script->SetNamespace(kRuntimeTestsNamespace);
    script->SetClassName("CachePlainStart");
    script->AwakeFromLoad(2);
    EXPECT_EQ(nullptr, GetMonoManagerOrNull()->FindScriptCache(GetScriptCacheKey(klass)));
    script->AwakeFromLoad(0);
    MonoScriptCache* cache = GetMonoManagerOrNull()->FindScriptCache(GetScriptCacheKey(klass));
    ASSERT_NE(nullptr, cache);
    EXPECT_EQ(2, cache->referenceCount.load());
    EXPECT_EQ(cache, script->GetScriptCache());

    // A class that does not resolve gets the missing class's cache; preparing resolves again.
    MonoScript* missing = Produce<MonoScript>();
    missing->SetAssemblyName(kRuntimeTestsAssembly);
    missing->SetNamespace(kRuntimeTestsNamespace);
    missing->SetClassName("NoSuchScriptClass");
    missing->AwakeFromLoad(0);
    EXPECT_EQ(kScriptKindMissing, missing->GetScriptKind());
    missing->SetClassName("CachePlainStart");
    missing->PrepareResourceData();
    EXPECT_EQ(cache, missing->GetScriptCache());
    EXPECT_EQ(3, cache->referenceCount.load());
    DestroyObjectImmediate(missing);
    DestroyObjectImmediate(script);
    EXPECT_EQ(nullptr, GetMonoManagerOrNull()->FindScriptCache(GetScriptCacheKey(klass)));
}
} // namespace
