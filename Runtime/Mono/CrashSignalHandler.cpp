// Crash signal handling. Everything the handler does after a fault is written with write(2) through a
// formatter of its own; it runs once (a second fault goes straight to the default action), on an alternate
// stack so that a stack overflow can still be reported, and resets SIGABRT before aborting so that no other
// abort reporter runs.
#include "Runtime/Mono/CrashSignalHandler.h"

#include <atomic>
#include <csetjmp>
#include <cstdlib>
#include <pthread.h>
#include <cstring>
#include <cxxabi.h>
#include <unistd.h>
#define UNW_LOCAL_ONLY
#include <libunwind.h>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/MonoFunctionTable.h"

const char* const kCrashSignalHandlerErrorFormat = "Error setting signal handler for signal %d\n";
const char* const kReceivingUnhandledNullException = "Receiving unhandled NULL exception\n";

namespace
{
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr size_t kNameBufferSize = 8192;
constexpr size_t kAlternateStackSize = 64 * 1024;

std::atomic<int> s_Crashing{0};
// A fault inside the backtrace itself (the unwinder walking a frame it cannot read) returns here, so that
// the report still ends in abort instead of the kernel killing a thread that faults with the signal blocked.
sigjmp_buf s_BacktraceEscape;
volatile sig_atomic_t s_InBacktrace = 0;
pthread_t s_CrashThread;
// The handler may run on a small alternate stack (the runtime's own, when it chains to us): everything large
// lives here instead. The handler runs once per process, so one set suffices.
char s_ProcedureName[kNameBufferSize];
char s_Line[kNameBufferSize + 64];
unw_context_t s_Context;
unw_cursor_t s_Cursor;
// Allocated at installation: the demangler may only grow a malloc'd buffer.
char* s_DemangleBuffer = nullptr;
void* s_AlternateStack = nullptr;

void WriteText(const char* text)
{
    size_t length = std::strlen(text);
    while (length > 0)
    {
        const ssize_t written = write(STDOUT_FILENO, text, length);
        if (written <= 0)
            return;
        text += written;
        length -= static_cast<size_t>(written);
    }
}

struct LineWriter
{
    char* out;
    size_t capacity;
    size_t used = 0;

    void Put(char c)
    {
        if (used + 1 < capacity)
            out[used++] = c;
    }
    void Puts(const char* text)
    {
        while (*text != '\0')
            Put(*text++);
    }
    void Pad(size_t count, char c)
    {
        for (size_t i = 0; i < count; ++i)
            Put(c);
    }
};

const char* SignalName(int signal)
{
    switch (signal)
    {
        case SIGSEGV: return "SIGSEGV";
        case SIGBUS: return "SIGBUS";
        case SIGFPE: return "SIGFPE";
        case SIGILL: return "SIGILL";
        default: return "an unexpected signal";
    }
}
} // namespace

size_t FormatBacktraceLine(char* out, size_t capacity, int frame, uintptr_t address, const char* name)
{
    if (capacity == 0)
        return 0;
    LineWriter line{out, capacity};
    // "#%-3d": the number left-aligned in three columns.
    char digits[16];
    size_t count = 0;
    unsigned value = frame < 0 ? 0u : static_cast<unsigned>(frame);
    do
    {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0 && count < sizeof(digits));
    line.Put('#');
    for (size_t i = count; i > 0; --i)
        line.Put(digits[i - 1]);
    if (count < 3)
        line.Pad(3 - count, ' ');
    // "%016p" as glibc writes it: "0x" and the hex digits zero-padded to 16 characters, "(nil)" space-padded.
    if (address == 0)
    {
        line.Pad(16 - 5, ' ');
        line.Puts("(nil)");
    }
    else
    {
        char hex[16];
        size_t hexCount = 0;
        for (uintptr_t rest = address; rest != 0; rest >>= 4)
            hex[hexCount++] = "0123456789abcdef"[rest & 0xF];
        line.Puts("0x");
        if (hexCount + 2 < 16)
            line.Pad(16 - 2 - hexCount, '0');
        for (size_t i = hexCount; i > 0; --i)
            line.Put(hex[i - 1]);
    }
    line.Puts(" in ");
    line.Puts(name != nullptr ? name : "(Unknown)");
    line.Put('\n');
    out[line.used] = '\0';
    return line.used;
}

// The report runs on whichever signal stack the thread has (the runtime's is 16 KB) in a process that is already
// broken: the address sanitizer's large, redzoned frames are kept out of it, as they made sanitizer builds
// report their own frames and die before the report was written.
__attribute__((no_sanitize("address"))) void PrintNativeBacktrace()
{
    unw_context_t& context = s_Context;
    unw_cursor_t& cursor = s_Cursor;
    if (unw_getcontext(&context) != 0 || unw_init_local(&cursor, &context) != 0)
        return;
    // The first frames belong to the crash path itself.
    for (int i = 0; i < 3; ++i)
    {
        if (unw_step(&cursor) <= 0)
            return;
    }
    for (int frame = 0; unw_step(&cursor) > 0; ++frame)
    {
        unw_word_t ip = 0;
        unw_get_reg(&cursor, UNW_REG_IP, &ip);
        unw_word_t offset = 0;
        s_ProcedureName[0] = '\0';
        const bool named = unw_get_proc_name(&cursor, s_ProcedureName, sizeof(s_ProcedureName), &offset) == 0 &&
                           s_ProcedureName[0] != '\0';
        const char* name = nullptr;
        char* managed = nullptr;
        if (named)
        {
            name = s_ProcedureName;
            int status = -1;
            size_t length = kNameBufferSize;
            if (s_DemangleBuffer != nullptr)
            {
                char* demangled = abi::__cxa_demangle(s_ProcedureName, s_DemangleBuffer, &length, &status);
                if (demangled != nullptr)
                {
                    s_DemangleBuffer = demangled; // the demangler may have grown it
                    if (status == 0 && std::strlen(demangled) < kNameBufferSize)
                        name = demangled;
                }
            }
        }
        else
        {
            if (gMono.mono_pmip != nullptr)
                managed = gMono.mono_pmip(reinterpret_cast<void*>(ip));
            name = managed != nullptr ? managed : (s_ProcedureName[0] != '\0' ? s_ProcedureName : "(Unknown)");
        }
        FormatBacktraceLine(s_Line, sizeof(s_Line), frame, static_cast<uintptr_t>(ip), name);
        WriteText(s_Line);
    }
}

__attribute__((no_sanitize("address"))) void HandleCrashSignal(int signal, siginfo_t*, void*)
{
    if (s_Crashing.exchange(1) != 0)
    {
        if (s_InBacktrace && pthread_equal(pthread_self(), s_CrashThread))
            siglongjmp(s_BacktraceEscape, 1);
        // A fault while reporting one: straight to the default action.
        std::signal(signal, SIG_DFL);
        raise(signal);
        _exit(128 + signal);
    }
    s_CrashThread = pthread_self();
    WriteText(kReceivingUnhandledNullException);
    WriteText("Received signal ");
    WriteText(SignalName(signal));
    WriteText("\n");
    // The handler may have been reached through the runtime's own handler, with the fault signals blocked.
    sigset_t faults;
    sigemptyset(&faults);
    for (int fault : kFaultSignals)
        sigaddset(&faults, fault);
    pthread_sigmask(SIG_UNBLOCK, &faults, nullptr);
    if (sigsetjmp(s_BacktraceEscape, 0) == 0)
    {
        s_InBacktrace = 1;
        PrintNativeBacktrace();
    }
    else
    {
        WriteText("(the backtrace stopped at a frame that could not be read)\n");
    }
    s_InBacktrace = 0;
    std::signal(SIGABRT, SIG_DFL);
    abort();
}

void InstallCrashSignalHandlers()
{
    if (s_DemangleBuffer == nullptr)
        s_DemangleBuffer = static_cast<char*>(std::malloc(kNameBufferSize));
    if (s_AlternateStack == nullptr)
    {
        s_AlternateStack = std::malloc(kAlternateStackSize);
        if (s_AlternateStack != nullptr)
        {
            stack_t stack;
            stack.ss_sp = s_AlternateStack;
            stack.ss_size = kAlternateStackSize;
            stack.ss_flags = 0;
            sigaltstack(&stack, nullptr);
        }
    }
    for (int signal : kFaultSignals)
    {
        struct sigaction action;
        std::memset(&action, 0, sizeof(action));
        action.sa_sigaction = &HandleCrashSignal;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        if (sigaction(signal, &action, nullptr) != 0)
            ConsolePrintf(kCrashSignalHandlerErrorFormat, signal);
    }
    if (gMono.mono_set_signal_chaining != nullptr)
        gMono.mono_set_signal_chaining(1);
}
