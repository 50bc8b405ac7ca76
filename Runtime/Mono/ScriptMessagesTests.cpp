// Messages by name on real GameObjects with the running runtime: component order, bases, inactive objects,
// thrown exceptions, the Awake warning, the upward and the depth-first walks, and a hierarchy too deep for
// recursion.
#include "Runtime/Mono/ScriptMessages.h"

#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Mono/BehaviourTestSupport.h"
#include "Runtime/Mono/ManagedInvocation.h"
#include "Runtime/Mono/ScriptGameObjectTestSupport.h"
#include "Runtime/Transform/Transform.h"

namespace
{
class ScriptMessages : public ScriptGameObjectTest
{
protected:
    static void SetUpTestSuite()
    {
        ScriptGameObjectTest::SetUpTestSuite();
        RegisterInternalCall("TolvoTests.NativeHook::Run", reinterpret_cast<const void*>(&RunScriptNativeHook));
    }
    void SetUp() override
    {
        ScriptGameObjectTest::SetUp();
        Clear();
    }
    void TearDown() override
    {
        ScriptNativeHook() = nullptr;
        ScriptGameObjectTest::TearDown();
    }
    static void Clear() { ManagedInvocation(TestMethod("Clear")).InvokeVoid(); }
    static ManagedMethod* TestMethod(const char* name)
    {
        return FindManagedMethodInAssembly(kRuntimeTestsAssembly, kRuntimeTestsNamespace, "MessageReceiver", name);
    }
    ManagedObject* AddScript(GameObject& go, const char* className)
    {
        return AddScriptComponent(go, className).GetManagedInstance();
    }
    static std::vector<ManagedObject*> Received()
    {
        std::vector<ManagedObject*> out;
        const int32_t count = ManagedInvocation(TestMethod("ReceivedCount")).InvokeInt32();
        for (int32_t i = 0; i < count; ++i)
        {
            ManagedInvocation at(TestMethod("ReceivedAt"));
            at.Arguments().AddInt32(i);
            out.push_back(at.InvokeObject());
        }
        return out;
    }
};
} // namespace

TEST_F(ScriptMessages, EveryActiveScriptReceivesInComponentOrderIncludingMethodsOfBases)
{
    GameObject& go = Make("receivers");
    ManagedObject* first = AddScript(go, "MessageReceiver");
    AddScript(go, "PlainScript");
    ManagedObject* inheriting = AddScript(go, "InheritingReceiver");
    LogTestCapture capture;
    EXPECT_TRUE(SendMessageByName(go, "Ping", nullptr));
    EXPECT_EQ((std::vector<ManagedObject*>{first, inheriting}), Received());

    // One parameter receives the argument; a static method and an unknown name receive nothing, silently.
    ManagedObject* argument = CreateManagedObject(GetCorlibManagedClasses().object);
    EXPECT_TRUE(SendMessageByName(go, CoreString("PingWith"), argument));
    EXPECT_FALSE(SendMessageByName(go, "StaticOnly", nullptr));
    EXPECT_FALSE(SendMessageByName(go, "NoSuchMethod", nullptr));
    EXPECT_TRUE(capture.Messages().empty());

    go.SetActive(false);
    EXPECT_FALSE(SendMessageByName(go, "Ping", nullptr));
    EXPECT_EQ(4u, Received().size());
}

TEST_F(ScriptMessages, AThrowingReceiverIsLoggedAndDeliveryGoesOnAndTheAwakeWarningIsGiven)
{
    GameObject& go = Make("throwing");
    ManagedObject* thrower = AddScript(go, "ThrowingReceiver");
    ManagedObject* after = AddScript(go, "MessageReceiver");
    LogTestCapture capture;
    EXPECT_TRUE(SendMessageByName(go, "Ping", nullptr));
    EXPECT_EQ((std::vector<ManagedObject*>{thrower, after}), Received());
    ASSERT_EQ(1u, capture.Entries().size());
    EXPECT_NE(std::string::npos, capture.Entries()[0].message.find("receiver failed"));
    EXPECT_EQ(go.GetComponentPtrAtIndex(1)->GetInstanceID(), capture.Entries()[0].instanceID);

    const uint32_t before = SetExecutionRestrictions(kExecutionRestrictionNoSendMessage);
    LogTestCapture during;
    EXPECT_TRUE(SendMessageByName(go, "Ping", nullptr));
    SetExecutionRestrictions(before);
    ASSERT_LE(1u, during.Entries().size());
    EXPECT_EQ("SendMessage cannot be called during Awake, CheckConsistency, or OnValidate.",
              during.Entries()[0].message);
    EXPECT_EQ(0x200, during.Entries()[0].mode);
    EXPECT_EQ(4u, Received().size());
}

TEST_F(ScriptMessages, UpwardsFollowsParentsAndBroadcastIsDepthFirstInChildOrder)
{
    GameObject& root = Make("root");
    GameObject& a = Make("a", &root);
    GameObject& a1 = Make("a1", &a);
    GameObject& b = Make("b", &root);
    GameObject& inactive = Make("inactive", &a);
    ManagedObject* onRoot = AddScript(root, "MessageReceiver");
    ManagedObject* onA = AddScript(a, "MessageReceiver");
    ManagedObject* onA1 = AddScript(a1, "MessageReceiver");
    ManagedObject* onB = AddScript(b, "MessageReceiver");
    AddScript(inactive, "MessageReceiver");
    inactive.SetActive(false);

    EXPECT_TRUE(BroadcastMessageByName(root, "Ping", nullptr));
    EXPECT_EQ((std::vector<ManagedObject*>{onRoot, onA, onA1, onB}), Received());

    Clear();
    EXPECT_TRUE(SendMessageUpwardsByName(a1, CoreString("Ping"), nullptr));
    EXPECT_EQ((std::vector<ManagedObject*>{onA1, onA, onRoot}), Received());
    // An inactive start receives nothing, its ancestors still do.
    Clear();
    EXPECT_TRUE(SendMessageUpwardsByName(inactive, CoreString("Ping"), nullptr));
    EXPECT_EQ((std::vector<ManagedObject*>{onA, onRoot}), Received());
}

TEST_F(ScriptMessages, BroadcastWalksAHierarchyTooDeepForRecursion)
{
    GameObject& root = Make("root");
    GameObject* parent = &root;
    for (int i = 0; i < 20000; ++i)
        parent = &Make("level", parent);
    ManagedObject* deepest = AddScript(*parent, "MessageReceiver");
    EXPECT_TRUE(BroadcastMessageByName(root, "Ping", nullptr));
    EXPECT_EQ((std::vector<ManagedObject*>{deepest}), Received());
}

TEST_F(ScriptMessages, ReceiversThatDestroyOrAddThingsAreFollowedSafely)
{
    // Destroying the GameObject being delivered to ends its delivery, which counts as received.
    GameObject& go = Make("destroyed");
    ManagedObject* first = AddScript(go, "MessageReceiver");
    ManagedObject* hooked = AddScript(go, "HookedReceiver");
    AddScript(go, "MessageReceiver");
    ScriptNativeHook() = [&go](const std::string&) { DestroyObjectImmediate(&go); };
    EXPECT_TRUE(SendMessageByName(go, "Ping", nullptr));
    EXPECT_EQ((std::vector<ManagedObject*>{first, hooked}), Received());

    // Upwards: an ancestor destroyed with the start below it still hands the walk on to its own parent.
    Clear();
    GameObject& top = Make("top");
    GameObject& middle = Make("middle", &top);
    GameObject& bottom = Make("bottom", &middle);
    ManagedObject* onBottom = AddScript(bottom, "MessageReceiver");
    ManagedObject* onMiddle = AddScript(middle, "HookedReceiver");
    AddScript(middle, "MessageReceiver");
    ManagedObject* onTop = AddScript(top, "MessageReceiver");
    ScriptNativeHook() = [&middle](const std::string&) { DestroyObjectImmediate(&middle); };
    EXPECT_TRUE(SendMessageUpwardsByName(bottom, CoreString("Ping"), nullptr));
    EXPECT_EQ((std::vector<ManagedObject*>{onBottom, onMiddle, onTop}), Received());

    // Broadcast: a child destroyed by an earlier receiver is skipped, its sibling is not.
    Clear();
    GameObject& root = Make("root");
    GameObject& gone = Make("gone", &root);
    GameObject& kept = Make("kept", &root);
    ManagedObject* onRoot = AddScript(root, "HookedReceiver");
    AddScript(gone, "MessageReceiver");
    ManagedObject* onKept = AddScript(kept, "MessageReceiver");
    ScriptNativeHook() = [&gone](const std::string&) { DestroyObjectImmediate(&gone); };
    EXPECT_TRUE(BroadcastMessageByName(root, "Ping", nullptr));
    EXPECT_EQ((std::vector<ManagedObject*>{onRoot, onKept}), Received());

    // A script added after the receiver is reached in the same delivery.
    Clear();
    GameObject& growing = Make("growing");
    ManagedObject* adder = AddScript(growing, "HookedReceiver");
    ManagedObject* added = nullptr;
    ScriptNativeHook() = [&](const std::string&) {
        if (added == nullptr)
            added = AddScript(growing, "MessageReceiver");
    };
    EXPECT_TRUE(SendMessageByName(growing, "Ping", nullptr));
    EXPECT_EQ((std::vector<ManagedObject*>{adder, added}), Received());
}
