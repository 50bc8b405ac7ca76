// Destroy, DestroyImmediate, UnloadAsset, FindObjectsOfType and component lookup by name, on real GameObjects
// with the running runtime.
#include "Runtime/Mono/ScriptObjectLifetime.h"

#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Mono/ManagedInvocation.h"
#include "Runtime/Mono/ManagedWrapperBinding.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptMethodTable.h"
#include "Runtime/Mono/ScriptGameObjectTestSupport.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Serialize/SerializedObjectManager.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/SerializedFileWriter/GameManagerFixtures.h"
#include "Tools/SerializedFileWriter/ScriptObjectFixtures.h"

namespace
{
class ScriptObjectLifetime : public ScriptGameObjectTest
{
protected:
    void TearDown() override
    {
        for (InstanceID id : m_Assets)
            if (Object* object = FindInstanceIDInObjectMap(id))
                DestroyObjectImmediate(object);
        ScriptGameObjectTest::TearDown();
    }
    MonoBehaviour& AddScript(GameObject& go, const char* className) { return AddScriptComponent(go, className); }
    TextAsset& MakeAsset(bool persistent, int hideFlags = 0)
    {
        TextAsset* asset = Produce<TextAsset>();
        m_Assets.push_back(asset->GetInstanceID());
        Object::SetIsPersistent(asset, persistent);
        asset->SetHideFlags(hideFlags);
        return *asset;
    }
    static std::vector<Object*> Found(ManagedArray array)
    {
        std::vector<Object*> out;
        for (uint32_t i = 0; array != nullptr && i < GetManagedArrayLength(array); ++i)
        {
            ManagedObject* element =
                *static_cast<ManagedObject**>(GetManagedArrayElementAddress(array, i, sizeof(void*)));
            Object* object = GetManagedWrapperCachedPtr(element);
            out.push_back(object != nullptr ? object : reinterpret_cast<Object*>(element));
        }
        return out;
    }
    static ManagedObject* EngineType(const char* name)
    {
        return MonoGetSystemTypeObject(FindManagedClass(kCoreModuleAssembly, "TolvoEngine", name));
    }
    static ManagedObject* TestType(const char* name)
    {
        return MonoGetSystemTypeObject(FindManagedClass(kRuntimeTestsAssembly, kRuntimeTestsNamespace, name));
    }
    // The scripts' messages since the last call, separated by spaces.
    static std::string TakeLog()
    {
        return ManagedInvocation(
                   FindManagedMethodInAssembly(kRuntimeTestsAssembly, kRuntimeTestsNamespace, "BehaviourLog", "Take"))
            .InvokeString()
            .c_str();
    }
    // The script object behind a script instance, kept for clean-up; null when there is none.
    MonoBehaviour* Created(ManagedObject* instance)
    {
        Object* object = instance != nullptr ? GetManagedWrapperCachedPtr(instance) : nullptr;
        if (object == nullptr || !object->Is<MonoBehaviour>())
            return nullptr;
        m_Assets.push_back(object->GetInstanceID());
        return static_cast<MonoBehaviour*>(object);
    }
    static ManagedObject* CallStatic(const char* nameSpace, const char* className, const char* method,
                                     const char* argument = nullptr)
    {
        ManagedInvocation call(FindManagedMethodInAssembly(kRuntimeTestsAssembly, nameSpace, className, method));
        if (argument != nullptr)
            call.Arguments().AddCString(argument);
        return call.InvokeObject();
    }
    // The captured messages are exactly these, each of the mode and without a context object.
    static void ExpectUncontextual(LogTestCapture& capture, const std::vector<std::string>& expected, int32_t mode)
    {
        EXPECT_EQ(expected, capture.Messages());
        for (const LogTestCapture::Entry& entry : capture.Entries())
        {
            EXPECT_EQ(mode, entry.mode);
            EXPECT_EQ(0, entry.instanceID);
        }
    }
    MonoScript* ListedScript(const char* className)
    {
        MonoScript* script =
            CreateMonoScriptForClass(FindManagedClass(kRuntimeTestsAssembly, kRuntimeTestsNamespace, className));
        m_Assets.push_back(script->GetInstanceID());
        return script;
    }
    std::vector<InstanceID> m_Assets;
};
} // namespace

TEST_F(ScriptObjectLifetime, DestroyWithoutDelayDisablesBehavioursOnTheObjectAndItsDirectChildrenOnly)
{
    GameObject& root = Make("root");
    GameObject& child = Make("child", &root);
    GameObject& grandchild = Make("grandchild", &child);
    TestBehaviour& onRoot = Add<TestBehaviour>(root);
    TestBehaviour& onChild = Add<TestBehaviour>(child);
    TestBehaviour& onGrandchild = Add<TestBehaviour>(grandchild);

    DestroyObjectFromScripting(root.GetInstanceID(), 5.0f);
    EXPECT_TRUE(onRoot.GetEnabled() && onChild.GetEnabled() && onGrandchild.GetEnabled());

    DestroyObjectFromScripting(root.GetInstanceID(), 0.0f);
    EXPECT_FALSE(onRoot.GetEnabled());
    EXPECT_FALSE(onChild.GetEnabled());
    EXPECT_TRUE(onGrandchild.GetEnabled());
    // The destruction itself waits for the delayed-call manager.
    EXPECT_EQ(&root, FindInstanceIDInObjectMap(root.GetInstanceID()));

    // A behaviour alone; unknown ids do nothing.
    GameObject& other = Make("other");
    TestBehaviour& single = Add<TestBehaviour>(other);
    DestroyObjectFromScripting(single.GetInstanceID(), -1.0f);
    EXPECT_FALSE(single.GetEnabled());
    DestroyObjectFromScripting(0, 0.0f);
    DestroyObjectFromScripting(123456789, 0.0f);
}

TEST_F(ScriptObjectLifetime, DestroyImmediateIgnoresTheAssetFlagAndProtectedObjectsAreRefused)
{
    for (bool allowAssets : {false, true})
    {
        TextAsset& asset = MakeAsset(false);
        const InstanceID id = asset.GetInstanceID();
        DestroyImmediateFromScripting(&asset, allowAssets);
        EXPECT_EQ(nullptr, FindInstanceIDInObjectMap(id));
    }
    DestroyImmediateFromScripting(nullptr, true);

    TextAsset& kept = MakeAsset(false, 64);
    kept.SetName("kept");
    LogTestCapture capture;
    DestroyImmediateFromScripting(&kept, true);
    DestroyObjectFromScripting(kept.GetInstanceID(), 0.0f);
    EXPECT_EQ(&kept, FindInstanceIDInObjectMap(kept.GetInstanceID()));
    ASSERT_EQ(2u, capture.Entries().size());
    EXPECT_EQ("Destroying object \"kept\" is not allowed at this time.", capture.Entries()[0].message);
    EXPECT_EQ(kept.GetInstanceID(), capture.Entries()[0].instanceID);
    kept.SetHideFlags(0);
}

TEST_F(ScriptObjectLifetime, UnloadAssetRefusesRunTimeObjectsGameObjectsAndComponentsAndUnloadsAssets)
{
    LogTestCapture capture;
    UnloadAssetFromScripting(nullptr);
    TextAsset& runtime = MakeAsset(false);
    UnloadAssetFromScripting(&runtime);
    GameObject& go = Make("prefab");
    Object::SetIsPersistent(&go, true);
    UnloadAssetFromScripting(&go);
    Transform* transform = go.QueryTransform();
    Object::SetIsPersistent(transform, true);
    UnloadAssetFromScripting(transform);
    const std::vector<std::string> expected = {
        "UnloadAsset can only be used on assets;",
        "UnloadAsset may only be used on individual assets and can not be used on GameObject's / Components or "
        "AssetBundles",
        "UnloadAsset may only be used on individual assets and can not be used on GameObject's / Components or "
        "AssetBundles",
    };
    EXPECT_EQ(expected, capture.Messages());
    EXPECT_EQ(runtime.GetInstanceID(), capture.Entries()[0].instanceID);
    Object::SetIsPersistent(&go, false);
    Object::SetIsPersistent(transform, false);

    TextAsset& asset = MakeAsset(true);
    const InstanceID id = asset.GetInstanceID();
    UnloadAssetFromScripting(&asset);
    EXPECT_EQ(nullptr, FindInstanceIDInObjectMap(id));
}

TEST_F(ScriptObjectLifetime, FindAllObjectsOfTypeFiltersByModeAndByScriptClass)
{
    TextAsset& scene = MakeAsset(false);
    TextAsset& asset = MakeAsset(true);
    TextAsset& hidden = MakeAsset(false, 4);
    struct Case
    {
        FindAllObjectsOfTypeMode mode;
        std::vector<Object*> expected;
    };
    // In id order: run-time ids count down, so the latest made comes first.
    const Case cases[] = {
        {kFindAllObjectsIncludingAssets, {&asset, &scene}},
        {kFindSceneObjectsOnly, {&scene}},
        {kFindAllObjectsIncludingHidden, {&hidden, &asset, &scene}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Found(FindAllObjectsOfType(EngineType("TextAsset"), c.mode))) << c.mode;

    GameObject& active = Make("active");
    GameObject& inactive = Make("inactive");
    MonoBehaviour& plain = AddScript(active, "PlainScript");
    MonoBehaviour& marked = AddScript(active, "MarkedScript");
    MonoBehaviour& hiddenPlain = AddScript(inactive, "PlainScript");
    inactive.SetActive(false);
    std::vector<Object*> all = Found(FindAllObjectsOfType(TestType("PlainScript"), kFindAllObjectsIncludingAssets));
    EXPECT_EQ((std::vector<Object*>{&hiddenPlain, &plain}), all);
    EXPECT_EQ((std::vector<Object*>{&plain}),
              Found(FindAllObjectsOfType(TestType("PlainScript"), kFindSceneObjectsOnly)));
    EXPECT_EQ((std::vector<Object*>{&marked}),
              Found(FindAllObjectsOfType(TestType("MarkedScript"), kFindAllObjectsIncludingAssets)));

    // More than the stack buffer holds: the rest goes to temporary memory, nothing is lost.
    std::vector<Object*> many = {&scene};
    for (int i = 0; i < kFindObjectsStackPointers + 10; ++i)
        many.insert(many.begin(), &MakeAsset(false));
    EXPECT_EQ(many, Found(FindAllObjectsOfType(EngineType("TextAsset"), kFindSceneObjectsOnly)));

    LogTestCapture capture;
    EXPECT_EQ(nullptr, FindAllObjectsOfType(nullptr, kFindAllObjectsIncludingAssets));
    EXPECT_EQ(nullptr, FindAllObjectsOfType(MonoGetSystemTypeObject(GetCorlibManagedClasses().string),
                                            kFindAllObjectsIncludingAssets));
    const std::vector<std::string> expected = {
        "FindAllObjectsOfType: Invalid Type",
        "FindAllObjectsOfType: The type has to be derived from TolvoEngine.Object. Type is String.",
    };
    EXPECT_EQ(expected, capture.Messages());
}

TEST_F(ScriptObjectLifetime, ComponentsByNameAreEngineClassesFirstThenScriptClasses)
{
    GameObject& go = Make("holder");
    MonoBehaviour& script = AddScript(go, "PlainScript");
    ManagedObject* transform = FindComponentByName(go, CoreString("Transform"));
    ASSERT_NE(nullptr, transform);
    EXPECT_EQ(go.QueryTransform(), GetManagedWrapperCachedPtr(transform));
    // An engine component class the GameObject lacks: no script is considered.
    EXPECT_EQ(nullptr, FindComponentByName(go, CoreString("TestBehaviour")));
    EXPECT_EQ(nullptr, FindComponentByName(go, CoreString("")));
    EXPECT_EQ(nullptr, FindComponentByName(go, CoreString("NoSuchScript")));

    // A script class by its full name: the first component of that class or a class derived from it.
    EXPECT_EQ(script.GetInstance(), FindComponentByName(go, CoreString("TolvoTests.PlainScript")));
    MonoBehaviour& derived = AddScript(go, "InheritingReceiver");
    AddScript(go, "MessageReceiver");
    EXPECT_EQ(derived.GetInstance(), FindComponentByName(go, CoreString("TolvoTests.MessageReceiver")));
    // Listed scripts are found by their bare name too.
    ListedScript("MessageReceiver");
    EXPECT_EQ(derived.GetInstance(), FindComponentByName(go, CoreString("MessageReceiver")));

    // An engine component class's name never finds a script, even one of a class of that name.
    ManagedClass* gameCamera = FindManagedClass(kRuntimeTestsAssembly, "TolvoTests.Game", "Camera");
    ASSERT_NE(nullptr, gameCamera);
    MonoBehaviour& camera = Add<MonoBehaviour>(go);
    MonoBehaviour::AttachScriptOnLoad(&camera, gameCamera, CreateManagedObject(gameCamera), nullptr);
    const Type* engineCamera = FindTypeByName("Camera");
    ASSERT_TRUE(engineCamera != nullptr && engineCamera->IsDerivedFrom(Component::GetClassType()));
    EXPECT_EQ(nullptr, FindComponentByName(go, CoreString("Camera")));
    EXPECT_EQ(camera.GetInstance(), FindComponentByName(go, CoreString("TolvoTests.Game.Camera")));
}

TEST_F(ScriptObjectLifetime, ScriptObjectsAreMadeFromATypeAndFromAListedScriptsName)
{
    TakeLog();
    ManagedObject* type = TestType("CreatedAsset");
    MonoBehaviour* awake = Created(CreateScriptableObjectFromType(type, true));
    ASSERT_NE(nullptr, awake);
    EXPECT_EQ(nullptr, awake->GetGameObjectPtr());
    EXPECT_LT(awake->GetInstanceID(), 0);
    EXPECT_EQ(kScriptKindScriptableObject, awake->GetScriptKind());
    EXPECT_EQ("Created.Awake Created.OnEnable", TakeLog());
    MonoBehaviour* asleep = Created(CreateScriptableObjectFromType(type, false));
    ASSERT_NE(nullptr, asleep);
    EXPECT_EQ("", TakeLog());
    EXPECT_EQ(nullptr, CreateScriptableObjectFromType(nullptr, true));
    // An unusable class gets no instance, and no engine object is left behind.
    auto behaviourCount = [] {
        dynamic_array<Object*> found(kMemTempAlloc);
        Object::FindObjectsOfType(MonoBehaviour::GetClassType(), found);
        return found.size();
    };
    const size_t behaviours = behaviourCount();
    LogTestCapture refused;
    EXPECT_EQ(nullptr, CreateScriptableObjectFromType(TestType("AbstractScript"), true));
    EXPECT_EQ(behaviours, behaviourCount());
    EXPECT_EQ((std::vector<std::string>{"The class named 'AbstractScript' is abstract. The script class can't be "
                                        "abstract!"}),
              refused.Messages());
    // Script objects count as scene objects.
    EXPECT_EQ((std::vector<Object*>{asleep, awake}), Found(FindAllObjectsOfType(type, kFindSceneObjectsOnly)));

    // By name: the listed script is the object's script; a bare class name finds it too.
    MonoScript* script = ListedScript("CreatedAsset");
    for (const char* name : {"TolvoTests.CreatedAsset", "CreatedAsset"})
    {
        MonoBehaviour* named = Created(CreateScriptableObjectFromName(CoreString(name)));
        ASSERT_NE(nullptr, named) << name;
        EXPECT_EQ(script, named->GetScript());
        EXPECT_EQ("Created.Awake Created.OnEnable", TakeLog());
    }

    // Refusals name what was asked for, as errors without a context object.
    ListedScript("PlainScript");
    MonoScript* vanished = Produce<MonoScript>();
    m_Assets.push_back(vanished->GetInstanceID());
    vanished->SetNamespace(kRuntimeTestsNamespace);
    vanished->SetClassName("VanishedAsset");
    vanished->SetAssemblyName(kRuntimeTestsAssembly);
    vanished->AwakeFromLoad(0);
    GetMonoManager().GetScriptList().Add(vanished);
    LogTestCapture capture;
    for (const char* name : {"NoSuchAsset", "PlainScript", "TolvoTests.VanishedAsset"})
        EXPECT_EQ(nullptr, CreateScriptableObjectFromName(CoreString(name))) << name;
    ExpectUncontextual(
        capture,
        {"Instance of NoSuchAsset couldn't be created because there is no script with that name.",
         "Instance of PlainScript couldn't be created. The the script class needs to derive from ScriptableObject.",
         "Instance of TolvoTests.VanishedAsset couldn't be created. All script needs to successfully compile first!"},
        kLogModeError);
}

TEST_F(ScriptObjectLifetime, ScriptObjectsMadeWithNewAreWarnedAboutAndStillWork)
{
    TakeLog();
    LogTestCapture capture;
    MonoBehaviour* made = Created(CallStatic(kRuntimeTestsNamespace, "CreatedAsset", "MakeWithNew"));
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(kScriptKindScriptableObject, made->GetScriptKind());
    EXPECT_EQ(made, GetManagedWrapperCachedPtr(made->GetInstance()));
    EXPECT_EQ("Created.Awake Created.OnEnable", TakeLog());
    MonoBehaviour* global = Created(CallStatic("", "GlobalAsset", "MakeWithNew"));
    ASSERT_NE(nullptr, global);
    ExpectUncontextual(capture,
                       {"TolvoTests.CreatedAsset must be instantiated using the ScriptableObject.CreateInstance method "
                        "instead of new CreatedAsset.",
                        "GlobalAsset must be instantiated using the ScriptableObject.CreateInstance method instead of "
                        "new GlobalAsset."},
                       kLogModeWarning);

    // The managed CreateInstance calls reach the same operations, and their constructor call stays silent.
    LogTestCapture managed;
    EXPECT_NE(nullptr, Created(CallStatic(kRuntimeTestsNamespace, "CreatedAsset", "MakeByType")));
    ListedScript("CreatedAsset");
    EXPECT_NE(nullptr, Created(CallStatic(kRuntimeTestsNamespace, "CreatedAsset", "MakeByName", "CreatedAsset")));
    EXPECT_EQ(nullptr, CallStatic(kRuntimeTestsNamespace, "CreatedAsset", "MakeByName", "Nothing"));
    EXPECT_EQ((std::vector<std::string>{
                  "Instance of Nothing couldn't be created because there is no script with that name."}),
              managed.Messages());
    EXPECT_EQ("Created.Awake Created.OnEnable Created.Awake Created.OnEnable", TakeLog());

    // SetDirty only checks that the object still exists.
    ManagedObject* instance = made->GetInstance();
    ManagedMethod* setDirty = FindManagedMethodInClass(
        FindManagedClass(kCoreModuleAssembly, "TolvoEngine", "ScriptableObject"), "SetDirty");
    ManagedException exception = nullptr;
    ManagedInvocation(instance, setDirty).InvokeVoid(&exception);
    EXPECT_EQ(nullptr, exception);
    DestroyObjectImmediate(made);
    ManagedInvocation(instance, setDirty).InvokeVoid(&exception);
    ASSERT_NE(nullptr, exception);
    EXPECT_STREQ("NullReferenceException", GetManagedClassName(GetManagedObjectClass(reinterpret_cast<ManagedObject*>(exception))));
}

TEST_F(ScriptObjectLifetime, UnloadingAScriptObjectAssetDisablesItOnceAndScriptComponentsAreRefused)
{
    TakeLog();
    MonoBehaviour* asset = Created(CreateScriptableObjectFromType(TestType("CreatedAsset"), true));
    ASSERT_NE(nullptr, asset);
    ManagedObject* instance = asset->GetInstance();
    const InstanceID id = asset->GetInstanceID();
    Object::SetIsPersistent(asset, true);
    TakeLog();
    LogTestCapture capture;
    UnloadAssetFromScripting(asset);
    EXPECT_EQ(nullptr, FindInstanceIDInObjectMap(id));
    EXPECT_EQ("Created.OnDisable", TakeLog());
    EXPECT_EQ(nullptr, GetManagedWrapperCachedPtr(instance));

    // A script component is a component, whatever its script.
    GameObject& go = Make("holder");
    MonoBehaviour& component = AddScript(go, "PlainScript");
    Object::SetIsPersistent(&component, true);
    UnloadAssetFromScripting(&component);
    Object::SetIsPersistent(&component, false);
    EXPECT_EQ((std::vector<std::string>{"UnloadAsset may only be used on individual assets and can not be used on "
                                        "GameObject's / Components or AssetBundles"}),
              capture.Messages());
}

TEST_F(ScriptObjectLifetime, AnUnloadedScriptObjectAssetLoadsAgainByItsID)
{
    ScriptObjectFixture fixture;
    ASSERT_TRUE(
        CreateScriptObjectFixture(kRuntimeTestsAssembly, kRuntimeTestsNamespace, "CreatedAsset", nullptr, fixture));
    const CoreString path((MonoTestFixtureFolder() + "/created-asset.assets").c_str());
    std::vector<std::pair<int64_t, Object*>> placed;
    for (Object* object : ScriptObjectFixtureFileObjects(fixture))
        placed.emplace_back(static_cast<int64_t>(placed.size()) + 1, object);
    const bool written = WriteObjectsFile(path, placed);
    DestroyScriptObjectFixture(fixture);
    ASSERT_TRUE(written);
    ASSERT_EQ(2u, placed.size());

    // The script first, as a player has its scripts loaded before the objects that use them.
    SerializedObjectManager& manager = GetSerializedObjectManager();
    m_Assets.push_back(manager.PathAndLocalIDToInstanceID(path, 1));
    ASSERT_NE(nullptr, LoadObjectForInstanceID(m_Assets.back()));
    const InstanceID id = manager.PathAndLocalIDToInstanceID(path, 2);
    m_Assets.push_back(id);
    TakeLog();
    Object* asset = LoadObjectForInstanceID(id);
    ASSERT_NE(nullptr, asset);
    EXPECT_TRUE(asset->IsPersistent());
    EXPECT_EQ("Created.Awake Created.OnEnable", TakeLog());

    UnloadAssetFromScripting(asset);
    EXPECT_EQ(nullptr, FindInstanceIDInObjectMap(id));
    EXPECT_EQ("Created.OnDisable", TakeLog());
    EXPECT_NE(nullptr, LoadObjectForInstanceID(id));
    EXPECT_EQ("Created.Awake Created.OnEnable", TakeLog());
}
