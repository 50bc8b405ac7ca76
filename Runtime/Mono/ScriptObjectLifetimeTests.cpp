// Destroy, DestroyImmediate, UnloadAsset, FindObjectsOfType and component lookup by name, on real GameObjects
// with the running runtime.
#include "Runtime/Mono/ScriptObjectLifetime.h"

#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Mono/ManagedWrapperBinding.h"
#include "Runtime/Mono/ScriptGameObjectTestSupport.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Transform/Transform.h"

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
    (void)script;
}
