#include "Runtime/Startup/FixedCallbackArray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Logging/LogTestCapture.h"

namespace
{
std::string s_Calls;
FixedCallbackArray<int>* s_Array = nullptr;

void A(int) { s_Calls += "A"; }
void B(int) { s_Calls += "B"; }
void C(int) { s_Calls += "C"; }
void WithData(const void* userData, int value)
{
    s_Calls += static_cast<const char*>(userData);
    s_Calls += std::to_string(value);
}
void RemovesItself(int)
{
    s_Calls += "S";
    s_Array->Unregister(RemovesItself);
}
void RemovesC(int)
{
    s_Calls += "-";
    s_Array->Unregister(C);
}
void AddsC(int)
{
    s_Calls += "+";
    s_Array->Unregister(AddsC);
    s_Array->Register(C);
}

class FixedCallbackArrayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Array = &m_Array;
        s_Calls.clear();
    }
    std::string Invoke(int value = 1)
    {
        s_Calls.clear();
        m_Array.Invoke(value);
        return s_Calls;
    }
    FixedCallbackArray<int> m_Array;
};

TEST_F(FixedCallbackArrayTest, RegisterUnregisterAndUserData)
{
    static const char kX[] = "x";
    static const char kY[] = "y";
    m_Array.Register(A);
    m_Array.Register(WithData, kX);
    m_Array.Register(A); // no duplicate check
    m_Array.Register(WithData, kY);
    EXPECT_EQ("Ax3Ay3", Invoke(3));

    m_Array.Unregister(B);                                 // not registered
    m_Array.Unregister(WithData, static_cast<const void*>("other")); // right function, other user data
    EXPECT_EQ(4u, m_Array.GetCount());
    m_Array.Unregister(A); // the first match only
    EXPECT_EQ("x1Ay1", Invoke());
    m_Array.Unregister(WithData, kX);
    EXPECT_EQ("Ay1", Invoke());
    EXPECT_EQ(2u, m_Array.GetCount());
    EXPECT_TRUE(m_Array.IsRegistered(WithData, kY));
    EXPECT_FALSE(m_Array.IsRegistered(WithData, kX));
}

TEST_F(FixedCallbackArrayTest, RemovalDuringInvocationCompactsAfterwardsInOrder)
{
    m_Array.Register(A);
    m_Array.Register(RemovesItself);
    m_Array.Register(B);
    m_Array.Register(RemovesC);
    m_Array.Register(C);
    m_Array.Register(AddsC);
    // RemovesItself runs once; C, removed by an earlier entry, is skipped; the C that AddsC registers runs in
    // the same pass, after the existing entries.
    EXPECT_EQ("ASB-+C", Invoke());
    // Holes squeezed out, order kept, the added entry at the end: A, B, RemovesC, C.
    EXPECT_EQ(4u, m_Array.GetCount());
    EXPECT_FALSE(m_Array.IsInvoking());
    EXPECT_EQ("AB-", Invoke());
    EXPECT_EQ(3u, m_Array.GetCount());
    EXPECT_EQ("AB-", Invoke());
}

TEST_F(FixedCallbackArrayTest, TheEntryAfterTheLastIsRefusedWithTheMessage)
{
    LogTestCapture capture;
    for (uint32_t i = 0; i < kMaxCallback; ++i)
        EXPECT_TRUE(m_Array.Register(A));
    EXPECT_TRUE(capture.Entries().empty());
    EXPECT_FALSE(m_Array.Register(B));
    const std::vector<LogTestCapture::Entry> entries = capture.Entries();
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ("Callback registration failed. Increase kMaxCallback.", entries[0].message);
    EXPECT_EQ(kLogModeFatalError, entries[0].mode);
    EXPECT_EQ(kMaxCallback, m_Array.GetCount());
    EXPECT_EQ(std::string(kMaxCallback, 'A'), Invoke());
}

TEST(FixedCallbackArrayNestingTest, NestedInvocationDoesNotCompactUnderTheOuterPass)
{
    // A callback that fires its own event again and removes an entry there: the outer pass must still
    // reach every later entry exactly once.
    static FixedCallbackArray<> s_Nested;
    static std::string s_Order;
    static int s_Depth = 0;
    struct Callbacks
    {
        static void First()
        {
            s_Order += "1";
            if (s_Depth++ == 0)
            {
                s_Nested.Unregister(Second);
                s_Nested.Invoke();
            }
        }
        static void Second() { s_Order += "2"; }
        static void Third() { s_Order += "3"; }
    };
    s_Nested.Register(Callbacks::First);
    s_Nested.Register(Callbacks::Second);
    s_Nested.Register(Callbacks::Third);
    s_Nested.Invoke();
    EXPECT_EQ("1133", s_Order);
    EXPECT_EQ(2u, s_Nested.GetCount());
}
} // namespace
