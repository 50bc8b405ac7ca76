// Tests of Behaviour registration and the behaviour managers' passes: execution order, registration order, and
// adding or removing behaviours while a pass runs.
#include "Runtime/BaseClasses/GameObjectTestSupport.h"

namespace
{
std::vector<std::string> UpdatesOf(const std::vector<std::string>& log)
{
    std::vector<std::string> out;
    for (const std::string& entry : log)
    {
        if (entry.size() > 7 && entry.compare(entry.size() - 7, 7, ":Update") == 0)
            out.push_back(entry.substr(0, entry.size() - 7));
    }
    return out;
}
} // namespace

class BehaviourTest : public GameObjectTest
{
protected:
    TestBehaviour& MakeBehaviour(const char* name, int32_t order, bool active = true)
    {
        GameObject& go = Make(name);
        if (!active)
            go.SetActive(false);
        TestBehaviour* behaviour = Produce<TestBehaviour>();
        behaviour->executionOrder = order;
        go.AppendComponent(behaviour);
        return *behaviour;
    }
    std::vector<std::string> Pass()
    {
        GameObjectEventLog().clear();
        GetUpdateBehaviourManager().Update();
        return UpdatesOf(GameObjectEventLog());
    }
};

TEST_F(BehaviourTest, RunsInExecutionOrderThenRegistrationOrder)
{
    MakeBehaviour("zero-a", 0);
    MakeBehaviour("minus-one", -1);
    MakeBehaviour("zero-b", 0);
    MakeBehaviour("minus-five", -5);
    const std::vector<std::string> expected = {"minus-five", "minus-one", "zero-a", "zero-b"};
    EXPECT_EQ(Pass(), expected);
    EXPECT_EQ(Pass(), expected);
}

TEST_F(BehaviourTest, EnabledStateFollowsActivation)
{
    TestBehaviour& behaviour = MakeBehaviour("sleeper", 0, false);
    EXPECT_FALSE(behaviour.IsAddedToManager());
    behaviour.SetEnabled(false);
    behaviour.SetEnabled(true);
    EXPECT_EQ(behaviour.addCalls, 0);
    behaviour.GetGameObject().SetActive(true);
    EXPECT_TRUE(behaviour.IsAddedToManager());
    EXPECT_EQ(Pass(), std::vector<std::string>{"sleeper"});
    behaviour.SetEnabled(true);
    EXPECT_EQ(behaviour.addCalls, 1);
    behaviour.GetGameObject().SetActive(false);
    EXPECT_EQ(behaviour.removeCalls, 1);
    EXPECT_TRUE(behaviour.GetEnabled());
    EXPECT_TRUE(Pass().empty());
}

TEST_F(BehaviourTest, DisablingALaterBehaviourSkipsItAndEnablingWaitsForTheNextPass)
{
    TestBehaviour& first = MakeBehaviour("first", 0);
    TestBehaviour& second = MakeBehaviour("second", 0);
    TestBehaviour& late = MakeBehaviour("late", 10);
    late.SetEnabled(false);
    first.onUpdate = [&](TestBehaviour&) {
        second.SetEnabled(false);
        late.SetEnabled(true);
    };
    EXPECT_EQ(Pass(), std::vector<std::string>{"first"});
    first.onUpdate = nullptr;
    EXPECT_EQ(Pass(), (std::vector<std::string>{"first", "late"}));
}

TEST_F(BehaviourTest, SelfReenableMovesToTheEndAndNewOrdersDuringAPass)
{
    TestBehaviour& a = MakeBehaviour("a", 0);
    MakeBehaviour("b", 0);
    TestBehaviour* created = nullptr;
    a.onUpdate = [&](TestBehaviour& self) {
        self.SetEnabled(false);
        self.SetEnabled(true);
        if (created == nullptr)
            created = &MakeBehaviour("new", 50); // a new execution order inserted mid-pass
        self.onUpdate = nullptr;
    };
    EXPECT_EQ(Pass(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Pass(), (std::vector<std::string>{"b", "a", "new"}));
}

TEST_F(BehaviourTest, BehaviourDestroyedByAnEarlierOneIsNotCalled)
{
    TestBehaviour& killer = MakeBehaviour("killer", -1);
    TestBehaviour& victim = MakeBehaviour("victim", 0);
    const size_t orders = GetUpdateBehaviourManager().GetExecutionOrderCount();
    killer.onUpdate = [&](TestBehaviour& self) {
        DestroyObjectImmediate(&victim.GetGameObject());
        self.onUpdate = nullptr;
    };
    EXPECT_EQ(Pass(), std::vector<std::string>{"killer"});
    EXPECT_EQ(Pass(), std::vector<std::string>{"killer"});
    // Entries of execution orders stay while the manager lives.
    EXPECT_EQ(GetUpdateBehaviourManager().GetExecutionOrderCount(), orders);
}

TEST_F(BehaviourTest, SerializedEnabledByte)
{
    TestBehaviour& behaviour = MakeBehaviour("bytes", 0);
    TypeTree tree;
    BuildObjectTypeTree(behaviour, tree, 0);
    TypeTreeIterator enabled = FindTypeTreeNodeByPath(tree.Root(), "m_Enabled");
    ASSERT_FALSE(enabled.IsNull());
    EXPECT_STREQ(enabled.Type(), "UInt8");
    EXPECT_EQ(enabled.GetNode().m_MetaFlag, 0x4101u);
}
