// Script components with the running runtime: the order of script messages through load, enable, disable,
// deactivation and destruction (and scripts that destroy, disable or throw), registration for the updates by
// slot and execution order, the binding warnings, and the own fields with the hand-off to managed fields.
#include "Runtime/Mono/MonoBehaviour.h"

#include "Runtime/Animation/AnimationBinding.h"
#include "Runtime/BaseClasses/AnimationModuleInterface.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/Mono/BehaviourTestSupport.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptMethodTable.h"
#include "Runtime/Mono/Serialization/ManagedTransferCommands.h"
#include "Runtime/Serialize/SerializeTestSupport.h"

namespace
{
class MonoBehaviourTest : public ScriptBehaviourTest
{
};

TEST_F(MonoBehaviourTest, EnabledOnActiveObjectAwakesEnablesThenStartsBeforeItsFirstUpdates)
{
    GameObject& go = Make("Player");
    MonoBehaviour& behaviour = Attach(go, "LifecycleScript");
    EXPECT_EQ("Awake OnEnable", TakeLog());
    EXPECT_TRUE(behaviour.DidAwake());
    EXPECT_FALSE(behaviour.DidStart());
    Frame();
    EXPECT_EQ("Start FixedUpdate Update LateUpdate", TakeLog());
    Frame(0.02, false);
    EXPECT_EQ("Update LateUpdate", TakeLog());
}

TEST_F(MonoBehaviourTest, MessageOrderRows)
{
    struct Case
    {
        const char* name;
        std::function<void(GameObject&)> build;
        const char* afterLoad;
        const char* afterFrame;
    };
    const Case cases[] = {
        {"disabled: Awake only, the rest when enabled",
         [this](GameObject& go) { Attach(go, "LifecycleScript", false); },
         "Awake", ""},
        {"inactive object: nothing until activation",
         [this](GameObject& go) {
             go.SetActive(false);
             Attach(go, "LifecycleScript");
         },
         "", ""},
        {"no update methods: still Awake, OnEnable and Start",
         [this](GameObject& go) { Attach(go, "NoUpdateScript"); },
         "NoUpdate.Awake NoUpdate.OnEnable", "NoUpdate.Start"},
        {"FixedUpdate only: in the fixed-step manager only",
         [this](GameObject& go) { Attach(go, "FixedOnlyScript"); },
         "", "Fixed.FixedUpdate"},
        {"Main before a coroutine Start",
         [this](GameObject& go) { Attach(go, "MainAndStartScript"); },
         "", "Main Start1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& go = Make("Row");
        c.build(go);
        EXPECT_EQ(c.afterLoad, TakeLog());
        Frame();
        EXPECT_EQ(c.afterFrame, TakeLog());
        DestroyObjectImmediate(&go);
        TakeLog();
    }
}

TEST_F(MonoBehaviourTest, EnableDisableEnableAwakesOnceStartsOnceAndActivationAwakes)
{
    GameObject& go = Make("Toggled");
    MonoBehaviour& behaviour = Attach(go, "LifecycleScript", false);
    EXPECT_EQ("Awake", TakeLog());
    // Disabled before its first frame: the start call waits for the enable.
    Frame();
    EXPECT_EQ("", TakeLog());
    behaviour.SetEnabled(true);
    behaviour.SetEnabled(false);
    behaviour.SetEnabled(true);
    EXPECT_EQ("OnEnable OnDisable OnDisableINTERNAL OnEnable", TakeLog());
    Frame(0.02, false);
    EXPECT_EQ("Start Update LateUpdate", TakeLog());

    GameObject& sleeping = Make("Sleeping");
    sleeping.SetActive(false);
    Attach(sleeping, "NoUpdateScript");
    EXPECT_EQ("", TakeLog());
    sleeping.SetActive(true);
    EXPECT_EQ("NoUpdate.Awake NoUpdate.OnEnable", TakeLog());
}

TEST_F(MonoBehaviourTest, DeactivationAndDestructionSendDisableThenDestroy)
{
    GameObject& go = Make("Doomed");
    Attach(go, "LifecycleScript");
    Frame();
    TakeLog();
    go.SetActive(false);
    EXPECT_EQ("OnDisable OnDisableINTERNAL", TakeLog());
    go.SetActive(true);
    EXPECT_EQ("OnEnable", TakeLog());
    DestroyObjectImmediate(&go);
    EXPECT_EQ("OnDisable OnDisableINTERNAL OnDestroy", TakeLog());
    Frame();
    EXPECT_EQ("", TakeLog());

    // A behaviour that never awoke receives nothing on destruction.
    GameObject& asleep = Make("Asleep");
    asleep.SetActive(false);
    Attach(asleep, "LifecycleScript");
    DestroyObjectImmediate(&asleep);
    EXPECT_EQ("", TakeLog());
}

TEST_F(MonoBehaviourTest, AScriptThatDestroysItsObjectStopsTheSequenceAtOnce)
{
    for (const char* message : {"Awake", "OnEnable", "Start", "Update"})
    {
        SCOPED_TRACE(message);
        SetFieldOfHookScript(message);
        GameObject& go = Make("SelfDestroying");
        ScriptNativeHook() = [&go](const std::string&) { DestroyObjectImmediate(&go); };
        Attach(go, "HookScript");
        Frame();
        Frame();
        const std::string log = TakeLog();
        const std::string expected = std::string(message) == "Awake"      ? "Awake OnDisable OnDestroy"
                                     : std::string(message) == "OnEnable" ? "Awake OnEnable OnDisable OnDestroy"
                                     : std::string(message) == "Start"
                                         ? "Awake OnEnable Start OnDisable OnDestroy"
                                         : "Awake OnEnable Start Update OnDisable OnDestroy";
        EXPECT_EQ(expected, log);
        ScriptNativeHook() = nullptr;
    }
    SetFieldOfHookScript("");
}

TEST_F(MonoBehaviourTest, AThrowingAwakeDisablesTheBehaviour)
{
    LogTestCapture capture;
    GameObject& go = Make("Thrower");
    MonoBehaviour& behaviour = Attach(go, "ThrowingAwakeScript");
    EXPECT_EQ("Awake OnDisable OnDisableINTERNAL", TakeLog());
    EXPECT_FALSE(behaviour.GetEnabled());
    bool reported = false;
    for (const LogTestCapture::Entry& entry : capture.Entries())
        reported |= entry.message.find("awake failed") != std::string::npos && entry.instanceID == behaviour.GetInstanceID();
    EXPECT_TRUE(reported);
    Frame();
    EXPECT_EQ("", TakeLog());
}

TEST_F(MonoBehaviourTest, ScriptableObjectKindAwakesEnablesNeverUpdatesAndDisablesBeforeDestroy)
{
    MonoBehaviour& asset = MakeAsset("TestAsset");
    EXPECT_TRUE(asset.IsScriptableObjectKind());
    EXPECT_EQ("Asset.Awake Asset.OnEnable", TakeLog());
    Frame();
    EXPECT_EQ("", TakeLog());
    EXPECT_TRUE(asset.CallDisableForScriptableKind());
    EXPECT_EQ("Asset.OnDisable Asset.OnDisableINTERNAL", TakeLog());
    DestroyObjectImmediate(&asset);
    EXPECT_EQ("Asset.OnDisable Asset.OnDisableINTERNAL Asset.OnDestroy", TakeLog());
}

TEST_F(MonoBehaviourTest, SecondDestructionDuringDestructionIsRefused)
{
    LogTestCapture capture;
    GameObject& go = Make("Twice");
    MonoBehaviour& behaviour = Attach(go, "LifecycleScript");
    behaviour.PrepareForDestroy();
    behaviour.PrepareForDestroy();
    EXPECT_TRUE(capture.HasEntry(
        "DestroyImmediate should not be called on the same game object when destroying a MonoBehaviour"));
    EXPECT_TRUE(behaviour.IsDestroying());
}

TEST_F(MonoBehaviourTest, UpdatesRunByScriptExecutionOrderThenRegistration)
{
    GameObject& go = Make("Ordered");
    Attach(go, "LateScript");
    Attach(go, "LifecycleScript");
    Attach(go, "EarlyScript");
    TakeLog();
    Frame(0.02, false);
    EXPECT_EQ("Start Early.Update Update Late.Update Early.LateUpdate LateUpdate", TakeLog());
}

TEST_F(MonoBehaviourTest, AnimationPropertiesAndTheEnabledBinding)
{
    GameObject& go = Make("Animated");
    MonoBehaviour& behaviour = Attach(go, "LifecycleScript");
    TakeLog();
    behaviour.AwakeFromLoad(kAwakeFromLoadSceneLoaded);
    EXPECT_EQ("", TakeLog());
    behaviour.AwakeFromLoad(0x10);
    EXPECT_EQ("OnDidApplyAnimationProperties", TakeLog());
    go.SetActive(false);
    behaviour.AwakeFromLoad(0x10);
    EXPECT_EQ("OnDisable OnDisableINTERNAL", TakeLog());
    go.SetActive(true);
    TakeLog();

    // The class registers the binding of m_Enabled (kind 24) with the animation module.
    struct RecordingAnimation : AnimationModuleInterface
    {
        void RegisterCustomBinding(const Type* type, int32_t kind, IAnimationBinding* registered) override
        {
            classType = type;
            bindingKind = kind;
            binding = registered;
        }
        const Type* classType = nullptr;
        int32_t bindingKind = 0;
        IAnimationBinding* binding = nullptr;
    } animation;
    AnimationModuleInterface* installed = GetAnimationModuleInterface();
    SetAnimationModuleInterface(&animation);
    MonoBehaviour::InitializeClass();
    SetAnimationModuleInterface(installed);
    ASSERT_NE(nullptr, animation.binding);
    EXPECT_EQ(MonoBehaviour::GetClassType(), animation.classType);
    EXPECT_EQ(24, animation.bindingKind);
    GenericBinding generic;
    EXPECT_TRUE(animation.binding->GenerateBinding(CoreString("m_Enabled"), false, generic));
    EXPECT_FALSE(animation.binding->GenerateBinding(CoreString("m_Enabled"), true, generic));
    EXPECT_FALSE(animation.binding->GenerateBinding(CoreString("m_enabled"), false, generic));
    BoundCurve bound;
    bound.targetObject = &behaviour;
    EXPECT_EQ(1.0f, animation.binding->GetFloatValue(bound));
    animation.binding->SetFloatValue(bound, 0.0005f);
    EXPECT_FALSE(behaviour.GetEnabled());
    EXPECT_EQ(0.0f, animation.binding->GetFloatValue(bound));
    animation.binding->SetFloatValue(bound, -0.002f);
    EXPECT_TRUE(behaviour.GetEnabled());
    int index = -1;
    EXPECT_EQ(&g_PseudoTypeBool, animation.binding->BindValue(behaviour, generic, index));
    MonoBehaviour::CleanupClass();
}

TEST_F(MonoBehaviourTest, BindingWarningsForUnusableScripts)
{
    struct Case
    {
        ManagedClass* klass;
        const char* message;
    };
    const Case cases[] = {
        {ScriptClass("AbstractScript"), "The class named 'AbstractScript' is abstract. The script class can't be abstract!"},
        {ScriptClass("GenericScript`1"), "The class named 'GenericScript`1' is generic. Generic MonoBehaviours are not supported!"},
        {ScriptClass("NotAScript"), "The class named 'NotAScript' is not derived from MonoBehaviour or ScriptableObject!"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        ASSERT_NE(nullptr, c.klass);
        LogTestCapture capture;
        MonoBehaviour* behaviour = Produce<MonoBehaviour>();
        behaviour->AssignScriptByClass(c.klass);
        EXPECT_TRUE(capture.HasEntry(c.message));
        EXPECT_EQ(nullptr, behaviour->GetInstance());
        EXPECT_EQ(0u, behaviour->GetSupportedMessageMask());
        DestroyObjectImmediate(behaviour);
    }

    // A script whose class is missing, assigned again: the missing-script warnings with the object's name.
    LogTestCapture capture;
    MonoScript* script = Produce<MonoScript>();
    GameObject& go = Make("Holder");
    MonoBehaviour& missing = Add<MonoBehaviour>(go);
    missing.AssignScript(script->GetInstanceID());
    EXPECT_TRUE(capture.HasEntry("The referenced script (Unknown) on this Behaviour is missing!"));
    missing.AssignScript(script->GetInstanceID());
    EXPECT_TRUE(capture.HasEntry("The referenced script on this Behaviour (Game Object 'Holder') is missing!"));
    DestroyObjectImmediate(script);

    // The constructor's exception is reported; the instance stays.
    MonoBehaviour* constructed = Produce<MonoBehaviour>();
    constructed->AssignScriptByClass(ScriptClass("ThrowingConstructorScript"));
    EXPECT_NE(nullptr, constructed->GetInstance());
    bool reported = false;
    for (const LogTestCapture::Entry& entry : capture.Entries())
        reported |= entry.message.find("constructor failed") != std::string::npos;
    EXPECT_TRUE(reported);
    DestroyObjectImmediate(constructed);
}

TEST_F(MonoBehaviourTest, AScriptableObjectScriptIsRefusedOnAGameObjectAndOnlyScriptsAreScripts)
{
    MonoScript* assetScript = Produce<MonoScript>();
    assetScript->SetClass(ScriptClass("TestAsset"));
    GameObject& go = Make("Refusing");
    MonoBehaviour& behaviour = Add<MonoBehaviour>(go);
    behaviour.AssignScript(assetScript->GetInstanceID());
    EXPECT_EQ(0, behaviour.GetScriptInstanceID());
    EXPECT_EQ(nullptr, behaviour.GetInstance());

    // Stored data naming another kind of object counts as a missing script.
    MonoBehaviour& other = Add<MonoBehaviour>(go);
    other.AssignScript(go.GetInstanceID());
    EXPECT_EQ(0, other.GetScriptInstanceID());

    MonoScript* behaviourScript = Produce<MonoScript>();
    behaviourScript->SetClass(ScriptClass("NoUpdateScript"));
    behaviourScript->SetClassName("NoUpdateScript");
    behaviour.AssignScript(behaviourScript->GetInstanceID());
    EXPECT_EQ(behaviourScript->GetInstanceID(), behaviour.GetScriptInstanceID());
    EXPECT_EQ("NoUpdate.Awake NoUpdate.OnEnable", TakeLog());
    EXPECT_EQ("NoUpdateScript", std::string(behaviour.GetScriptClassName().c_str()));
    DestroyObjectImmediate(assetScript);
    DestroyObjectImmediate(behaviourScript);
}

TEST_F(MonoBehaviourTest, BinaryReadBindsTheScriptAndReadsItsFieldsKeepingTheInstanceOnReread)
{
    ClearManagedBackEnds();
    RegisterBuiltinManagedBackEnds();
    MonoScript* script = Produce<MonoScript>();
    script->SetClass(ScriptClass("FieldScript"));

    MonoBehaviour* source = Produce<MonoBehaviour>();
    source->SetName("Stored");
    source->SetScriptInstanceID(script->GetInstanceID());
    std::vector<uint8_t> bytes = WriteObjectBytes(*source);
    auto append = [&](std::vector<uint8_t> data, int32_t health, float speed, const char* title) {
        auto put = [&](const void* p, size_t n) {
            data.insert(data.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
        };
        const int32_t length = static_cast<int32_t>(std::strlen(title));
        put(&health, 4);
        put(&speed, 4);
        put(&length, 4);
        put(title, static_cast<size_t>(length));
        while (data.size() % 4 != 0)
            data.push_back(0);
        return data;
    };
    auto field = [](ManagedObject* object, const char* name) {
        return reinterpret_cast<char*>(object) +
               GetManagedFieldOffset(GetManagedClassFieldByName(GetManagedObjectClass(object), name));
    };

    MonoBehaviour* target = Produce<MonoBehaviour>();
    ASSERT_TRUE(ReadObjectBytes(*target, append(bytes, 42, 2.5f, "hello")));
    ManagedObject* instance = target->GetInstance();
    ASSERT_NE(nullptr, instance);
    EXPECT_EQ(script->GetInstanceID(), target->GetScriptInstanceID());
    EXPECT_STREQ("Stored", target->GetName());
    EXPECT_EQ(42, *reinterpret_cast<int32_t*>(field(instance, "health")));
    EXPECT_EQ(2.5f, *reinterpret_cast<float*>(field(instance, "speed")));
    EXPECT_EQ("hello", std::string(ManagedStringToUtf8(*reinterpret_cast<ManagedString*>(field(instance, "title"))).c_str()));

    // The same script again: the instance stays and its fields are overwritten.
    ASSERT_TRUE(ReadObjectBytes(*target, append(bytes, 7, -1.0f, "again")));
    EXPECT_EQ(instance, target->GetInstance());
    EXPECT_EQ(7, *reinterpret_cast<int32_t*>(field(instance, "health")));

    DestroyObjectImmediate(source);
    DestroyObjectImmediate(target);
    DestroyObjectImmediate(script);
}
} // namespace

namespace
{
class IDRemap : public PPtrRemapFunctor
{
public:
    InstanceID from = 0;
    InstanceID to = 0;
    InstanceID Remap(InstanceID id, uint32_t) override { return id == from ? to : id; }
};

TEST_F(MonoBehaviourTest, OwnFieldsInEveryBackEnd)
{
    MonoScript* first = Produce<MonoScript>();
    first->SetClass(ScriptClass("NoUpdateScript"));
    MonoScript* second = Produce<MonoScript>();
    second->SetClass(ScriptClass("FieldScript"));
    MonoBehaviour* source = Produce<MonoBehaviour>();
    source->SetName("Own");
    source->SetEnabled(false);
    source->AssignScript(first->GetInstanceID());
    ASSERT_NE(nullptr, source->GetInstance());

    // The type tree: "Base" of "MonoBehaviour" with the Component and Behaviour parts, m_Script and m_Name.
    TypeTree tree;
    {
        TypeTreeBuildSerializer serializer(tree, 0, source, static_cast<int>(sizeof(MonoBehaviour)));
        source->VirtualSerialize(serializer);
    }
    TypeTreeIterator root = tree.Root();
    EXPECT_STREQ("Base", root.Name());
    EXPECT_STREQ("MonoBehaviour", root.Type());
    std::vector<std::string> fields;
    for (TypeTreeIterator child = root.FirstChild(); !child.IsNull(); child = child.NextSibling())
        fields.push_back(std::string(child.Name()) + ":" + child.Type());
    EXPECT_EQ((std::vector<std::string>{"m_GameObject:PPtr<GameObject>", "m_Enabled:UInt8",
                                        "m_Script:PPtr<MonoScript>", "m_Name:string"}),
              fields);

    // The writer and both readers give back the own fields and bind the script read.
    const std::vector<uint8_t> bytes = WriteObjectBytes(*source);
    MonoBehaviour* read = Produce<MonoBehaviour>();
    ASSERT_TRUE(ReadObjectBytes(*read, bytes));
    EXPECT_STREQ("Own", read->GetName());
    EXPECT_FALSE(read->GetEnabled());
    EXPECT_EQ(first->GetInstanceID(), read->GetScriptInstanceID());
    EXPECT_NE(nullptr, read->GetInstance());
    MonoBehaviour* converted = Produce<MonoBehaviour>();
    ASSERT_TRUE(ConvertingReadObjectBytes(*converted, tree, bytes));
    EXPECT_STREQ("Own", converted->GetName());
    EXPECT_EQ(first->GetInstanceID(), converted->GetScriptInstanceID());
    EXPECT_NE(nullptr, converted->GetInstance());

    // A remap that changes the script binds the new one; one that keeps it keeps the instance.
    IDRemap remap;
    remap.from = first->GetInstanceID();
    remap.to = second->GetInstanceID();
    ManagedObject* kept = read->GetInstance();
    {
        PPtrRemapSerializer serializer(0, true);
        serializer.SetFunctor(&remap);
        converted->VirtualSerialize(serializer);
        remap.from = 12345;
        read->VirtualSerialize(serializer);
    }
    EXPECT_EQ(second->GetInstanceID(), converted->GetScriptInstanceID());
    EXPECT_EQ(ScriptClass("FieldScript"), converted->GetClass());
    EXPECT_EQ(kept, read->GetInstance());

    for (Object* object : {static_cast<Object*>(source), static_cast<Object*>(read), static_cast<Object*>(converted),
                           static_cast<Object*>(first), static_cast<Object*>(second)})
        DestroyObjectImmediate(object);
}
} // namespace
