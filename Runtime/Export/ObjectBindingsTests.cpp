// The object families' bindings (Object, GameObject, Component, Behaviour, MonoBehaviour and
// ScriptingRuntime) called from C# against the real runtime: each case runs one method of
// TolvoTests.ObjectBindingChecks and compares the text it reports, and the log entries the engine wrote.
#include <string>
#include <thread>
#include <vector>

#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Export/Component.gen.h"
#include "Runtime/Export/Coroutine.gen.h"
#include "Runtime/Export/GameObjectBindings.h"
#include "Runtime/Loading/LoadedScene.h"
#include "Runtime/Loading/SceneManager.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Mono/ManagedInvocation.h"
#include "Runtime/Mono/ManagedWrapperBinding.h"
#include "Runtime/Mono/BehaviourTestSupport.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Serialize/SerializedObjectManager.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
class ObjectBindings : public ScriptBehaviourTest
{
protected:
    static void SetUpTestSuite()
    {
        ScriptBehaviourTest::SetUpTestSuite();
        GetMonoManager().RebuildNativeTypeTables();
        // The tags scripts use are those of the project's tag manager.
        if (GetTagManager() == nullptr)
        {
            Object* tags = ProduceObject(TagManager::GetClassType(), TagManager::GetClassType(), 0, kMemBaseObject,
                                         kCreateObjectDefault);
            tags->Reset();
            SetGameManagerByIndex(kTagManagerSlot, tags);
        }
    }

    static std::string Check(const char* method)
    {
        ManagedInvocation call(FindManagedMethodInAssembly(kRuntimeTestsAssembly, kRuntimeTestsNamespace, "ObjectBindingChecks", method));
        return call.InvokeString().c_str();
    }
    static ManagedInvocation Call(const char* method) { return ManagedInvocation(FindManagedMethodInAssembly(kRuntimeTestsAssembly, kRuntimeTestsNamespace, "ObjectBindingChecks", method)); }
    static ManagedObject* TypeOf(const char* assembly, const char* nameSpace, const char* name)
    {
        return MonoGetSystemTypeObject(FindManagedClass(assembly, nameSpace, name));
    }
};
} // namespace

TEST_F(ObjectBindings, HideFlagsKeepTheLowSevenBitsAndReachTheComponents)
{
    const struct
    {
        int32_t value;
        int32_t stored;
    } cases[] = {{0, 0}, {1, 1}, {127, 127}, {128, 0}, {200, 72}, {-1, 127}};
    for (const auto& c : cases)
    {
        ManagedInvocation call = Call("HideFlags");
        call.Arguments().AddInt32(c.value);
        EXPECT_EQ(c.stored, call.InvokeInt32()) << c.value;
    }
}

TEST_F(ObjectBindings, ToStringNamesTheClassAndNeverRaises)
{
    EXPECT_EQ("Cube (TolvoEngine.GameObject) | Cube (TolvoEngine.Transform) | Cube (TolvoTests.Game.Mover) | null | null",
              Check("ToStrings"));
}

TEST_F(ObjectBindings, ADestroyedObjectComparesEqualToNull)
{
    EXPECT_EQ("False True True False True False | True True False True False False True", Check("NullComparisons"));
}

TEST_F(ObjectBindings, DestroyingNothingOrTheDestroyedIsQuietAndTheAssetFlagChangesNothing)
{
    LogTestCapture capture;
    EXPECT_EQ("quiet False", Check("DestroyQuietly"));
    EXPECT_TRUE(capture.Entries().empty());
}

TEST_F(ObjectBindings, NamesAreReadAndSetAndADestroyedObjectRefusesBoth)
{
    EXPECT_EQ("first second 'second' '' | System.NullReferenceException:  | System.NullReferenceException: ",
              Check("Names"));
}

TEST_F(ObjectBindings, ClonesAreNamedPlacedAndParented)
{
    EXPECT_EQ("Original(Clone) (1, 2, 3) | Original(Clone) (5, 5, 5) | True (11, 2, 3) | (1, 0, 0) | "
              "System.NullReferenceException:  | System.ArgumentException: The Object you want to instantiate is null.",
              Check("Clones"));
}

TEST_F(ObjectBindings, ObjectsAreFoundByTypeAndByIdUntilDestroyed)
{
    EXPECT_EQ("2 True True False True False True", Check("FindByTypeAndId"));
}

TEST_F(ObjectBindings, AnAssetThatCanBeLoadedFromItsFileExistsAndIsLoadedWhenFound)
{
    const CoreString path((MonoTestFixtureFolder() + "/object-bindings.assets").c_str());
    {
        SerializedFileWriter writer(path);
        TextAsset* asset = static_cast<TextAsset*>(
            ProduceObject(TextAsset::GetClassType(), TextAsset::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
        asset->Reset();
        asset->SetName("stored text");
        writer.AddObject(*asset, 1);
        ASSERT_TRUE(writer.WriteToFile(path));
        DeleteObject(asset);
    }
    SerializedObjectManager& manager = GetSerializedObjectManager();
    const InstanceID stored = manager.PathAndLocalIDToInstanceID(path, 1);
    const InstanceID missing = manager.PathAndLocalIDToInstanceID(path, 7);
    auto check = [](InstanceID id) {
        ManagedInvocation call = Call("ExistsAndLoads");
        call.Arguments().AddInt32(id);
        return std::string(call.InvokeString().c_str());
    };
    ASSERT_EQ(nullptr, FindInstanceIDInObjectMap(stored));
    EXPECT_EQ("True stored text", check(stored));
    Object* loaded = FindInstanceIDInObjectMap(stored);
    ASSERT_NE(nullptr, loaded);
    // Unloaded again: it still exists, since its file can give it back.
    DeleteObjectNotPersistent(loaded);
    EXPECT_EQ("True stored text", check(stored));
    EXPECT_EQ("False null", check(missing));
    EXPECT_EQ("False null", check(0));
    if (Object* again = FindInstanceIDInObjectMap(stored))
        DeleteObjectNotPersistent(again);
    manager.UnloadFile(path, true);
}

TEST_F(ObjectBindings, ManagedCodeReadsTheIdAtTheRealOffsetOfThisHost)
{
    // After the virtual-table pointer: 8 on x86_64 (the constant 4 would read half of that pointer).
    EXPECT_EQ(static_cast<int32_t>(sizeof(void*)), Object::GetOffsetOfInstanceIDInCPlusPlusObject());
    GameObject& go = Make("ided");
    ManagedInvocation call = Call("InstanceIDOf");
    call.Arguments().AddObject(GetOrCreateManagedWrapper(&go));
    EXPECT_EQ(go.GetInstanceID(), call.InvokeInt32());
}

TEST_F(ObjectBindings, DontDestroyOnLoadMovesRootsIntoItsSceneAndWarnsForChildren)
{
    LogTestCapture capture;
    const std::string handle = std::to_string(GetSceneManager().GetDontDestroyOnLoadScene().GetHandle());
    ASSERT_NE("0", handle);
    EXPECT_EQ("0 " + handle + " " + handle + " | System.NullReferenceException: ", Check("KeptAcrossLoads"));
    ASSERT_EQ(1u, capture.Entries().size());
    EXPECT_EQ(kDontDestroyOnLoadRootMessage, capture.Entries()[0].message);
}

TEST_F(ObjectBindings, OnlyTheMainThreadIsTheMainThread)
{
    EXPECT_EQ("True False", Check("MainThread"));
}

TEST_F(ObjectBindings, GameObjectsMadeFromScriptHaveATransformAndTheDefaultNameForNull)
{
    EXPECT_EQ("New Game Object | New Game Object | '' | True 1 | True True", Check("Creation"));
}

TEST_F(ObjectBindings, AddComponentRefusalsAreLoggedWithTheirTexts)
{
    struct Case
    {
        ManagedObject* type;
        const char* result;
        const char* message; // null: nothing logged
        int32_t mode;
    };
    const Case cases[] = {
        {TypeOf(kCoreModuleAssembly, "TolvoEngine", "MonoBehaviour"), "null",
         "AddComponent with MonoBehaviour is not allowed. Create a class that derives from MonoBehaviour and add it "
         "instead.",
         kLogModeError},
        {TypeOf("mscorlib.dll", "System", "String"), "null",
         "AddComponent asking for \"String\" which is not a Tolvo engine type.", kLogModeWarning},
        {nullptr, "null", "AddComponent asking for invalid type", kLogModeWarning},
        {TypeOf(kRuntimeTestsAssembly, kRuntimeTestsNamespace, "ObjectBindingScript"),
         "TolvoTests.ObjectBindingScript True", nullptr, 0},
    };
    for (const Case& c : cases)
    {
        LogTestCapture capture;
        ManagedInvocation call = Call("AddComponentOf");
        call.Arguments().AddObject(c.type);
        EXPECT_EQ(c.result, std::string(call.InvokeString().c_str()));
        if (c.message == nullptr)
        {
            EXPECT_TRUE(capture.Entries().empty());
            continue;
        }
        ASSERT_EQ(1u, capture.Entries().size()) << c.message;
        EXPECT_EQ(c.message, capture.Entries()[0].message);
        EXPECT_EQ(c.mode, capture.Entries()[0].mode & c.mode);
        EXPECT_NE(0, capture.Entries()[0].instanceID);
    }
    // A script class without a MonoScript got one on its first AddComponent.
    ManagedClass* script = FindManagedClass(kRuntimeTestsAssembly, kRuntimeTestsNamespace, "ObjectBindingScript");
    EXPECT_NE(nullptr, GetMonoManager().GetScriptList().FindByClass(script));

    // By name: an engine component class (with or without the namespace); a class that is no component, an
    // abstract one and an unknown name each log the reason as a log line.
    LogTestCapture capture;
    const struct
    {
        const char* name;
        const char* result;
    } names[] = {{"TolvoEngine.GameObject", "null"}, {"Behaviour", "null"}, {"NoSuchClass", "null"},
                 {"TolvoEngine.RectTransform", "TolvoEngine.RectTransform"}};
    for (const auto& n : names)
    {
        ManagedInvocation call = Call("AddComponentByName");
        call.Arguments().AddCString(n.name);
        EXPECT_EQ(n.result, std::string(call.InvokeString().c_str())) << n.name;
    }
    ASSERT_EQ(3u, capture.Entries().size());
    for (const auto& entry : capture.Entries())
        EXPECT_EQ(kLogModeLog, entry.mode & kLogModeLog) << entry.message;
}

TEST_F(ObjectBindings, LayersOutsideZeroToThirtyOneAreRefusedWithTheLayerError)
{
    const struct
    {
        int32_t value;
        const char* stored;
        bool logged;
    } cases[] = {{0, "0", false}, {31, "31", false}, {32, "7", true}, {-1, "7", true}, {1000, "7", true}};
    for (const auto& c : cases)
    {
        LogTestCapture capture;
        ManagedInvocation call = Call("Layer");
        call.Arguments().AddInt32(c.value);
        EXPECT_EQ(c.stored, std::string(call.InvokeString().c_str())) << c.value;
        ASSERT_EQ(c.logged ? 1u : 0u, capture.Entries().size()) << c.value;
        if (c.logged)
        {
            EXPECT_EQ("A game object can only be in one layer. The layer needs to be in the range [0...31]",
                      capture.Entries()[0].message);
        }
    }
}

TEST_F(ObjectBindings, UnusableTagsAreLoggedWhenComparedOrSetAndRaisedWhenSearched)
{
    LogTestCapture capture;
    EXPECT_EQ("Untagged True Player True False Player False False | "
              "TolvoEngine.TolvoException: Tag: Unknown is not defined. | "
              "System.ArgumentException: Tag: tag name is null or empty. | "
              "System.ArgumentException: Tag: tag name is null or empty. | "
              "False | System.NullReferenceException: ",
              Check("Tags"));
    EXPECT_EQ((std::vector<std::string>{"Tag: tag name is null or empty.", "Tag: Unknown is not defined.",
                                        "Tag: Unknown is not defined.", "Tag: tag name is null or empty.",
                                        "Tag: Nope is not defined."}),
              capture.Messages());
    for (const auto& entry : capture.Entries())
        EXPECT_EQ(kLogModeError, entry.mode & kLogModeError);
    // A missing GameObject is no context.
    EXPECT_EQ(0, capture.Entries().back().instanceID);
    EXPECT_NE(0, capture.Entries().front().instanceID);
}

TEST_F(ObjectBindings, TagSearchesWalkTheActiveTaggedGameObjectsInOrder)
{
    EXPECT_EQ("first 2 first second GameObject[] 0 True", Check("FindWithTag"));
}

TEST_F(ObjectBindings, FindTakesNamesAndPathsOfActiveGameObjectsALeadingSlashAskingForARoot)
{
    EXPECT_EQ("Root Root Child Child null null null", Check("FindByPath"));
}

TEST_F(ObjectBindings, TheFastPathWritesTheCallersSlotAndClearsItBeforeRefusing)
{
    EXPECT_EQ("True True True True True True True True True True True | System.NullReferenceException:  | "
              "System.NullReferenceException: ",
              Check("FastPath"));
}

TEST_F(ObjectBindings, ComponentSearchesWalkChildrenParentsAndLists)
{
    EXPECT_EQ("True True True 2 2 2 Component[] 1 True 1 True | 1 2 True True", Check("Searches"));
}

TEST_F(ObjectBindings, ActivityAndBehaviourStateFollowTheHierarchy)
{
    EXPECT_EQ("True False False True False | True True | False False | False False False", Check("Activity"));
}

TEST_F(ObjectBindings, EnabledTakesAnyNonZeroByteAsTrue)
{
    const InternalCallTable& table = GetComponentInternalCallTable();
    void (*setEnabled)(ManagedObject*, uint8_t) = nullptr;
    for (int i = 0; table.names[i] != nullptr; ++i)
        if (std::string(table.names[i]) == "TolvoEngine.Behaviour::set_enabled")
            setEnabled = reinterpret_cast<void (*)(ManagedObject*, uint8_t)>(table.functions[i]);
    ASSERT_NE(nullptr, setEnabled);
    GameObject& go = Make("enabled");
    TestBehaviour& behaviour = Add<TestBehaviour>(go);
    ManagedObject* wrapper = GetOrCreateManagedWrapper(&behaviour);
    for (uint8_t value : {uint8_t(0), uint8_t(2), uint8_t(0), uint8_t(0xFF)})
    {
        setEnabled(wrapper, value);
        EXPECT_EQ(value != 0, behaviour.GetEnabled()) << int(value);
        EXPECT_EQ(value != 0, behaviour.IsAddedToManager()) << int(value);
    }
}

TEST_F(ObjectBindings, MessagesByNameReachScriptsAndAMissingReceiverIsSilent)
{
    LogTestCapture capture;
    EXPECT_EQ("3 3 0 | System.NullReferenceException: ", Check("Messages"));
    EXPECT_TRUE(capture.Entries().empty());
}

TEST_F(ObjectBindings, AComponentWithoutAGameObjectHasNoTransform)
{
    Object* detached = ProduceObject(TestBehaviour::GetClassType(), TestBehaviour::GetClassType(), 0, kMemBaseObject,
                                     kCreateObjectDefault);
    detached->Reset();
    ManagedInvocation call = Call("Detached");
    call.Arguments().AddObject(GetOrCreateManagedWrapper(detached));
    EXPECT_EQ("True | TolvoEngine.TolvoException: The component is not attached to any game object! | True | "
              "System.NullReferenceException: ",
              std::string(call.InvokeString().c_str()));
    DestroyObjectImmediate(detached);
}

TEST_F(ObjectBindings, CoroutinesStartOnlyOnActiveGameObjectsAndStopQuietly)
{
    LogTestCapture capture;
    EXPECT_EQ("True 1 | True 1 | True 1 | ObjectBindingScript True False True False | "
              "System.NullReferenceException: ",
              Check("Coroutines"));
    EXPECT_EQ((std::vector<std::string>{
                  "Coroutine 'Routine' couldn't be started because the the game object 'routines' is inactive!",
                  "Coroutine couldn't be started because the the game object 'routines' is inactive!"}),
              capture.Messages());
}

TEST_F(ObjectBindings, ACoroutineGivenBackOnTheFinalizerThreadIsReleasedOnTheMainThread)
{
    const InternalCallTable& table = GetCoroutineInternalCallTable();
    ASSERT_STREQ("TolvoEngine.Coroutine::ReleaseCoroutine", table.names[0]);
    auto release = reinterpret_cast<void (*)(intptr_t)>(table.functions[0]);
    GameObject& go = Make("routines");
    ManagedInvocation take = Call("TakeRunningCoroutine");
    take.Arguments().AddObject(GetOrCreateManagedWrapper(&go));
    ManagedObject* boxed = take.InvokeObject();
    ASSERT_NE(nullptr, boxed);
    Coroutine* record = *static_cast<Coroutine**>(UnboxManagedObject(boxed));
    ASSERT_NE(nullptr, record);
    ASSERT_EQ(1, record->managedOwned);
    std::thread finalizer([&] { release(reinterpret_cast<intptr_t>(record)); });
    finalizer.join();
    // Queued, not touched off the main thread; the main thread's drain drops the managed reference of the
    // still-running coroutine, which its scheduled resumption keeps alive.
    EXPECT_EQ(1, record->managedOwned);
    DrainQueuedCoroutineReleases();
    EXPECT_EQ(0, record->managedOwned);
}

TEST_F(ObjectBindings, ANullInvokeNameSchedulesAndMatchesNothing)
{
    EXPECT_EQ("False False | True True False False True | False False False | System.NullReferenceException:  | "
              "System.NullReferenceException: ",
              Check("Invokes"));
}

TEST_F(ObjectBindings, NamesAreConvertedBeforeTheObjectIsRefusedWhereTheCallSaysSo)
{
    LogTestCapture capture;
    EXPECT_EQ("System.NullReferenceException:  | System.NullReferenceException:  | System.NullReferenceException:  | "
              "System.NullReferenceException: ",
              Check("ConvertBeforeRefusing"));
    // SetName, Transform.Find and IsInvoking convert first; StopCoroutine tests the behaviour first.
    EXPECT_EQ((std::vector<std::string>(3, "Error: UTF-16 to UTF-8 conversion failed because the input string is invalid")),
              capture.Messages());
}

TEST_F(ObjectBindings, UserAssembliesAreTheLoadedGameAssembliesOnly)
{
    EXPECT_EQ(kGameAssembly, Check("UserAssemblies"));
}

TEST_F(ObjectBindings, ASampleScriptMovesObjectsThroughTheBindings)
{
    ManagedInvocation build(FindManagedMethodInAssembly(kGameAssembly, "Sample", "SampleScene", "Build"));
    build.Arguments().AddSingle(0.0f);
    ManagedObject* ship = build.InvokeObject();
    ASSERT_NE(nullptr, ship);
    GameObject* go = static_cast<GameObject*>(GetManagedWrapperCachedPtr(ship));
    ASSERT_NE(nullptr, go);
    ManagedInvocation describe(FindManagedMethodInAssembly(kGameAssembly, "Sample", "SampleScene", "Describe"));
    LogTestCapture capture;
    for (int frame = 0; frame < 2; ++frame)
        Frame();
    EXPECT_EQ("not arrived", std::string(describe.InvokeString().c_str()));
    for (int frame = 0; frame < 4; ++frame)
        Frame();
    EXPECT_EQ("Ship 3 frames, satellite at (3, 2, 0) facing (-0.83, -0.55, 0), heard 3, 3 signals",
              std::string(describe.InvokeString().c_str()));
    // What it logged through the bindings, with the objects as context.
    const std::vector<LogTestCapture::Entry> entries = capture.Entries();
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ("Ship launched Satellite", entries[0].message);
    EXPECT_EQ(kLogTypeLog, entries[0].type);
    EXPECT_EQ(go->QueryComponentByType(MonoBehaviour::GetClassType())->GetInstanceID(), entries[0].instanceID);
    EXPECT_EQ("Ship arrived after 3 frames", entries[1].message);
    EXPECT_EQ(kLogTypeWarning, entries[1].type);
    EXPECT_EQ(go->GetInstanceID(), entries[1].instanceID);
    // The engine's own view of what the script did.
    EXPECT_EQ(3.0f, go->QueryTransform()->GetPosition().x);
    ASSERT_EQ(1, go->QueryTransform()->GetChildCount());
    EXPECT_STREQ("Satellite", go->QueryTransform()->GetChild(0).GetName());
    DestroyObjectImmediate(go);
}
