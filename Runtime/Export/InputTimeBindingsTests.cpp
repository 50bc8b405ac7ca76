// The input and time bindings from C#: key-code, key-name and mouse-button ranges with their exceptions, the
// per-frame key sets, axes and buttons by name, pointer and text state, the neutral sensor answers, and the
// time values with the clamps of their setters.
#include <string>

#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/Export/ScriptCheckTestSupport.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogTestCapture.h"

namespace
{
class InputTimeBindings : public ScriptCheckTest
{
protected:
    void SetUp() override
    {
        ScriptCheckTest::SetUp();
        m_Input = Produce<InputManager>();
        m_Time = Produce<TimeManager>();
        m_PreviousInput = GetGameManagerByIndex(kInputManagerSlot);
        m_PreviousTime = GetGameManagerByIndex(kTimeManagerSlot);
        SetGameManagerByIndex(kInputManagerSlot, m_Input);
        SetGameManagerByIndex(kTimeManagerSlot, m_Time);
    }
    void TearDown() override
    {
        SetGameManagerByIndex(kInputManagerSlot, m_PreviousInput);
        SetGameManagerByIndex(kTimeManagerSlot, m_PreviousTime);
        DeleteObject(m_Input);
        DeleteObject(m_Time);
    }
    template <class T>
    static T* Produce()
    {
        return static_cast<T*>(ProduceObject(T::GetClassType(), T::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    }
    static std::string Check(const char* method, std::initializer_list<const char*> args = {})
    {
        return RunCheck("InputTimeBindingChecks", method, args);
    }

    InputManager* m_Input = nullptr;
    TimeManager* m_Time = nullptr;
    Object* m_PreviousInput = nullptr;
    Object* m_PreviousTime = nullptr;
};
} // namespace

TEST_F(InputTimeBindings, KeyCodesOutsideTheTableAreRefusedAndZeroIsNoKey)
{
    m_Input->SetKeyState(325, true); // mouse 2
    m_Input->SetKeyState(669, true);
    struct Case
    {
        const char* code;
        const char* held;
    };
    const Case kCases[] = {
        {"0", "false"},
        {"325", "true"},
        {"669", "true"},
        {"97", "false"},
        {"670", "ArgumentException: Invalid KeyCode enum."},
        {"-1", "ArgumentException: Invalid KeyCode enum."},
        {"-2147483648", "ArgumentException: Invalid KeyCode enum."},
    };
    for (const Case& c : kCases)
    {
        for (const char* query : {"held", "down", "up"})
        {
            const std::string expected = std::string(c.held) == "true" && std::string(query) == "up" ? "false" : c.held;
            EXPECT_EQ(Check("Key", {c.code, query}), expected) << c.code << " " << query;
        }
    }
    EXPECT_EQ(Check("Mouse", {"2", "held"}), Check("Key", {"325", "held"}));
    for (const char* button : {"7", "-1"})
        EXPECT_EQ(Check("Mouse", {button, "held"}), "ArgumentException: Invalid mouse button index.") << button;
}

TEST_F(InputTimeBindings, KeysByNameGoThroughTheKeyTable)
{
    m_Input->SetKeyState(306, true);
    EXPECT_EQ(Check("KeyName", {"left ctrl", "held"}), "true");
    EXPECT_EQ(Check("KeyName", {"left ctrl", "down"}), "true");
    EXPECT_EQ(Check("KeyName", {"Left Ctrl", "held"}), "ArgumentException: Input Key named: Left Ctrl is unknown");
    EXPECT_EQ(Check("KeyName", {"", "held"}), "ArgumentException: Input Key named:  is unknown");
    EXPECT_EQ(Check("KeyName", {nullptr, "up"}), "ArgumentException: Input Key named:  is unknown");
}

TEST_F(InputTimeBindings, APressAndReleaseBetweenFramesReadsHeldDownAndUp)
{
    m_Input->SetKeyState(32, true);
    m_Input->SetKeyState(32, false);
    for (const char* query : {"held", "down", "up"})
        EXPECT_EQ(Check("Key", {"32", query}), "true") << query;
    EXPECT_EQ(Check("AnyKey"), "true true");
    m_Input->InputEndFrame();
    EXPECT_EQ(Check("Key", {"32", "held"}), "false");
    EXPECT_EQ(Check("AnyKey"), "false false");
    m_Input->SetKeyState(97, true);
    EXPECT_EQ(Check("ResetAxes"), "false false");
}

TEST_F(InputTimeBindings, AxesAndButtonsByName)
{
    dynamic_array<InputAxis>& axes = m_Input->GetAxes();
    axes.clear();
    struct Case
    {
        float first, second;
        const char* answer;
    };
    const Case kCases[] = {
        {0.3f, -0.7f, "-0.7 -0.7 false false false"},
        {0.5f, -0.5f, "0.5 0.5 false false false"},
    };
    for (const Case& c : kCases)
    {
        axes.clear();
        for (float value : {c.first, c.second})
        {
            InputAxis& axis = axes.emplace_back(CoreString("Horizontal"));
            axis.value = axis.rawValue = value;
        }
        EXPECT_EQ(Check("Axis", {"Horizontal"}), c.answer);
    }
    EXPECT_EQ(Check("Axis", {"Nothing"}), "0 0 false false false");
    EXPECT_EQ(Check("Axis", {nullptr}), "0 0 false false false");
    axes.emplace_back(CoreString("Jump")).MakeButton(32, 0);
    m_Input->SetKeyState(32, true);
    EXPECT_EQ(Check("Axis", {"Jump"}), "0 0 true true false");
}

TEST_F(InputTimeBindings, PointerTextAndFlags)
{
    m_Input->SetMousePosition(Vector2f(12.5f, 40.0f));
    m_Input->SetScrollDelta(Vector2f(0.0f, -3.0f));
    EXPECT_EQ(Check("Pointer"), "12.5,40,0 0,-3 true");
    m_Input->AppendInputString("héllo");
    m_Input->SetCompositionString("かな");
    EXPECT_EQ(Check("TextState", {"2"}), "[héllo] [かな] 2 3.5,-1 false false false");
    EXPECT_EQ(m_Input->GetIMECompositionMode(), 2);
    EXPECT_FALSE(m_Input->GetSimulateMouseWithTouches());
    EXPECT_FALSE(m_Input->GetEatKeyPressOnTextFieldFocus());
}

TEST_F(InputTimeBindings, SensorsGiveNeutralAnswers)
{
    LogTestCapture capture;
    EXPECT_EQ(Check("Sensors"), "ArgumentException: Index out of bounds.|ArgumentException: Index out of bounds.|"
                                "00falsefalsefalse0|false01|true00|00false|0false");
    EXPECT_NE(capture.Text().find("Location service updates are not enabled. Check LocationService.status before "
                                  "querying last location.\n"),
              std::string::npos);
}

TEST_F(InputTimeBindings, TimeSettersClampAsTheTimeManagerDoes)
{
    LogTestCapture capture;
    // Answers: fixed, maximum and particle delta times, time scale, capture frame rate.
    struct Case
    {
        const char* which;
        const char* value;
        const char* answer;
    };
    const Case kCases[] = {
        {"fixed", "0", "0.0001 0.333333343 0.03 1 0"},
        {"fixed", "20", "10 10 0.03 1 0"},
        {"fixed", "0.02", "0.02 10 0.03 1 0"},
        {"maximum", "0.01", "0.02 0.02 0.03 1 0"},
        {"fixed", "0.5", "0.5 0.5 0.03 1 0"},
        {"particle", "0.1", "0.5 0.5 0.5 1 0"},
        {"scale", "100", "0.5 0.5 0.5 100 0"},
        {"scale", "100.5", "0.5 0.5 0.5 100 0"},
        {"scale", "-0.1", "0.5 0.5 0.5 100 0"},
        {"scale", "0", "0.5 0.5 0.5 0 0"},
        {"capture", "-7", "0.5 0.5 0.5 0 -7"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(Check("TimeSet", {c.which, c.value}), c.answer) << c.which << " " << c.value;
    ASSERT_EQ(capture.Entries().size(), 2u);
    EXPECT_EQ(capture.Entries()[0].message, "Time.timeScale is out of range. Needs to be between 0 and 100.");
}

TEST_F(InputTimeBindings, TimeValuesAreNarrowedToFloatAtTheBoundary)
{
    const double longRun = 1000000.123456789;
    m_Time->SetFrameTime(longRun);
    m_Time->SetFrameCount(42);
    const std::string answer = Check("TimeRead");
    EXPECT_EQ(answer.substr(0, answer.find(' ')), "1000000.13");
    EXPECT_NE(answer.find(" 42 "), std::string::npos) << answer;
    EXPECT_EQ(answer.substr(answer.size() - 4), "true");
}
