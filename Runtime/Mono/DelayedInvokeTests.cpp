// Delayed invokes of script methods by name: one-shot and repeating calls, cancel and query by name (null
// names too), per behaviour, and the copies of the names freed exactly once.
#include "Runtime/Mono/DelayedInvoke.h"

#include "Runtime/Mono/BehaviourTestSupport.h"

namespace
{
class DelayedInvokeTest : public ScriptBehaviourTest
{
protected:
    void SetUp() override
    {
        ScriptBehaviourTest::SetUp();
        GameObject& go = Make("Invoker");
        m_First = &Attach(go, "MessageScript");
        m_Second = &Attach(go, "MessageScript");
        Frame();
        TakeLog();
    }
    MonoBehaviour* m_First = nullptr;
    MonoBehaviour* m_Second = nullptr;
};

TEST_F(DelayedInvokeTest, OneShotAndRepeatingCallsRunAfterTheirDelay)
{
    InvokeDelayed(m_First, "Ping", 0.6f, 0.0f);
    InvokeDelayed(m_First, "ping", 0.1f, 0.55f);
    Frame(0.25);
    EXPECT_EQ("ping", TakeLog());
    Frame(0.25);
    EXPECT_EQ("", TakeLog());
    Frame(0.25);
    EXPECT_EQ("Ping ping", TakeLog());
    EXPECT_FALSE(IsInvoking(m_First, "Ping"));
    EXPECT_TRUE(IsInvoking(m_First, "ping"));
    CancelInvoke(m_First, "ping");
    EXPECT_FALSE(IsInvokingAll(m_First));
    // A missing method is skipped silently.
    InvokeDelayed(m_First, "Missing", 0.0f, 0.0f);
    Frame();
    EXPECT_EQ("", TakeLog());
}

TEST_F(DelayedInvokeTest, CancelAndQueryMatchNamesExactlyPerBehaviourAndNullOnlyNull)
{
    InvokeDelayed(m_First, "Ping", 1.0f, 0.0f);
    InvokeDelayed(m_First, "Ping", 2.0f, 0.0f);
    InvokeDelayed(m_First, nullptr, 1.0f, 0.0f);
    InvokeDelayed(m_Second, "Ping", 1.0f, 0.0f);
    EXPECT_TRUE(IsInvoking(m_First, "Ping"));
    EXPECT_FALSE(IsInvoking(m_First, "ping"));
    EXPECT_TRUE(IsInvoking(m_First, nullptr));
    CancelInvoke(m_First, "ping");
    CancelInvoke(m_First, "Ping");
    EXPECT_FALSE(IsInvoking(m_First, "Ping"));
    EXPECT_TRUE(IsInvoking(m_First, nullptr));
    EXPECT_TRUE(IsInvoking(m_Second, "Ping"));
    // A null name invokes nothing.
    Frame(1.5);
    EXPECT_EQ("Ping", TakeLog());
    CancelInvokeAll(m_First);
    EXPECT_FALSE(IsInvokingAll(m_First));
    InvokeDelayed(m_Second, "Ping", 1.0f, 1.0f);
    CancelInvokeAll(m_Second);
    EXPECT_FALSE(IsInvokingAll(m_Second));
    EXPECT_FALSE(IsInvokingAll(nullptr));
}
} // namespace
