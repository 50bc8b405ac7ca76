// Managed exceptions: the bounded message buffer, the file-and-line parser, the creators and raisers as the
// managed caller sees them, and the extraction of an exception's texts (a throwing extraction included).
#include "Runtime/Mono/ManagedExceptions.h"

#include <climits>
#include <string>

#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/ManagedInvocation.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoTestSupport.h"
#include "Runtime/Mono/ScriptingApi.h"

namespace
{
std::string Format(const char* format, ...)
{
    char buffer[kManagedExceptionMessageBufferSize];
    va_list arguments;
    va_start(arguments, format);
    FormatManagedExceptionMessage(buffer, sizeof(buffer), format, arguments);
    va_end(arguments);
    return buffer;
}
} // namespace

TEST(ManagedExceptionMessage, LongTextsAreCutOnACharacterBoundary)
{
    const std::string longText(6000, 'x');
    EXPECT_EQ(5119u, Format("%s", longText.c_str()).size());
    // "é" is two bytes; only its lead byte would fit after 5118 letters.
    const std::string split = std::string(5118, 'a') + "\xC3\xA9";
    EXPECT_EQ(std::string(5118, 'a'), Format("%s", split.c_str()));
    const std::string fits = std::string(5117, 'a') + "\xC3\xA9";
    EXPECT_EQ(fits, Format("%s", fits.c_str()));
    EXPECT_EQ("value 7 of row", Format("value %d of %s", 7, "row"));
}

TEST(ManagedExceptionStackTrace, FileAndLineComeFromTheFirstFrameWithSource)
{
    struct Case
    {
        const char* text;
        const char* file;
        int32_t line;
    };
    const Case cases[] = {
        {"Player:Update() (at Assets/Player.cs:42)\nEnemy:Hit() (at Assets/Enemy.cs:7)\n", "Assets/Player.cs", 42},
        {"Enemy:Hit() (at Assets\\Game\\Enemy.cs:7)\n", "Assets/Game/Enemy.cs", 7},
        {"Frame:Without() \nOther:Frame()\n", "", -1},
        {"(at", "", -1},
        {"Frame:Cut() (at Assets/NoColon.cs", "", -1},
        {"A:B() (at Assets/Big.cs:99999999999999999999)", "Assets/Big.cs", INT32_MAX},
        {"A:B() (at Assets/Word.cs:line)", "Assets/Word.cs", 0},
        {"A:B() (at Assets/End.cs:", "Assets/End.cs", 0},
    };
    for (const Case& c : cases)
    {
        int32_t line = -1;
        CoreString file;
        ExtractFileAndLineFromStackTrace(c.text, line, file);
        EXPECT_STREQ(c.file, file.c_str()) << c.text;
        EXPECT_EQ(c.line, line) << c.text;
    }
}

namespace
{
ManagedException CreateNamed(const char* nameSpace, const char* className, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    ManagedException exception = CreateManagedExceptionV(nameSpace, className, format, arguments);
    va_end(arguments);
    return exception;
}

// Internal call of ExceptionRaisers.Raise: every native text is released before the raise, which never returns.
void RaiseFromNative(int32_t which, ManagedString managedText)
{
    char text[256] = {};
    {
        const CoreString utf8 = MonoStringToUtf8(managedText);
        std::snprintf(text, sizeof(text), "%s", utf8.c_str());
    }
    switch (which)
    {
    case 0:
        RaiseArgumentException("bad argument %s", text);
    case 1:
        RaiseInvalidOperationException("%s", text);
    case 2:
        RaiseNullReferenceException("%s", text);
    case 3:
        RaiseIndexOutOfRangeException("%s", text);
    case 4:
        RaiseArgumentNullException(text);
    case 5:
        RaiseTolvoException("engine says %s", text);
    case 6:
        RaiseNullReferenceForObject(nullptr);
    case 7:
        RequireNotNull(static_cast<int*>(nullptr));
        break;
    case 8:
        RaiseManagedException(CreateNamed("No.Such", "MissingException", "missing %s", text));
    default:
        break;
    }
}

class ManagedExceptionsTest : public MonoRuntimeTest
{
protected:
    static std::string Catch(int32_t which, const char* text)
    {
        static const bool s_Registered = [] {
            RegisterInternalCall("TolvoTests.ExceptionRaisers::Raise", reinterpret_cast<const void*>(&RaiseFromNative));
            return true;
        }();
        (void)s_Registered;
        ManagedInvocation call(TestMethod("ExceptionRaisers", "Catch"));
        call.Arguments().AddInt32(which);
        call.Arguments().AddCString(text);
        return call.InvokeString().c_str();
    }
    static std::string Describe(ManagedException exception)
    {
        ManagedExceptionText text;
        ExtractManagedExceptionText(exception, text);
        return text.message.c_str();
    }
};
} // namespace

TEST_F(ManagedExceptionsTest, RaisersReachTheManagedCallerWithTheirClassAndMessage)
{
    struct Case
    {
        int32_t which;
        const char* expected;
    };
    const Case cases[] = {
        {0, "System.ArgumentException: bad argument row"},
        {1, "System.InvalidOperationException: row"},
        {2, "System.NullReferenceException: row"},
        {3, "System.IndexOutOfRangeException: row"},
        {5, "TolvoEngine.TolvoException: engine says row"},
        {6, "System.NullReferenceException: "},
        {7, "System.NullReferenceException: (null)"},
        {9, "nothing thrown"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Catch(c.which, "row")) << c.which;
    EXPECT_EQ(0u, Catch(4, "target").rfind("System.ArgumentNullException: ", 0));
    EXPECT_NE(std::string::npos, Catch(4, "target").find("target"));
}

TEST_F(ManagedExceptionsTest, CreatorsMakeTheirClassesAndMissingClassesFallBackToSystemException)
{
    LogTestCapture capture;
    EXPECT_EQ("ArgumentException: x", Describe(CreateArgumentException("%s", "x")));
    EXPECT_EQ("InvalidOperationException: y", Describe(CreateInvalidOperationException("y")));
    EXPECT_EQ("TolvoException: text 3", Describe(CreateTolvoException("text %d", 3)));
    EXPECT_EQ("Exception: gone", Describe(CreateNamed("No.Such", "MissingException", "gone")));
    EXPECT_EQ("System.Exception: missing row", Catch(8, "row"));
    EXPECT_TRUE(capture.Messages().empty());
}

TEST_F(ManagedExceptionsTest, ExtractionFillsTheRecordAndAThrowingExtractionIsReportedOnce)
{
    ManagedExceptionText text;
    ExtractManagedExceptionText(CreateIndexOutOfRangeException("index %d", 9), text);
    EXPECT_STREQ("IndexOutOfRangeException: index 9", text.message.c_str());
    EXPECT_EQ(-1, text.line);
    EXPECT_EQ(0, text.errorNumber);
    EXPECT_EQ("NullReferenceException", Describe(CreateNullReferenceForObject(nullptr)));

    LogTestCapture capture;
    ManagedObject* notAnException = ManagedInvocation(TestMethod("ExceptionRaisers", "NotAnException")).InvokeObject();
    ManagedExceptionText untouched;
    untouched.line = 5;
    ExtractManagedExceptionText(ManagedHandleCast<ManagedException>(notAnException), untouched);
    ASSERT_EQ(1u, capture.Messages().size());
    EXPECT_EQ("Couldn't extract exception string from exception of type Unrelated (another exception of class "
              "'ArgumentException' was thrown while processing the stack trace)",
              capture.Messages()[0]);
    EXPECT_TRUE(untouched.message.empty());
    EXPECT_EQ(5, untouched.line);
}

TEST_F(ManagedExceptionsTest, AThrownExceptionIsLoggedAsOneEntryWithItsStackTrace)
{
    LogTestCapture capture;
    ManagedInvocation(TestMethod("InvocationTargets", "Throws")).InvokeInt32();
    const std::vector<LogTestCapture::Entry> entries = capture.Entries();
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ("InvalidOperationException: thrown on purpose", entries[0].message);
    EXPECT_EQ(kLogModeScriptError | kLogModeException | kLogModeDirect, entries[0].mode);
    // The console text carries the formatted managed frames.
    bool frameShown = false;
    for (const LogTestCapture::Line& line : capture.ConsoleLines())
        frameShown = frameShown || line.text.find("TolvoTests.InvocationTargets:Throws()") != std::string::npos;
    EXPECT_TRUE(frameShown);
}
