// Native stack traces through libunwind: unw_backtrace captures the return addresses, libunwind's local
// address space names them (ELF symbol tables, static functions too), dladdr names their module.
#include "Platform/Linux/Diagnostics/NativeStackTrace.h"

#define UNW_LOCAL_ONLY
#include <cxxabi.h>
#include <dlfcn.h>
#include <libunwind.h>

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Runtime/Strings/NumberConversion.h"

const char* const kMonoJitCodeMarker = "  (Mono JIT Code) ";

namespace
{
std::atomic<MonoJitFrameLookup> s_MonoJitFrameLookup{nullptr};

// Frame arrays this small live on the stack (below 2000 bytes): capturing a short trace allocates nothing.
const int kStackFrameBufferEntries = 249;

// The symbol of a return address: the call instruction is the byte before it, which is what belongs to the
// caller even when the call is the last instruction of its function.
void FormatFrame(char* line, size_t lineSize, int frameIndex, void* frame)
{
    const uintptr_t pc = reinterpret_cast<uintptr_t>(frame);
    char mangled[512];
    unw_word_t offset = 0;
    const char* symbol = "???";
    char* demangled = nullptr;
    unw_accessors_t* accessors = unw_get_accessors(unw_local_addr_space);
    if (pc != 0 && accessors != nullptr && accessors->get_proc_name != nullptr &&
        accessors->get_proc_name(unw_local_addr_space, pc - 1, mangled, sizeof(mangled), &offset, nullptr) == 0)
    {
        ++offset;
        int status = 0;
        // __cxa_demangle allocates with the C library's malloc; it is freed right below.
        demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
        symbol = (status == 0 && demangled != nullptr) ? demangled : mangled;
    }

    const char* module = "???";
    Dl_info info;
    if (pc != 0 && dladdr(reinterpret_cast<void*>(pc - 1), &info) != 0 && info.dli_fname != nullptr &&
        info.dli_fname[0] != '\0')
    {
        module = info.dli_fname;
        if (const char* slash = std::strrchr(module, '/'))
            module = slash + 1;
    }

    std::snprintf(line, lineSize, "#%02d 0x%016" PRIxPTR " in %s+0x%" PRIxPTR " (%s)", frameIndex, pc, symbol,
                  static_cast<uintptr_t>(offset), module);
    std::free(demangled);
}

void AppendManagedFrame(int frameIndex, const MonoJitFrameInfo& info, CoreString& out)
{
    out.append(IntToString(frameIndex));
    out.append(kMonoJitCodeMarker);
    if (!info.sourceFile.empty())
    {
        const char* file = info.sourceFile.c_str();
        if (const char* slash = std::strrchr(file, '/'))
            file = slash + 1;
        out.append("[");
        out.append(file);
        out.append(":");
        out.append(UnsignedIntToString(info.line));
        out.append("] ");
    }
    out.append(info.fullMethodName);
}

// The capture shared by the two public entry points, inlined so that frame 0 is the entry point's own.
__attribute__((always_inline)) inline uint32_t CaptureInto(void** out, int maxFrames, int skip)
{
    if (out == nullptr || maxFrames <= 0)
        return 0;
    if (skip < 0)
        skip = 0;
    const int64_t wanted = int64_t(maxFrames) + skip;
    if (wanted > INT32_MAX)
        return 0;
    if (skip == 0)
    {
        // Nothing to drop: the frames go straight into out, which has room for them and the null entry.
        const int count = std::max(unw_backtrace(out, maxFrames - 1), 0);
        out[count] = nullptr;
        return HashStackFrames(out, count);
    }
    void* onStack[kStackFrameBufferEntries];
    void** temporary = onStack;
    if (wanted > kStackFrameBufferEntries)
    {
        temporary = static_cast<void**>(TOLVO_MALLOC(kMemTempAlloc, size_t(wanted) * sizeof(void*)));
        if (temporary == nullptr)
        {
            out[0] = nullptr;
            return 0;
        }
    }
    const int captured = unw_backtrace(temporary, int(wanted - 1));
    const int count = captured > skip ? captured - skip : 0;
    if (count > 0)
        std::memcpy(out, temporary + skip, size_t(count) * sizeof(void*));
    out[count] = nullptr;
    if (temporary != onStack)
        TOLVO_FREE(kMemTempAlloc, temporary);
    return HashStackFrames(out, count);
}
} // namespace

void SetMonoJitFrameLookup(MonoJitFrameLookup lookup)
{
    s_MonoJitFrameLookup.store(lookup, std::memory_order_release);
}

bool GetMonoJitFrameInfo(const void* address, MonoJitFrameInfo& info)
{
    const MonoJitFrameLookup lookup = s_MonoJitFrameLookup.load(std::memory_order_acquire);
    return lookup != nullptr && lookup(address, info);
}

void SymbolizeStackFrames(void* const* frames, int count, int skip, CoreString& out)
{
    if (frames == nullptr)
        return;
    for (int i = 0; i < count; ++i)
    {
        if (skip > 0)
        {
            --skip;
            continue;
        }
        char line[1024];
        FormatFrame(line, sizeof(line), i, frames[i]);
        MonoJitFrameInfo info;
        if (std::strstr(line, "???") != nullptr && GetMonoJitFrameInfo(frames[i], info))
            AppendManagedFrame(i, info, out);
        else
            out.append(line);
        out.append("\n");
    }
}

CoreString SymbolizeStackFrameArray(const dynamic_array<void*>& frames)
{
    CoreString text(kMemTempAlloc);
    SymbolizeStackFrames(frames.data(), int(frames.size()), 0, text);
    return text;
}

void SymbolizeStackFramesToBuffer(char* destination, int size, void* const* frames, int count)
{
    if (destination == nullptr || size <= 0)
        return;
    CoreString text(kMemTempAlloc);
    SymbolizeStackFrames(frames, count, 0, text);
    const size_t length = std::min(size_t(text.size()), size_t(size - 1));
    std::memcpy(destination, text.data(), length);
    destination[length] = '\0';
}

uint32_t HashStackFrames(void* const* frames, int count)
{
    uint32_t hash = 0;
    for (int i = 0; i < count; ++i)
        hash ^= (hash << 7) ^ (hash >> 21) ^ uint32_t(reinterpret_cast<uintptr_t>(frames[i]));
    return hash;
}

__attribute__((noinline)) uint32_t CaptureStackFrames(void** out, int maxFrames, int skip)
{
    return CaptureInto(out, maxFrames, skip);
}

__attribute__((noinline)) void CaptureStackFramesToArray(dynamic_array<void*>& frames, uint32_t& hash, int maxFrames,
                                                         int skip)
{
    hash = 0;
    if (maxFrames <= 0)
        return;
    void* onStack[kStackFrameBufferEntries];
    void** captured = onStack;
    if (maxFrames > kStackFrameBufferEntries)
    {
        captured = static_cast<void**>(TOLVO_MALLOC(kMemTempAlloc, size_t(maxFrames) * sizeof(void*)));
        if (captured == nullptr)
            return;
    }
    hash = CaptureInto(captured, maxFrames, skip);
    uint32_t count = 0;
    while (captured[count] != nullptr)
        ++count;
    frames.reserve(frames.size() + count);
    for (uint32_t i = 0; i < count; ++i)
        frames.push_back(captured[i]);
    if (captured != onStack)
        TOLVO_FREE(kMemTempAlloc, captured);
}

// noinline: the frame left out as "GetNativeStackTrace itself" must exist.
__attribute__((noinline)) CoreString GetNativeStackTrace(int skipFrames)
{
    CoreString result(kMemString);
    void* frames[kMaxNativeStackFrames + 1];
    const int captured = unw_backtrace(frames, kMaxNativeStackFrames + 1);
    if (captured > 1)
        SymbolizeStackFrames(frames + 1, captured - 1, skipFrames, result);
    return result;
}

__attribute__((noinline)) void GetRawStackTraceLines(char* buffer, int size, int maxFrames)
{
    if (buffer == nullptr || size <= 0)
        return;
    buffer[0] = '\0';
    void* frames[kMaxNativeStackFrames];
    const int captured = unw_backtrace(frames, kMaxNativeStackFrames);
    const int count = std::min(captured, maxFrames);
    char* position = buffer;
    int remaining = size;
    for (int i = 0; i < count && remaining > 0; ++i)
    {
        char line[1024];
        FormatFrame(line, sizeof(line), i, frames[i]);
        const int written = std::snprintf(position, size_t(remaining), "%s\n", line);
        if (written < 0)
            break;
        // A cut line ends the text: the position never passes the terminating zero.
        if (written >= remaining)
            break;
        position += written;
        remaining -= written;
    }
}

dynamic_array<ManagedStackFrame> GetManagedStackFrames(const dynamic_array<void*>& frames)
{
    dynamic_array<ManagedStackFrame> managed(kMemDynamicArray);
    for (void* frame : frames)
    {
        MonoJitFrameInfo info;
        if (GetMonoJitFrameInfo(frame, info))
            managed.push_back(info);
    }
    return managed;
}
