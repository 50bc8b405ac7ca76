#include "Runtime/Logging/LogAssert.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdarg>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Linux/Diagnostics/NativeStackTrace.h"
#include "Runtime/Logging/LogFile.h"
#include "Runtime/Logging/LogListeners.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Startup/EngineCallbacks.h"
#include "Runtime/Strings/CoreString.h"

namespace
{
// What the text log listeners, the log handler and the log-entry listeners saw.
struct Seen
{
    std::vector<std::string> textListener;
    std::vector<LogType> textListenerTypes;
    std::vector<std::string> handlerText;
    std::vector<int32_t> handlerValues; // errorNumber, line, mode, instanceID, identifier, extra
    std::string handlerFile;
    std::vector<std::string> entryListener;
    std::vector<LogType> entryListenerTypes;
    bool entryListenerOnMainThread = false;
};
Seen* s_Seen = nullptr;

std::string VFormatToString(const char* format, va_list args)
{
    char buffer[4096];
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    return buffer;
}

int32_t RecordingTextListener(LogType type, const char* format, va_list args)
{
    s_Seen->textListener.push_back(VFormatToString(format, args));
    s_Seen->textListenerTypes.push_back(type);
    return 0;
}

void RecordingHandler(const CoreString& text, int32_t errorNumber, const char* file, int32_t line, int32_t mode,
                      int32_t instanceID, int32_t identifier, int32_t extra)
{
    s_Seen->handlerText.emplace_back(text.c_str(), text.size());
    s_Seen->handlerValues = {errorNumber, line, mode, instanceID, identifier, extra};
    s_Seen->handlerFile = file;
}

void RecordingEntryListener(const LogEntry& entry, LogType type, bool onMainThread)
{
    s_Seen->entryListener.push_back(entry.message);
    s_Seen->entryListenerTypes.push_back(type);
    s_Seen->entryListenerOnMainThread = onMainThread;
}

class LogAssertTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Seen = &m_Seen;
        AddLogListener(RecordingTextListener);
        SetLogEntryHandler(RecordingHandler);
        GetEngineCallbacks().logEntryListeners.Register(RecordingEntryListener);
    }
    void TearDown() override
    {
        GetEngineCallbacks().logEntryListeners.Unregister(RecordingEntryListener);
        RemoveLogListener(RecordingTextListener);
        s_Seen = nullptr;
    }

    static LogEntry MakeEntry(const char* message, int32_t mode, const char* file = "File.cpp", int32_t line = 12)
    {
        LogEntry entry;
        entry.message = message;
        entry.file = file;
        entry.line = line;
        entry.mode = mode;
        return entry;
    }

    LogTestCapture m_Capture;
    Seen m_Seen;
};

TEST(LogModeToLogTypeTest, ClassifiesByTheFixedOrderOfTests)
{
    struct Case
    {
        int32_t mode;
        LogType expected;
    };
    const Case cases[] = {
        {0x1, kLogTypeError},       {0x2, kLogTypeAssert},      {0x4, kLogTypeLog},
        {0x11, kLogTypeError},      {0x200, kLogTypeWarning},   {0x8011, kLogTypeError},
        {0x20001, kLogTypeException}, {0x20000, kLogTypeException}, {0x4000, kLogTypeLog},
        {0x40001, kLogTypeError},   {0x40200, kLogTypeWarning}, {0x40100, kLogTypeError},
        {0x420100, kLogTypeException}, {0x460100, kLogTypeException},  {0x44, kLogTypeError},
        {0x804, kLogTypeError},     {0x2000, kLogTypeError},    {0x80, kLogTypeWarning},
        {0x1000, kLogTypeWarning},  {0x400, kLogTypeLog},       {0x200000, kLogTypeAssert},
        {0x202, kLogTypeAssert},    {0x0, kLogTypeLog},         {0x400000, kLogTypeLog},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, LogModeToLogType(c.mode)) << std::hex << "mode 0x" << c.mode;
}

TEST(StackTraceLogTypeTest, DefaultsSettersAndOutOfRangeIndices)
{
    LogTestCapture capture;
    const StackTraceLogType defaults[kLogTypeCount] = {kStackTraceLogScriptOnly, kStackTraceLogScriptOnly,
                                                       kStackTraceLogScriptOnly, kStackTraceLogNone,
                                                       kStackTraceLogScriptOnly, kStackTraceLogScriptOnly};
    for (int type = 0; type < kLogTypeCount; ++type)
        EXPECT_EQ(defaults[type], GetStackTraceLogType(static_cast<LogType>(type)));

    SetStackTraceLogType(kLogTypeWarning, kStackTraceLogFull);
    EXPECT_EQ(kStackTraceLogFull, GetStackTraceLogType(kLogTypeWarning));
    EXPECT_EQ(kStackTraceLogScriptOnly, GetStackTraceLogType(kLogTypeError));

    SetStackTraceLogTypeForAll(kStackTraceLogNone);
    for (int type = 0; type < kLogTypeCount; ++type)
        EXPECT_EQ(kStackTraceLogNone, GetStackTraceLogType(static_cast<LogType>(type)));

    // Outside 0..5 nothing is written and None is read.
    SetStackTraceLogType(static_cast<LogType>(6), kStackTraceLogFull);
    SetStackTraceLogType(static_cast<LogType>(-1), kStackTraceLogFull);
    EXPECT_EQ(kStackTraceLogNone, GetStackTraceLogType(static_cast<LogType>(6)));
    EXPECT_EQ(kStackTraceLogNone, GetStackTraceLogType(static_cast<LogType>(-1)));
    EXPECT_STREQ("ScriptOnly", kStackTraceLogTypeNames[kStackTraceLogScriptOnly]);
}

TEST_F(LogAssertTest, ConsoleLongAndShortForms)
{
    struct Case
    {
        const char* name;
        int32_t mode;
        LogType tableType;
        StackTraceLogType tableValue;
        int32_t errorNumber;
        const char* expected;
    };
    const Case cases[] = {
        // Table None and a plain error: the message and one line feed.
        {"error, table None", kLogModeError, kLogTypeError, kStackTraceLogNone, 0, "Broken\n"},
        // A resolved entry always has a console trace (empty here), so its console text has a line feed.
        {"error, table ScriptOnly", kLogModeError, kLogTypeError, kStackTraceLogScriptOnly, 0,
         "Broken\n \n(Filename: File.cpp Line: 12)\n\n"},
        // Warnings and script errors force the long form whatever the table says.
        {"warning, table None", kLogModeWarning, kLogTypeWarning, kStackTraceLogNone, 0,
         "Broken\n \n(Filename: File.cpp Line: 12)\n\n"},
        {"script error, table None", 0x40100, kLogTypeError, kStackTraceLogNone, 0,
         "Broken\n \n(Filename: File.cpp Line: 12)\n\n"},
        {"log, default table", kLogModeLog, kLogTypeLog, kStackTraceLogNone, 0, "Broken\n"},
        {"error number", kLogModeError, kLogTypeError, kStackTraceLogScriptOnly, 7,
         "Broken\n \n(Error: 7 Filename: File.cpp Line: 12)\n\n"},
        {"negative error number", kLogModeError, kLogTypeError, kStackTraceLogScriptOnly, -2,
         "Broken\n \n(Error: -2 Filename: File.cpp Line: 12)\n\n"},
        {"no stack trace bit", 0x40001, kLogTypeError, kStackTraceLogFull, 0,
         "Broken\n \n(Filename: File.cpp Line: 12)\n\n"},
        // Direct entries keep their null traces: no joined line feed, empty separator, one line feed.
        {"direct warning", kLogModeDirect | kLogModeWarning, kLogTypeWarning, kStackTraceLogNone, 0,
         "Broken (Filename: File.cpp Line: 12)\n"},
        {"direct error, table None", kLogModeDirect | kLogModeError, kLogTypeError, kStackTraceLogNone, 0,
         "Broken\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogTestCapture::ResetLogSettings();
        SetStackTraceLogType(c.tableType, c.tableValue);
        m_Capture.Clear();
        LogEntry entry = MakeEntry("Broken", c.mode);
        entry.errorNumber = c.errorNumber;
        ReportLogEntry(entry);
        EXPECT_EQ(c.expected, m_Capture.Text());
    }
}

TEST_F(LogAssertTest, DirectEntryIsDispatchedUntouched)
{
    // A provider must not run, and the entry's own traces reach the console and the handler.
    SetScriptStackTraceProvider([](const CoreString&, CoreString& handlerTrace, CoreString&, int32_t, CoreString&,
                                   int32_t*, int32_t, int32_t) { handlerTrace = "provider ran"; });
    LogEntry entry = MakeEntry("Direct", kLogModeDirect | kLogModeError);
    entry.consoleStackTrace = "console trace";
    entry.handlerStackTrace = "handler trace";
    ReportLogEntry(entry);
    EXPECT_EQ("Direct\nconsole trace \n(Filename: File.cpp Line: 12)\n\n", m_Capture.Text());
    ASSERT_EQ(1u, m_Seen.handlerText.size());
    EXPECT_EQ("Direct\nhandler trace", m_Seen.handlerText[0]);
}

TEST_F(LogAssertTest, TextListenersAndHandlerByKind)
{
    struct Case
    {
        const char* name;
        int32_t mode;
        int32_t errorNumber;
        LogType listenerType;
        const char* listenerText;
        const char* handlerText;
    };
    const Case cases[] = {
        {"warning", kLogModeWarning, 0, kLogTypeWarning, "Text\n\n", "Text\n"},
        {"assertion", kLogModeAssert, 0, kLogTypeAssert, "Assertion failed: Text\n\n\n", "Assertion failed: Text\n"},
        {"script assertion", kLogModeScriptAssert, 0, kLogTypeAssert, "Assertion failed: Text\n\n\n",
         "Assertion failed: Text\n"},
        {"error number", kLogModeError, 7, kLogTypeError, "Text (Error: 7)\n\n", "Text\n"},
        // An error number takes precedence over the assertion prefix.
        {"assertion with error number", kLogModeAssert, 3, kLogTypeAssert, "Text (Error: 3)\n\n", "Text\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Seen = Seen();
        LogEntry entry = MakeEntry("Text", c.mode);
        entry.errorNumber = c.errorNumber;
        entry.instanceID = 42;
        entry.identifier = 5;
        entry.extra = 6;
        ReportLogEntry(entry);
        ASSERT_EQ(1u, m_Seen.textListener.size());
        EXPECT_EQ(c.listenerText, m_Seen.textListener[0]);
        EXPECT_EQ(c.listenerType, m_Seen.textListenerTypes[0]);
        ASSERT_EQ(1u, m_Seen.handlerText.size());
        EXPECT_EQ(c.handlerText, m_Seen.handlerText[0]);
        EXPECT_EQ((std::vector<int32_t>{c.errorNumber, 12, c.mode, 42, 5, 6}), m_Seen.handlerValues);
        EXPECT_EQ("File.cpp", m_Seen.handlerFile);
    }
}

TEST_F(LogAssertTest, ReportAssertionEntryUsesTheAssertTableEntry)
{
    SetStackTraceLogType(kLogTypeAssert, kStackTraceLogNone);
    ReportAssertionEntry("x == y", "Assert.cpp", 9);
    // Assertions print through the assert console function; table None gives the short form.
    EXPECT_EQ("x == y\n", m_Capture.Text());
    ASSERT_EQ(1u, m_Seen.handlerText.size());
    EXPECT_EQ("Assertion failed: x == y\n", m_Seen.handlerText[0]);
    EXPECT_EQ((std::vector<int32_t>{0, 9, kLogModeAssert, 0, 0, 0}), m_Seen.handlerValues);
    ASSERT_EQ(1u, m_Seen.entryListenerTypes.size());
    EXPECT_EQ(kLogTypeAssert, m_Seen.entryListenerTypes[0]);
}

TEST_F(LogAssertTest, ScriptStackTraceProviderFillsTracesAndMayMoveTheReport)
{
    static int32_t s_ProviderErrorNumber = 0;
    SetScriptStackTraceProvider([](const CoreString& message, CoreString& handlerTrace, CoreString& consoleTrace,
                                   int32_t errorNumber, CoreString& file, int32_t* line, int32_t, int32_t) {
        s_ProviderErrorNumber = errorNumber;
        handlerTrace = "at Handler()";
        consoleTrace = CoreString("at Console() for ") + message.c_str();
        file = "Script.cs";
        *line = 77;
    });
    LogEntry entry = MakeEntry("Oops", kLogModeError);
    entry.errorNumber = 4;
    ReportLogEntry(entry);
    EXPECT_EQ(4, s_ProviderErrorNumber);
    EXPECT_EQ("Oops\nat Console() for Oops \n(Error: 4 Filename: Script.cs Line: 77)\n\n", m_Capture.Text());
    ASSERT_EQ(1u, m_Seen.handlerText.size());
    EXPECT_EQ("Oops\nat Handler()", m_Seen.handlerText[0]);
    EXPECT_EQ("Script.cs", m_Seen.handlerFile);

    // The table entry None keeps the provider out.
    m_Seen = Seen();
    m_Capture.Clear();
    SetStackTraceLogType(kLogTypeError, kStackTraceLogNone);
    ReportLogEntry(MakeEntry("Quiet", kLogModeError));
    EXPECT_EQ("Quiet\n", m_Capture.Text());
    EXPECT_EQ("Quiet\n", m_Seen.handlerText.at(0));
}

__attribute__((noinline)) void ReportFromNamedFunctionForTrace()
{
    LogEntry entry;
    entry.message = "With native trace";
    entry.mode = kLogModeError;
    ReportLogEntry(entry);
}

TEST_F(LogAssertTest, FullStackTraceJoinsTheNativeTrace)
{
    SetStackTraceLogType(kLogTypeError, kStackTraceLogFull);
    SetNativeStackTraceProvider(&GetNativeStackTrace);
    ReportFromNamedFunctionForTrace();
    SetNativeStackTraceProvider(nullptr);
    const std::string text = m_Capture.Text();
    EXPECT_EQ(0u, text.find("With native trace\n#00 0x")) << text;
    EXPECT_NE(std::string::npos, text.find("ReportFromNamedFunctionForTrace")) << text;
    EXPECT_NE(std::string::npos, text.find("\n \n(Filename:  Line: 0)\n\n")) << text;
    ASSERT_EQ(1u, m_Seen.handlerText.size());
    EXPECT_NE(std::string::npos, m_Seen.handlerText[0].find("ReportFromNamedFunctionForTrace"));
}

TEST_F(LogAssertTest, FullStackTraceWithoutAnInstalledProviderCarriesNoTrace)
{
    SetStackTraceLogType(kLogTypeError, kStackTraceLogFull);
    ReportFromNamedFunctionForTrace();
    EXPECT_EQ(std::string::npos, m_Capture.Text().find("#00 0x")) << m_Capture.Text();
    ASSERT_EQ(1u, m_Seen.handlerText.size());
    EXPECT_EQ("With native trace\n", m_Seen.handlerText[0]);
}

// Each level of listener reports once more; the third level must be dropped.
void NestingListener(const LogEntry& entry, LogType, bool)
{
    if (std::strcmp(entry.message, "Outer") == 0)
        ReportLogMessage("Nested once", kLogModeLog);
    else if (std::strcmp(entry.message, "Nested once") == 0)
        ReportLogMessage("Nested twice", kLogModeLog);
}

TEST_F(LogAssertTest, NestedReportsAreDeliveredOneLevelDeep)
{
    GetEngineCallbacks().logEntryListeners.Register(NestingListener);
    ReportLogMessage("Outer", kLogModeLog);
    GetEngineCallbacks().logEntryListeners.Unregister(NestingListener);

    EXPECT_EQ((std::vector<std::string>{"Outer", "Nested once"}), m_Seen.entryListener);
    // The nested report is written while the outer one is still in its listeners, so it comes first.
    EXPECT_EQ("Nested once\nOuter\n", m_Capture.Text());

    // The depth is back to zero: the next report is delivered.
    m_Capture.Clear();
    ReportLogMessage("After", kLogModeLog);
    EXPECT_EQ("After\n", m_Capture.Text());
}

TEST_F(LogAssertTest, RunListenersFalseSkipsOnlyTheLogEntryListeners)
{
    LogEntry entry = MakeEntry("Quiet listeners", kLogModeLog);
    entry.runListeners = false;
    ReportLogEntry(entry);
    EXPECT_TRUE(m_Seen.entryListener.empty());
    EXPECT_EQ(1u, m_Seen.textListener.size());
    EXPECT_EQ(1u, m_Seen.handlerText.size());
    EXPECT_EQ("Quiet listeners\n", m_Capture.Text());

    entry.runListeners = true;
    ReportLogEntry(entry);
    EXPECT_EQ((std::vector<std::string>{"Quiet listeners"}), m_Seen.entryListener);
    EXPECT_TRUE(m_Seen.entryListenerOnMainThread);
}

void OtherHandler(const CoreString&, int32_t, const char*, int32_t, int32_t, int32_t, int32_t, int32_t) {}

TEST_F(LogAssertTest, ClearLogEntryHandlerRemovesOnlyTheInstalledOne)
{
    ClearLogEntryHandler(OtherHandler);
    ReportLogMessage("Still handled", kLogModeLog);
    EXPECT_EQ(1u, m_Seen.handlerText.size());

    ClearLogEntryHandler(RecordingHandler);
    ReportLogMessage("Not handled", kLogModeLog);
    EXPECT_EQ(1u, m_Seen.handlerText.size());
}

TEST_F(LogAssertTest, ListenerThatUnregistersItselfRunsOnce)
{
    static int s_Calls = 0;
    s_Calls = 0;
    struct Self
    {
        static void Listener(const LogEntry&, LogType, bool)
        {
            ++s_Calls;
            GetEngineCallbacks().logEntryListeners.Unregister(Listener);
        }
    };
    const uint32_t before = GetEngineCallbacks().logEntryListeners.GetCount();
    GetEngineCallbacks().logEntryListeners.Register(Self::Listener);
    ReportLogMessage("First", kLogModeLog);
    ReportLogMessage("Second", kLogModeLog);
    EXPECT_EQ(1, s_Calls);
    EXPECT_EQ(before, GetEngineCallbacks().logEntryListeners.GetCount());
    // The recording listener registered before it still saw both.
    EXPECT_EQ((std::vector<std::string>{"First", "Second"}), m_Seen.entryListener);
}

TEST_F(LogAssertTest, ConsoleHookSeesTheArgumentsAndCanSuppressTheWrite)
{
    static std::string s_Hooked;
    static bool s_Allow = true;
    SetConsoleHook([](LogType type, const char* format, va_list args) {
        s_Hooked = std::to_string(type) + ":" + VFormatToString(format, args);
        return s_Allow;
    });
    EXPECT_NE(nullptr, GetConsoleHook());

    s_Allow = true;
    ConsolePrintfWarning("%s=%d\n", "value", 3);
    EXPECT_EQ("2:value=3\n", s_Hooked);
    EXPECT_EQ("value=3\n", m_Capture.Text()); // the write still had its arguments

    s_Allow = false;
    m_Capture.Clear();
    ConsolePrintf("%d\n", 9);
    EXPECT_EQ("5:9\n", s_Hooked);
    EXPECT_EQ("", m_Capture.Text());
    SetConsoleHook(nullptr);
    EXPECT_EQ(nullptr, GetConsoleHook());
}

TEST_F(LogAssertTest, ConsoleFunctionsPassTheirTypes)
{
    static std::vector<LogType> s_Types;
    s_Types.clear();
    SetConsoleHook([](LogType type, const char*, va_list) {
        s_Types.push_back(type);
        return true;
    });
    ConsolePrintfError("e");
    ConsolePrintfAssert("a");
    ConsolePrintfWarning("w");
    ConsolePrintfLog("l");
    ConsolePrintf("p");
    EXPECT_EQ((std::vector<LogType>{kLogTypeError, kLogTypeAssert, kLogTypeWarning, kLogTypeLog, kLogTypePlain}),
              s_Types);
    EXPECT_EQ("eawlp", m_Capture.Text());

    // The console function follows the mode, not the type: 0x44 is an error printed as a log line, 0x1000 a
    // warning printed as an error.
    const struct
    {
        int32_t mode;
        LogType console;
    } modes[] = {{0x44, kLogTypeLog}, {0x804, kLogTypeLog}, {0x1000, kLogTypeError}, {0x80, kLogTypeWarning},
                 {kLogModeScriptAssert, kLogTypeAssert}, {kLogModeFatalError, kLogTypeError}};
    for (const auto& row : modes)
    {
        s_Types.clear();
        ReportLogMessage("m", row.mode);
        ASSERT_EQ(1u, s_Types.size());
        EXPECT_EQ(row.console, s_Types[0]) << std::hex << row.mode;
    }
}

TEST(BlockingOperationHookTest, InvokesOnlyWhenInstalled)
{
    static int32_t s_State = -1;
    InvokeBlockingOperationHook(3); // nothing installed: nothing happens
    EXPECT_EQ(-1, s_State);
    SetBlockingOperationHook([](int32_t state) { s_State = state; });
    InvokeBlockingOperationHook(2);
    EXPECT_EQ(2, s_State);
    SetBlockingOperationHook(nullptr);
    InvokeBlockingOperationHook(5);
    EXPECT_EQ(2, s_State);
}

TEST(PrintLongTextToConsoleTest, SplitsAtLineBreaksAndTheMaximum)
{
    const std::string longLine(1100, 'x');
    struct Case
    {
        std::string text;
        int32_t maximum;
        std::string expected;
    };
    const Case cases[] = {
        {"\r\n\nab\ncd\r\n\r\nef", -1, "ab\ncd\nef\n"},
        {"abcdefgh", 3, "abc\ndef\ngh\n"},
        {"abc\nx", 3, "abc\nx\n"}, // exactly the maximum is not cut
        {"abcd\r\ny\n", 3, "abc\nd\ny\n"},
        {"", -1, ""},
        {"\n\r\n", -1, ""},
        {longLine, -1, std::string(1023, 'x') + "\n" + std::string(77, 'x') + "\n"},
        {"abc", 0, "abc\n"}, // a maximum below 1 means the default instead of never advancing
    };
    for (const Case& c : cases)
    {
        LogTestCapture capture;
        PrintLongTextToConsole(c.text.c_str(), c.maximum);
        EXPECT_EQ(c.expected, capture.Text()) << "text of " << c.text.size() << " bytes, max " << c.maximum;
    }
}

TEST(LogFileTest, StandardOutputIsUsedWithoutBecomingCurrentBeforePlayerSettings)
{
    FILE* const previous = GetCurrentLogFile();
    SetCurrentLogFile(nullptr);
    EXPECT_EQ(stdout, GetLogFile());
    EXPECT_EQ(nullptr, GetCurrentLogFile());
    SetCurrentLogFile(previous);
}

TEST_F(LogAssertTest, ConcurrentReportsAndRegistrationsAreSafe)
{
    // Bounded: four reporting threads and one thread that keeps registering and removing listeners.
    static std::atomic<int> s_Calls{0};
    s_Calls = 0;
    struct Listeners
    {
        static void Counting(const LogEntry&, LogType, bool onMainThread)
        {
            if (!onMainThread)
                ++s_Calls;
        }
        static void Churn(const LogEntry&, LogType, bool) {}
        static int32_t TextChurn(LogType, const char*, va_list) { return 0; }
    };
    RemoveLogListener(RecordingTextListener);
    SetLogEntryHandler(nullptr);
    GetEngineCallbacks().logEntryListeners.Unregister(RecordingEntryListener);
    GetEngineCallbacks().logEntryListeners.Register(Listeners::Counting);

    constexpr int kThreads = 4;
    constexpr int kReportsPerThread = 200;
    std::atomic<bool> done{false};
    std::thread churn([&done] {
        for (int i = 0; i < 2000 && !done.load(); ++i)
        {
            GetEngineCallbacks().logEntryListeners.Register(Listeners::Churn);
            AddLogListener(Listeners::TextChurn);
            GetEngineCallbacks().logEntryListeners.Unregister(Listeners::Churn);
            RemoveLogListener(Listeners::TextChurn);
        }
    });
    std::vector<std::thread> reporters;
    for (int t = 0; t < kThreads; ++t)
    {
        reporters.emplace_back([] {
            for (int i = 0; i < kReportsPerThread; ++i)
                ReportLogMessage("From a thread", i % 2 ? kLogModeWarning : kLogModeLog);
        });
    }
    for (std::thread& reporter : reporters)
        reporter.join();
    done = true;
    churn.join();
    GetEngineCallbacks().logEntryListeners.Unregister(Listeners::Counting);

    EXPECT_EQ(kThreads * kReportsPerThread, s_Calls.load());
    const std::string text = m_Capture.Text();
    size_t lines = 0;
    for (size_t at = text.find("From a thread"); at != std::string::npos; at = text.find("From a thread", at + 1))
        ++lines;
    EXPECT_EQ(static_cast<size_t>(kThreads * kReportsPerThread), lines);
}
} // namespace
