// The Transform and RectTransform bindings called from C# against the real runtime: values, hierarchy, child
// index checks, DetachChildren (with a child the engine refuses to move), the capacity clamp, LookAt and the
// rect setters' 10-ulp rule.
#include <string>

#include "Runtime/Export/TransformBindings.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Mono/ManagedInvocation.h"
#include "Runtime/Mono/ManagedWrapperBinding.h"
#include "Runtime/Mono/BehaviourTestSupport.h"

namespace
{
class TransformBindings : public ScriptBehaviourTest
{
protected:
    static void SetUpTestSuite()
    {
        ScriptBehaviourTest::SetUpTestSuite();
        GetMonoManager().RebuildNativeTypeTables();
    }
    static ManagedInvocation Call(const char* method)
    {
        return ManagedInvocation(
            FindManagedMethodInAssembly(kRuntimeTestsAssembly, kRuntimeTestsNamespace, "TransformBindingChecks", method));
    }
    static std::string Check(const char* method) { return Call(method).InvokeString().c_str(); }
    static std::string CheckWith(const char* method, Object* object)
    {
        ManagedInvocation call = Call(method);
        call.Arguments().AddObject(GetOrCreateManagedWrapper(object));
        return call.InvokeString().c_str();
    }
};
} // namespace

TEST_F(TransformBindings, ValuesMoveRotateAndScaleThroughTheHierarchy)
{
    EXPECT_EQ("(3, 2, 3) (2, 2, 2) (5, 2, 3) (0, 0, 0) (2, 0, 0) (1, 0, 0) | (-0.5, -1, -1.5) (0, 90, 0) (1, 0, 0) "
              "(5, 5, 5) 5 -2.5 (1, 0, 0) False False True | System.NullReferenceException:  | "
              "System.NullReferenceException: ",
              Check("Values"));
}

TEST_F(TransformBindings, EulerAnglesAxesAndTranslationFollowTheRotation)
{
    EXPECT_EQ("(0, 90, 0) (1, 0, 0) (0, 0, -1) (0, 1, 0) (2, 0, 0)", Check("Directions"));
}

TEST_F(TransformBindings, ChildIndicesAreCheckedAndSiblingsReorder)
{
    EXPECT_EQ("3 3 kid2 True True True True 1 | TolvoEngine.TolvoException: Transform child out of bounds | "
              "TolvoEngine.TolvoException: Transform child out of bounds | kid0 2 kid0 kid2 0 | True True True | "
              "True False True System.NullReferenceException:  | System.NullReferenceException:  | "
              "System.NullReferenceException:  | True False True 2",
              Check("Hierarchy"));
}

TEST_F(TransformBindings, DetachChildrenLeavesRootsAtTheirWorldPositions)
{
    EXPECT_EQ("0 True(10, 0, 0) True(11, 0, 0) True(12, 0, 0)", Check("Detach"));
}

TEST_F(TransformBindings, DetachChildrenEndsWhenTheEngineRefusesAChild)
{
    GameObject& root = Make("root");
    GameObject& kept = Make("kept", &root);
    GameObject& moved = Make("moved", &root);
    // A GameObject being destroyed cannot change parent: the call skips it instead of trying forever.
    kept.SetActivationState(kept.GetActivationState() | kActivationStateDestroying);
    EXPECT_EQ("1", CheckWith("DetachRoot", root.QueryTransform()));
    EXPECT_EQ(root.QueryTransform(), kept.QueryTransform()->GetParent());
    EXPECT_EQ(nullptr, moved.QueryTransform()->GetParent());
    kept.SetActivationState(kept.GetActivationState() & ~kActivationStateDestroying);
}

TEST_F(TransformBindings, DetachChildrenEndsWhenAScriptDestroysTheParentOnTheWay)
{
    EXPECT_EQ("True1 True gone gone", Check("DetachFromADestroyingParent"));
}

TEST_F(TransformBindings, HierarchyCapacityIsNeverBelowTheTransformsPresent)
{
    GameObject& root = Make("root");
    for (int i = 0; i < 4; ++i)
        Make("child", &root);
    LogTestCapture capture;
    EXPECT_EQ("5 5 12 5", CheckWith("Capacity", root.QueryTransform()));
    ASSERT_EQ(1u, capture.Entries().size());
    EXPECT_EQ("Changing desired transform hierarchy capacity (0) to the current transform count (5)",
              capture.Entries()[0].message);
    EXPECT_EQ(kLogTypeWarning, capture.Entries()[0].type);
}

TEST_F(TransformBindings, LookAtTurnsTheZAxisAndIgnoresItsOwnPosition)
{
    EXPECT_EQ("True (0, 1, 0) (1, 0, 0) (0, 1, 0)", Check("LookAt"));
}

TEST_F(TransformBindings, RectSettersStoreOnlyChangesBeyondTenUnitsInTheLastPlace)
{
    GameObject* go = CreateGameObject(CoreString("rect"), "RectTransform", nullptr);
    ASSERT_NE(nullptr, go);
    Transform* rect = go->QueryTransform();
    ASSERT_TRUE(rect->Is<RectTransform>());
    const struct
    {
        int ulps;
        const char* stored;
    } cases[] = {{0, "0"}, {5, "0"}, {10, "0"}, {-10, "0"}, {11, "11"}, {-11, "-11"}, {1000, "1000"}};
    for (const auto& c : cases)
    {
        ManagedInvocation call = Call("Anchors");
        call.Arguments().AddObject(GetOrCreateManagedWrapper(rect));
        call.Arguments().AddInt32(c.ulps);
        EXPECT_EQ(c.stored, std::string(call.InvokeString().c_str())) << c.ulps;
    }
    EXPECT_EQ("-50 -25 100 50 10 50 0.5 | 0 True True", CheckWith("RectValues", rect));
    DestroyObjectImmediate(go);
}
