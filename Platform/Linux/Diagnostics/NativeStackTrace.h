// Native stack traces of the calling thread: the symbolised trace for the log's "Full" stack-trace mode, raw
// capture of return addresses with a hash (symbolised later, when and if they are shown), and the naming of
// frames that lie in code the scripting runtime compiled.
#pragma once

#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Strings/CoreString.h"

enum
{
    kMaxNativeStackFrames = 128
};

// The text that follows a managed frame's index in a symbolised trace.
extern const char* const kMonoJitCodeMarker; // "  (Mono JIT Code) "

// What the scripting runtime knows of an address in code it compiled.
struct MonoJitFrameInfo
{
    uint32_t line = 0;
    CoreString sourceFile;
    CoreString methodName;
    CoreString fullMethodName; // with its signature
    CoreString imageName;
};
// A managed frame of a stored trace: the same fields, kept by value.
typedef MonoJitFrameInfo ManagedStackFrame;

// The scripting runtime's answer for one address; the platform's loader of the runtime installs it. Without one
// (no runtime), every frame keeps its native text.
typedef bool (*MonoJitFrameLookup)(const void* address, MonoJitFrameInfo& info);
void SetMonoJitFrameLookup(MonoJitFrameLookup lookup);
// False without an installed lookup or when the runtime knows no method at the address.
bool GetMonoJitFrameInfo(const void* address, MonoJitFrameInfo& info);

// The symbolised trace of the calling thread (label String), up to kMaxNativeStackFrames frames, one line per
// frame: "#NN 0xADDRESS in symbol+0xOFFSET (module)", "???" for what has no symbol. The frame of
// GetNativeStackTrace itself is never listed; the first skipFrames of the others are left out, the rest keep
// their index.
CoreString GetNativeStackTrace(int skipFrames);

// Appends one line per frame to out, the first skip frames left out (the others keep their index). A frame
// whose text has no symbol ("???") and that the scripting runtime knows reads
// "<index>  (Mono JIT Code) [<file>:<line>] <full method name>", the bracketed part only with a source file.
void SymbolizeStackFrames(void* const* frames, int count, int skip, CoreString& out);
// All frames of the array symbolised (label TempAlloc).
CoreString SymbolizeStackFrameArray(const dynamic_array<void*>& frames);
// The symbolised frames copied into destination: at most size - 1 characters and a terminating zero.
void SymbolizeStackFramesToBuffer(char* destination, int size, void* const* frames, int count);

// Return addresses of the calling thread, the innermost (inside this function) first: the first skip captured
// frames are dropped and at most maxFrames - 1 kept, followed by a null entry (out has room for maxFrames).
// Answers the frames' hash (0 when none were kept). Nothing is allocated for fewer than 250 frames.
uint32_t CaptureStackFrames(void** out, int maxFrames, int skip);
// The same capture appended to frames (growing it to exactly what is needed), the hash stored in hash.
void CaptureStackFramesToArray(dynamic_array<void*>& frames, uint32_t& hash, int maxFrames, int skip);
// The hash of CaptureStackFrames over count frames.
uint32_t HashStackFrames(void* const* frames, int count);

// Up to maxFrames symbolised frames of the calling thread written as "%s\n" lines into buffer (always
// terminated); stops when the buffer is full, the last line cut. No managed lookup is made.
void GetRawStackTraceLines(char* buffer, int size, int maxFrames);

// One record per frame the scripting runtime knows, in frame order (label DynamicArray).
dynamic_array<ManagedStackFrame> GetManagedStackFrames(const dynamic_array<void*>& frames);
