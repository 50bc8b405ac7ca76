// Text building: printf-style formatting into a buffer or a new CoreString, '{0}'..'{9}' placeholders,
// concatenation and joining, human-readable byte counts, and bytes <-> hexadecimal text.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "Runtime/Strings/CoreString.h"

#define TOLVO_PRINTF_FORMAT(formatIndex, firstArgument) __attribute__((format(printf, formatIndex, firstArgument)))

// Size of VFormat's stack buffer; the formatted text is cut at one character less.
constexpr int32_t kFormatBufferSize = 10240;
// FormatString's stack buffer holds this many characters plus a NUL.
constexpr int32_t kFormatStringMaxLength = 10240;

// vsnprintf into buffer, then always a NUL at buffer[size - 1]; returns the vsnprintf result capped at size
// (a negative result unchanged). size must be at least 1.
int32_t VsnPrintf(char* buffer, int32_t size, const char* format, va_list arguments);
int32_t SnPrintf(char* buffer, int32_t size, const char* format, ...) TOLVO_PRINTF_FORMAT(3, 4);
// The length the formatted text would have; -1 when formatting fails.
int32_t GetFormattedLength(const char* format, va_list arguments);

// A new string (label String) of at most 10239 characters, up to the first NUL the format produced.
CoreString VFormat(const char* format, va_list arguments);
CoreString Format(const char* format, ...) TOLVO_PRINTF_FORMAT(1, 2);
// A new string of the formatted characters (NULs included), cut at 10240: label TempAlloc, or an empty
// string under label String when nothing was produced.
CoreString FormatString(const char* format, ...) TOLVO_PRINTF_FORMAT(1, 2);

// Argument record of FormatPlaceholders.
struct PlaceholderArguments
{
    static constexpr int32_t kMaxArguments = 10;
    const char* text[kMaxArguments];
    uint32_t length[kMaxArguments];
    int32_t count;
    uint32_t requiredLength; // bytes of the expansion plus its NUL
};

// Replaces '{0}'..'{9}' in format by the C-string arguments that follow it; the list ends at the first
// null pointer or after ten arguments. '{{' and '}}' write single braces. Without arguments the format is
// returned unchanged.
CoreString FormatPlaceholders(const char* format, ...);
// The expansion pass: measures with a null output, else writes the expansion and its NUL. Both store
// requiredLength.
void ExpandPlaceholders(const char* format, PlaceholderArguments& arguments, char* output);

// Concatenation; each result is a new string under label String, allocated once.
CoreString ConcatCStrings(const char* a, const char* b);
CoreString ConcatCStringAndString(const char* a, const CoreString& b);
CoreString ConcatStringAndCString(const CoreString& a, const char* b);
// a, then separator only when a and b are both non-empty, then b; the result carries a's label.
CoreString JoinWithSeparator(const CoreString& a, const CoreString& separator, const CoreString& b);

// Human-readable size: "511 B", "1.5 KB", "512.0 MB", "0.50 GB"; "Unknown" for a negative count.
extern const char* const kFormatBytesUnknown;
CoreString FormatBytes(int64_t byteCount);

// Writes 2 * count lower-case hex digits, high nibble first; no terminator.
void BytesToHexString(const uint8_t* data, uint32_t count, char* output);
CoreString BytesToHexString(const uint8_t* data, uint32_t count);
CoreString BytesToHexString16(const uint8_t data[16]);
CoreString BytesToHexString20(const uint8_t data[20]);
// Reads 2 * count characters (either case) into count bytes. The input is not validated: other characters
// give whatever the digit formula yields.
void HexStringToBytes(const char* hex, uint32_t count, uint8_t* output);
