// Native stack traces through libunwind (local unwinding), symbol names demangled, module from dladdr.
#include "Platform/Linux/Diagnostics/NativeStackTrace.h"

#define UNW_LOCAL_ONLY
#include <cxxabi.h>
#include <dlfcn.h>
#include <libunwind.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// Writes one frame line into line (always terminated).
void FormatFrame(char* line, size_t lineSize, int frameIndex, unw_cursor_t& cursor, unw_word_t pc)
{
    char mangled[512];
    unw_word_t offset = 0;
    const char* symbol = "???";
    char* demangled = nullptr;
    if (unw_get_proc_name(&cursor, mangled, sizeof(mangled), &offset) == 0)
    {
        int status = 0;
        // __cxa_demangle allocates with the C library's malloc; it is freed right below.
        demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
        symbol = (status == 0 && demangled != nullptr) ? demangled : mangled;
    }

    const char* module = "???";
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(pc), &info) != 0 && info.dli_fname != nullptr && info.dli_fname[0] != '\0')
    {
        module = info.dli_fname;
        if (const char* slash = std::strrchr(module, '/'))
            module = slash + 1;
    }

    std::snprintf(line, lineSize, "#%02d 0x%016" PRIxPTR " in %s+0x%" PRIxPTR " (%s)\n", frameIndex,
                  static_cast<uintptr_t>(pc), symbol, static_cast<uintptr_t>(offset), module);
    std::free(demangled);
}
} // namespace

// noinline: the frame skipped as "GetNativeStackTrace itself" must exist.
__attribute__((noinline)) CoreString GetNativeStackTrace(int skipFrames)
{
    CoreString result(kMemString);
    unw_context_t context;
    unw_cursor_t cursor;
    if (unw_getcontext(&context) != 0 || unw_init_local(&cursor, &context) != 0)
        return result;

    // The cursor starts at this function; step past it and the frames the caller asked to drop.
    int toSkip = skipFrames > 0 ? skipFrames : 0;
    int frameIndex = 0;
    while (frameIndex < kMaxNativeStackFrames && unw_step(&cursor) > 0)
    {
        if (toSkip > 0)
        {
            --toSkip;
            continue;
        }
        unw_word_t pc = 0;
        if (unw_get_reg(&cursor, UNW_REG_IP, &pc) != 0 || pc == 0)
            break;
        char line[1024];
        FormatFrame(line, sizeof(line), frameIndex, cursor, pc);
        result.append(line);
        ++frameIndex;
    }
    return result;
}
