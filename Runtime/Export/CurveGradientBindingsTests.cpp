// The curve and gradient bindings from C#: keys in and out (sorted, the ones that are not finite dropped), the
// index checks in their order, wrap modes, evaluation, the gradient's key checks and the release rules of the
// native pointer.
#include <string>

#include "Runtime/Export/GradientBindings.h"
#include "Runtime/Export/ScriptCheckTestSupport.h"
#include "Runtime/Logging/LogTestCapture.h"

namespace
{
class CurveGradientBindings : public ScriptCheckTest
{
protected:
    static std::string Check(const char* method, std::initializer_list<const char*> args = {})
    {
        return RunCheck("CurveGradientBindingChecks", method, args);
    }
};
} // namespace

TEST_F(CurveGradientBindings, KeysAreSortedAndThoseThatAreNotFiniteDropped)
{
    struct Case
    {
        const char* keys;
        const char* stored;
    };
    const Case kCases[] = {
        {"3:30;1:10;2:20", "3 1:10 2:20 3:30 | 3"},
        {"1:NaN;2:20;NaN:1;Infinity:4;0:-Infinity", "1 2:20 | 1"},
        {"", "0 | 0"},
        {nullptr, "0 | 0"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(Check("CurveKeys", {c.keys}), c.stored) << (c.keys != nullptr ? c.keys : "(null)");
    EXPECT_EQ(Check("CurveSetKeys", {"2:1;1:2"}), "2 1:2 2:1");
    EXPECT_EQ(Check("CurveSetKeys", {nullptr}), "0");
}

TEST_F(CurveGradientBindings, IndexChecksRunInTheirOrder)
{
    struct Case
    {
        const char* method;
        const char* index;
        const char* released;
        const char* answer;
    };
    const Case kCases[] = {
        {"GetKey", "1", "", "1"},
        {"GetKey", "-1", "released", "IndexOutOfRangeException: GetKey"},
        {"GetKey", "2", "released", "NullReferenceException: GetRef"},
        {"GetKey", "2", "", "IndexOutOfRangeException: GetKey"},
        {"MoveKey", "1", "", "1 2 0:0 0.5:2"},
        {"MoveKey", "-5", "", "IndexOutOfRangeException: MoveKey"},
        {"MoveKey", "2", "", "IndexOutOfRangeException: MoveKey"},
        {"RemoveKey", "0", "", "1 1:1"},
        {"RemoveKey", "-1", "released", "IndexOutOfRangeException: RemoveKey"},
        {"RemoveKey", "0", "released", "NullReferenceException: GetRef"},
        {"RemoveKey", "2", "", "IndexOutOfRangeException: RemoveKey"},
        {"SmoothTangents", "1", "", "smoothed"},
        {"SmoothTangents", "7", "", "IndexOutOfRangeException: SmoothTangents"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(Check("CurveIndex", {c.method, c.index, c.released}), c.answer) << c.method << " " << c.index;
}

TEST_F(CurveGradientBindings, EditsWrapModesAndEvaluation)
{
    EXPECT_EQ(Check("CurveEdits"), "0 | 0 -1 -1 0 -1 | 2 0:4 1:2 | 4 2");
    struct Case
    {
        const char* mode;
        const char* answer;
    };
    const Case kCases[] = {{"2", "8,8 2,2"}, {"1", "8,8 8,8"}, {"0", "8,8 0,0"}, {"4", "8,8 4,4"}, {"8", "8,8 8,8"}};
    for (const Case& c : kCases)
        EXPECT_EQ(Check("CurveWrapModes", {c.mode}), c.answer) << c.mode;
}

TEST_F(CurveGradientBindings, ReleasedCurvesAreNeverFreedTwiceAndRefuseEveryCall)
{
    EXPECT_EQ(Check("CurveRelease"), "1 2:3 | NullReferenceException: GetRef | NullReferenceException: GetRef");
}

TEST_F(CurveGradientBindings, GradientEvaluation)
{
    struct Case
    {
        const char* mode;
        const char* times;
        const char* colours;
    };
    const Case kCases[] = {
        {"new", "-1;0;0.5;2", "1,1,1,1 1,1,1,1 1,1,1,1 1,1,1,1"},
        {"blend", "-1;0;0.5;1;2", "0,0,0,1 0,0,0,1 0.5,0.5,0.5,0.5 1,1,1,0 1,1,1,0"},
        {"fixed", "0;0.5;1", "0,0,0,1 1,1,1,0 1,1,1,0"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(Check("GradientEvaluate", {c.mode, c.times}), c.colours) << c.mode;
}

TEST_F(CurveGradientBindings, GradientKeyArraysAreCheckedBeforeUse)
{
    LogTestCapture capture;
    // Fewer than two keys spread the first colour over the whole range (the engine gradient's own rule).
    EXPECT_EQ(Check("GradientColorKeys", {"1"}), "2 1 0.25,0,0,1");
    EXPECT_EQ(Check("GradientColorKeys", {"8"}), "8 1 0.25,0,0,1");
    EXPECT_EQ(Check("GradientColorKeys", {"0"}), "2 1 1,1,1,1");
    EXPECT_TRUE(capture.Entries().empty());
    // A refused array changes nothing: the new gradient's two white keys stay.
    EXPECT_EQ(Check("GradientColorKeys", {"9"}), "2 1 1,1,1,1");
    EXPECT_EQ(Check("GradientColorKeys", {nullptr}), "2 1 1,1,1,1");
    ASSERT_EQ(capture.Entries().size(), 2u);
    EXPECT_EQ(capture.Entries()[0].message, "Max number of color keys is 8 (given 9)");
    EXPECT_EQ(capture.Entries()[1].message, "SetKeys: Invalid input ColorKey array");
}

TEST_F(CurveGradientBindings, ReleasedGradientsAreNeverFreedTwiceAndRefuseEveryCall)
{
    LogTestCapture capture;
    EXPECT_EQ(Check("GradientRelease"),
              "NullReferenceException: GetRef | NullReferenceException: GetRef | no exception");
    ASSERT_EQ(capture.Entries().size(), 1u);
    EXPECT_EQ(capture.Entries()[0].message, kGradientInvalidColorKeysMessage);
}
