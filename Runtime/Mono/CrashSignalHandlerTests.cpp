// The crash handler in a child process: the first line, the line naming the signal, the numbered frames, and
// the abort; and the handler's own line formatter against glibc's.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "Runtime/Mono/CrashSignalHandler.h"
#include "Runtime/Mono/ManagedDomainServices.h"
#include "Runtime/Mono/MonoTestSupport.h"

namespace
{
struct ChildResult
{
    std::string output;
    int status = 0;
};

// The fault itself is the point: the sanitizers must not stop it first.
__attribute__((noinline, no_sanitize("undefined", "address"))) void WriteThroughNull()
{
    volatile int* volatile null = nullptr;
    *null = 1;
}

// Runs body in a child whose standard output is captured; the child must end by a signal.
ChildResult RunInChild(void (*body)(int), int signal)
{
    ChildResult result;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return result;
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0)
    {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        body(signal);
        _exit(0);
    }
    close(pipeEnds[1]);
    char buffer[4096];
    ssize_t got;
    while ((got = read(pipeEnds[0], buffer, sizeof(buffer))) > 0)
        result.output.append(buffer, static_cast<size_t>(got));
    close(pipeEnds[0]);
    waitpid(child, &result.status, 0);
    return result;
}

void CrashAfterInstalling(int signal)
{
    InstallCrashSignalHandlers();
    if (signal == SIGSEGV)
        WriteThroughNull();
    else
        raise(signal);
}

void CrashAfterShutdown(int)
{
    InstallCrashSignalHandlers();
    ShutdownManagedRuntime();
    WriteThroughNull();
}

void ExpectCrashReport(const ChildResult& result, const char* signalName)
{
    ASSERT_TRUE(WIFSIGNALED(result.status)) << result.output;
    EXPECT_EQ(SIGABRT, WTERMSIG(result.status));
    EXPECT_EQ(0u, result.output.rfind("Receiving unhandled NULL exception\n", 0)) << result.output;
    EXPECT_NE(std::string::npos, result.output.find(std::string("Received signal ") + signalName + "\n"));
    EXPECT_NE(std::string::npos, result.output.find("\n#0  0x")) << result.output;
    EXPECT_NE(std::string::npos, result.output.find("\n#1  0x")) << result.output;
}
} // namespace

TEST(CrashSignalHandler, EachFaultSignalPrintsTheReportAndAborts)
{
    const std::pair<int, const char*> cases[] = {
        {SIGSEGV, "SIGSEGV"}, {SIGFPE, "SIGFPE"}, {SIGILL, "SIGILL"}, {SIGBUS, "SIGBUS"}};
    for (const auto& [signal, name] : cases)
    {
        SCOPED_TRACE(name);
        ExpectCrashReport(RunInChild(&CrashAfterInstalling, signal), name);
    }
}

TEST(CrashSignalHandler, NativeFramesAreNamed)
{
    const ChildResult result = RunInChild(&CrashAfterInstalling, SIGSEGV);
    // The three skipped steps end on the faulting frame; the first printed frame is its caller.
    EXPECT_NE(std::string::npos, result.output.find("#0  0x")) << result.output;
    EXPECT_NE(std::string::npos, result.output.find(" in (anonymous namespace)::CrashAfterInstalling(int)\n"))
        << result.output;
}

TEST(CrashSignalHandler, AfterShutdownAFaultTakesTheDefaultAction)
{
    const ChildResult result = RunInChild(&CrashAfterShutdown, SIGSEGV);
    ASSERT_TRUE(WIFSIGNALED(result.status));
    EXPECT_EQ(SIGSEGV, WTERMSIG(result.status));
    EXPECT_EQ(std::string::npos, result.output.find("Receiving unhandled NULL exception"));
}

TEST(CrashSignalHandler, LineFormatMatchesGlibc)
{
    struct Case
    {
        int frame;
        uintptr_t address;
        const char* name;
    };
    const Case cases[] = {
        {0, 0x1234, "main"},
        {7, 0x7f0123456789, "Object::Destroy()"},
        {123, 0xffffffffffffffff, "deep"},
        {1000, 0, "(Unknown)"},
        {2, 0x10, nullptr},
    };
    for (const Case& c : cases)
    {
        char expected[256];
        // The handler's layout is glibc's "%016p", which the compiler's format check does not accept.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"
        std::snprintf(expected, sizeof(expected), "#%-3d%016p in %s\n", c.frame, reinterpret_cast<void*>(c.address),
                      c.name != nullptr ? c.name : "(Unknown)");
#pragma GCC diagnostic pop
        char line[256];
        const size_t length = FormatBacktraceLine(line, sizeof(line), c.frame, c.address, c.name);
        EXPECT_STREQ(expected, line);
        EXPECT_EQ(std::strlen(expected), length);
    }
    char tiny[8];
    EXPECT_EQ(7u, FormatBacktraceLine(tiny, sizeof(tiny), 1, 0x1234, "name"));
    EXPECT_STREQ("#1  0x0", tiny);
}

using CrashSignalHandlerWithRuntime = MonoRuntimeTest;

TEST_F(CrashSignalHandlerWithRuntime, NativeFaultReachesTheHandlerThroughTheRuntimesChain)
{
    ExpectCrashReport(RunInChild([](int) { WriteThroughNull(); }, SIGSEGV), "SIGSEGV");
}
