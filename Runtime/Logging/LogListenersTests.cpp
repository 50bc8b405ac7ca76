#include "Runtime/Logging/LogListeners.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string s_Calls;

int32_t ListenerA(LogType, const char*, va_list)
{
    s_Calls += "A";
    return 0;
}
int32_t ListenerB(LogType, const char*, va_list)
{
    s_Calls += "B";
    return 0;
}
int32_t ListenerC(LogType, const char*, va_list)
{
    s_Calls += "C";
    return 0;
}

class LogListenersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ReleaseLogListeners();
        s_Calls.clear();
    }
    void TearDown() override { ReleaseLogListeners(); }

    static std::string Walk()
    {
        s_Calls.clear();
        PrintToLogListeners(kLogTypeLog, "%s", "x");
        return s_Calls;
    }
};

TEST_F(LogListenersTest, CallsInOrderWithTheirOwnArguments)
{
    EXPECT_EQ("", Walk()); // no list yet: nothing happens
    static std::string s_Formatted;
    struct Formatting
    {
        static int32_t Listener(LogType type, const char* format, va_list args)
        {
            char buffer[64];
            std::vsnprintf(buffer, sizeof(buffer), format, args);
            s_Formatted += std::to_string(type) + buffer + ";";
            return 0;
        }
    };
    // Each listener gets a fresh copy of the arguments.
    AddLogListener(Formatting::Listener);
    AddLogListener(Formatting::Listener);
    PrintToLogListeners(kLogTypeWarning, "%s %d", "n", 5);
    EXPECT_EQ("2n 5;2n 5;", s_Formatted);
}

TEST_F(LogListenersTest, RemoveTakesEveryElementOfTheCallback)
{
    AddLogListener(ListenerA);
    AddLogListener(ListenerB);
    AddLogListener(ListenerA);
    EXPECT_EQ("ABA", Walk());
    RemoveLogListener(ListenerC); // not in the list: nothing changes
    EXPECT_EQ("ABA", Walk());
    RemoveLogListener(ListenerA);
    EXPECT_EQ("B", Walk());
    ReleaseLogListeners();
    EXPECT_EQ("", Walk());
    AddLogListener(ListenerC); // the list is created again
    EXPECT_EQ("C", Walk());
}

TEST_F(LogListenersTest, ChangesDuringAWalk)
{
    struct Changing
    {
        static int32_t AddsC(LogType, const char*, va_list)
        {
            s_Calls += "+";
            RemoveLogListener(AddsC); // itself
            AddLogListener(ListenerC);
            return 0;
        }
        static int32_t RemovesB(LogType, const char*, va_list)
        {
            s_Calls += "-";
            RemoveLogListener(ListenerB);
            return 0;
        }
        static int32_t Releases(LogType, const char*, va_list)
        {
            s_Calls += "R";
            ReleaseLogListeners();
            return 0;
        }
    };
    AddLogListener(ListenerA);
    AddLogListener(Changing::AddsC);
    AddLogListener(Changing::RemovesB);
    AddLogListener(ListenerB);
    // An element added during the walk is called in the same walk; a later one removed is not.
    EXPECT_EQ("A+-C", Walk());
    EXPECT_EQ("A-C", Walk());

    // Releasing from inside a listener stops the walk's further calls and leaves no list behind.
    AddLogListener(Changing::Releases);
    AddLogListener(ListenerA);
    EXPECT_EQ("A-CR", Walk());
    EXPECT_EQ("", Walk());
}
} // namespace
