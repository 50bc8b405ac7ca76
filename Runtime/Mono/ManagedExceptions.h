// Managed exceptions from native code: creating them (internal calls report bad arguments and missing engine
// objects to scripts this way), raising them inside an internal call, and reading an exception's texts for
// the engine log. Messages are formatted into a 5120-byte buffer; a longer text is cut on a character
// boundary.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string_view>

#include "Runtime/Mono/ManagedHandles.h"
#include "Runtime/Strings/CoreString.h"

class Object;

inline constexpr int32_t kManagedExceptionMessageBufferSize = 5120;

// "Couldn't extract exception string from exception of type "
extern const char* const kCouldNotExtractExceptionStringMessage;
// "(null)": the message of RequireNotNull's exception
extern const char* const kRequireNotNullMessage;

// The texts of one exception, in the order of the matching LogEntry fields.
struct ManagedExceptionText
{
    CoreString message;
    CoreString handlerStackTrace; // post-processed, for log listeners
    CoreString consoleStackTrace; // as extracted
    int32_t errorNumber = 0;
    CoreString file;
    int32_t line = -1;
};

// Creators: a new exception, not thrown. A class the runtime cannot find gives System.Exception with the
// same message (the runtime would otherwise abort).
ManagedException CreateManagedExceptionV(const char* nameSpace, const char* className, const char* format,
                                         va_list arguments);
ManagedException CreateArgumentNullException(const char* parameterName);
ManagedException CreateArgumentException(const char* format, ...) __attribute__((format(printf, 1, 2)));
ManagedException CreateInvalidOperationException(const char* format, ...) __attribute__((format(printf, 1, 2)));
ManagedException CreateNullReferenceException(const char* format, ...) __attribute__((format(printf, 1, 2)));
ManagedException CreateIndexOutOfRangeException(const char* format, ...) __attribute__((format(printf, 1, 2)));
ManagedException CreateArgumentOutOfRangeException(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "TolvoEngine.TolvoException" of the first loaded assembly.
ManagedException CreateTolvoExceptionV(const char* format, va_list arguments);
ManagedException CreateTolvoException(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The empty-message NullReferenceException of a wrapper whose native object is gone.
ManagedException CreateNullReferenceForObject(ManagedObject* wrapper);

// Raisers: only inside an internal call, on the thread running its managed caller; they do not return.
[[noreturn]] void RaiseManagedException(ManagedException exception);
[[noreturn]] void RaiseManagedExceptionV(const char* nameSpace, const char* className, const char* format,
                                         va_list arguments);
[[noreturn]] void RaiseSystemExceptionV(const char* className, const char* format, va_list arguments);
[[noreturn]] void RaiseArgumentException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseInvalidOperationException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseNullReferenceException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseIndexOutOfRangeException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseArgumentNullException(const char* parameterName);
[[noreturn]] void RaiseTolvoException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseNullReferenceForObject(ManagedObject* wrapper);
// The pointer unchanged; null raises NullReferenceException "(null)".
void* RequireNotNullPointer(const void* pointer);
template <class T>
T* RequireNotNull(T* pointer)
{
    return static_cast<T*>(RequireNotNullPointer(pointer));
}

// Formats into buffer (capacity bytes, always terminated); a cut never splits a UTF-8 sequence.
void FormatManagedExceptionMessage(char* buffer, size_t capacity, const char* format, va_list arguments);

// Fills the record through the managed StackTraceUtility; a throwing extraction is reported once and leaves
// the record as the caller initialised it.
void ExtractManagedExceptionText(ManagedException exception, ManagedExceptionText& text);
// One log entry built from the record (mode 0x420100: script error and exception, delivered as it stands);
// prefix (may be null) goes before the message.
void ReportManagedExceptionText(const ManagedExceptionText& text, int32_t contextInstanceID, const char* prefix,
                                bool runListeners = true);
// The file and line of the first "(at path:line)" frame; nothing changes when there is none. Backslashes in
// the path become '/'; a line that overflows clamps.
void ExtractFileAndLineFromStackTrace(std::string_view stackTrace, int32_t& line, CoreString& file);
// The managed post-processing of a stack trace; out unchanged when the method is not available.
void PostprocessManagedStackTrace(const char* text, CoreString& out);
