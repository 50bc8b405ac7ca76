#include "Runtime/BaseClasses/UnloadUnusedAssets.h"

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/GameObjectTestSupport.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingRuntimeTestSupport.h"
#include "Runtime/Player/StandaloneObjectModel.h"
#include "Runtime/Startup/EngineCallbacks.h"

namespace
{
// A scene component holding one reference.
class UnloadRefHolder : public Component
{
    TOLVO_DECLARE_OBJECT_CLASS_INLINE(UnloadRefHolder, Component)
    UnloadRefHolder(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}
    static void Register()
    {
        RegisterType(MakeTypeRegistrationInfo<UnloadRefHolder>("UnloadRefHolder", 950101, "Tests", false));
    }
    template <class Serializer>
    void Serialize(Serializer& serializer)
    {
        Super::Serialize(serializer);
        serializer.Transfer(m_Target, "m_Target");
    }
    PPtr<Object> m_Target;
};

// An asset whose reference walk creates an object (a walk must never load or create anything).
class GrowingWalker : public NamedObject
{
    TOLVO_DECLARE_OBJECT_CLASS_INLINE(GrowingWalker, NamedObject)
    GrowingWalker(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    static void Register()
    {
        RegisterType(MakeTypeRegistrationInfo<GrowingWalker>("GrowingWalker", 950102, "Tests", false));
    }
    template <class Serializer>
    void Serialize(Serializer& serializer)
    {
        Super::Serialize(serializer);
        if constexpr (std::is_same_v<Serializer, PPtrRemapSerializer>)
        {
            if (s_Created == nullptr)
                s_Created = ProduceObject(TestWidget::GetClassType(), TestWidget::GetClassType(), 0, kMemBaseObject,
                                          kCreateObjectDefault);
        }
    }
    static inline Object* s_Created = nullptr;
};

TestClassRegistration s_Register([] {
    UnloadRefHolder::Register();
    GrowingWalker::Register();
    RegisterScriptClassesIfMissing();
});

InstanceID g_ExtraRoot = 0;
void MarkExtraRoot(UnloadMarkingState& state)
{
    MarkInstanceIDReachable(g_ExtraRoot, state);
}

class UnloadTest : public GameObjectTest
{
protected:
    void TearDown() override
    {
        for (InstanceID id : m_Assets)
            DeleteObject(FindInstanceIDInObjectMap(id));
        GameObjectTest::TearDown();
    }
    TestWidget* Widget(TestWidget* other = nullptr, int hideFlags = 0)
    {
        TestWidget* widget = Produce<TestWidget>();
        widget->m_Other = PPtr<TestWidget>(other);
        widget->SetHideFlags(hideFlags);
        m_Assets.push_back(widget->GetInstanceID());
        return widget;
    }
    static bool Alive(InstanceID id) { return FindInstanceIDInObjectMap(id) != nullptr; }

    std::vector<InstanceID> m_Assets;
};

TEST_F(UnloadTest, KeepsWhatRootsReachAndDeletesTheRest)
{
    {
        LogTestCapture quiet; // objects other tests of this program left unreferenced go first
        UnloadUnusedAssets(false);
    }
    TestWidget* texture = Widget();
    TestWidget* material = Widget(texture);
    TestWidget* unused = Widget();
    TestWidget* kept = Widget(nullptr, 32);
    TestWidget* keptReference = Widget();
    kept->m_Other = PPtr<TestWidget>(keptReference);
    TestWidget* cycleA = Widget();
    TestWidget* cycleB = Widget(cycleA);
    cycleA->m_Other = PPtr<TestWidget>(cycleB);
    TestWidget* byCallback = Widget();
    GameObject& scene = Make("Scene");
    Add<UnloadRefHolder>(scene).m_Target = PPtr<Object>(material->GetInstanceID());
    GameObject& unreferenced = Make("Unreferenced"); // run-time GameObjects are never candidates
    DelayedCallManager* manager = Produce<DelayedCallManager>();
    SetGameManagerByIndex(kDelayedCallManagerSlot, manager);
    g_ExtraRoot = byCallback->GetInstanceID();
    GetEngineCallbacks().unusedAssetsUnload.Register(&MarkExtraRoot);

    const InstanceID ids[] = {texture->GetInstanceID(), material->GetInstanceID(), unused->GetInstanceID(),
                              kept->GetInstanceID(),    keptReference->GetInstanceID(), cycleA->GetInstanceID(),
                              cycleB->GetInstanceID(),  byCallback->GetInstanceID()};
    const int before = static_cast<int>(GetInstanceIDToObjectMap().size());
    LogTestCapture capture;
    UnloadUnusedAssets(true);

    const bool expected[] = {true, true, false, true, true, false, false, true};
    for (size_t i = 0; i < std::size(ids); ++i)
        EXPECT_EQ(Alive(ids[i]), expected[i]) << i;
    EXPECT_TRUE(Alive(unreferenced.GetInstanceID()));
    EXPECT_TRUE(Alive(unreferenced.QueryTransform()->GetInstanceID()));
    EXPECT_TRUE(Alive(manager->GetInstanceID()));
    const std::string text = capture.Text();
    const int now = static_cast<int>(GetInstanceIDToObjectMap().size());
    EXPECT_EQ(before - now, 3);
    EXPECT_NE(text.find(Format("\nUnloading 3 unused Assets to reduce memory usage. Loaded Objects now: %d.\n", now)
                            .c_str()),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Total: "), std::string::npos);
    EXPECT_NE(text.find(" ms  DeleteObjects: "), std::string::npos);
    EXPECT_TRUE(capture.Entries().empty());

    // Nothing left to unload: the first line reports 0.
    capture.Clear();
    UnloadUnusedAssets(true);
    EXPECT_NE(capture.Text().find("\nUnloading 0 unused Assets"), std::string::npos) << capture.Text();
    GetEngineCallbacks().unusedAssetsUnload.Unregister(&MarkExtraRoot);
    SetGameManagerByIndex(kDelayedCallManagerSlot, nullptr);
    DeleteObject(manager);
}

TEST_F(UnloadTest, ManagedReferencesKeepAssetsAndScriptOnlyBehavioursHearOnDisable)
{
    FakeScriptingRuntime runtime;
    runtime.m_InstanceMethods = {"OnDisable", "OnDisableINTERNAL"};
    TestWidget* byStatic = Widget();
    const InstanceID byStaticID = byStatic->GetInstanceID();
    TestWidget* byBehaviour = Widget();
    runtime.m_Statics = {runtime.NewObject(byStatic->GetInstanceID())};

    // A behaviour on a GameObject is a root: its managed instance references an asset.
    GameObject& scene = Make("Scene");
    MonoBehaviour& attached = Add<MonoBehaviour>(scene);
    FakeManagedObject* instance = runtime.NewObject(attached.GetInstanceID());
    instance->references = {runtime.NewObject(byBehaviour->GetInstanceID())};
    runtime.m_BehaviourRoots[&attached] = {instance};

    // A script-only behaviour that nothing references.
    MonoBehaviour* alone = Produce<MonoBehaviour>();
    FakeManagedObject* aloneInstance = runtime.NewObject(0);
    MonoBehaviour::AttachScriptOnLoad(alone, nullptr, FakeScriptingRuntime::AsManaged(aloneInstance), nullptr);
    const InstanceID aloneID = alone->GetInstanceID();

    UnloadUnusedAssets(true);
    EXPECT_TRUE(Alive(byStatic->GetInstanceID()));
    EXPECT_TRUE(Alive(byBehaviour->GetInstanceID()));
    EXPECT_FALSE(Alive(aloneID));
    ASSERT_EQ(runtime.m_InstanceCalls.size(), 2u);
    EXPECT_EQ(runtime.m_InstanceCalls[0].first, aloneInstance);
    EXPECT_EQ(runtime.m_InstanceCalls[0].second, "OnDisable");
    EXPECT_EQ(runtime.m_InstanceCalls[1].second, "OnDisableINTERNAL");
    EXPECT_EQ(runtime.m_WalksBegun, 1);
    EXPECT_EQ(runtime.m_WalksEnded, 1);

    // Without managed references the static's asset goes.
    UnloadUnusedAssets(false);
    EXPECT_FALSE(Alive(byStaticID));
    EXPECT_EQ(runtime.m_WalksBegun, 1);
}

TEST_F(UnloadTest, AWalkThatCreatesObjectsIsReportedAndTheRunCompletes)
{
    GrowingWalker* walker = Produce<GrowingWalker>();
    walker->SetHideFlags(32);
    m_Assets.push_back(walker->GetInstanceID());
    GrowingWalker::s_Created = nullptr;
    LogTestCapture capture;
    UnloadUnusedAssets(false);
    ASSERT_NE(GrowingWalker::s_Created, nullptr);
    EXPECT_TRUE(Alive(GrowingWalker::s_Created->GetInstanceID())); // not a candidate of this run
    m_Assets.push_back(GrowingWalker::s_Created->GetInstanceID());
    ASSERT_EQ(capture.Entries().size(), 1u);
    EXPECT_EQ(capture.Entries()[0].message,
              "UnloadUnusedAssets incorrect caused some assets to load. This can easily cause deadlocks or crashes.");
}

TEST(UnloadUnusedAssetsReport, CalculateAllObjectReferencesIsUnavailable)
{
    LogTestCapture capture;
    CalculateAllObjectReferences();
    ASSERT_EQ(capture.Entries().size(), 1u);
    EXPECT_EQ(capture.Entries()[0].message, kCalculateAllObjectReferencesMessage);
}
} // namespace
