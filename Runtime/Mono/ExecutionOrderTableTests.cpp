// The execution-order table and its order queries: class entries, script behaviours taking their script's
// order, and the comparison used to sort objects by order.
#include "Runtime/Mono/ExecutionOrderTable.h"

#include <algorithm>

#include "Runtime/Mono/BehaviourTestSupport.h"

namespace
{
class ExecutionOrderTableTest : public ScriptBehaviourTest
{
protected:
    void TearDown() override
    {
        GetExecutionOrderTable().Clear();
        ScriptBehaviourTest::TearDown();
    }
};

TEST_F(ExecutionOrderTableTest, ClassEntriesAndObjectOrders)
{
    ExecutionOrderTable& table = GetExecutionOrderTable();
    const Type* recording = RecordingComponent::GetClassType();
    EXPECT_EQ(18, table.GetAwakeQueueBucket(recording));
    EXPECT_EQ(0, table.GetOrder(recording));
    table.SetEntry(recording, 17, -100);
    EXPECT_EQ(17, table.GetAwakeQueueBucket(recording));

    GameObject& go = Make("Ordered");
    RecordingComponent& agent = Add<RecordingComponent>(go);
    MonoBehaviour& early = Attach(go, "EarlyScript");
    MonoBehaviour& plain = Attach(go, "LifecycleScript");
    MonoBehaviour* missing = Produce<MonoBehaviour>();
    // A script behaviour takes its script's order, never its class entry; without a script cache, 0.
    table.SetEntry(MonoBehaviour::GetClassType(), 18, 500);
    EXPECT_EQ(-100, table.GetOrderForInstanceID(early.GetInstanceID()));
    EXPECT_EQ(0, table.GetOrderForInstanceID(plain.GetInstanceID()));
    EXPECT_EQ(0, table.GetOrderForInstanceID(missing->GetInstanceID()));
    EXPECT_EQ(-100, table.GetOrderForInstanceID(agent.GetInstanceID()));
    EXPECT_EQ(0, table.GetOrderForInstanceID(0));
    EXPECT_EQ(0, table.GetOrderForInstanceID(123456790));
    EXPECT_EQ(-100, table.GetOrderForObject(early.GetInstanceID(), recording));
    EXPECT_EQ(-100, table.GetOrderForObject(0, recording));

    // Sorting: the agent (-100) and the early script (-100) keep their input order, before the others.
    std::vector<InstanceID> ids = {plain.GetInstanceID(), agent.GetInstanceID(), missing->GetInstanceID(),
                                   early.GetInstanceID()};
    std::stable_sort(ids.begin(), ids.end(), &CompareByExecutionOrder);
    EXPECT_EQ((std::vector<InstanceID>{agent.GetInstanceID(), early.GetInstanceID(), plain.GetInstanceID(),
                                       missing->GetInstanceID()}),
              ids);
    EXPECT_FALSE(CompareByExecutionOrder(plain.GetInstanceID(), missing->GetInstanceID()));
    EXPECT_FALSE(CompareByExecutionOrder(missing->GetInstanceID(), plain.GetInstanceID()));
    DestroyObjectImmediate(missing);
}
} // namespace
