// Conversion between UTF-8, UTF-16 and UTF-32 (after Unicode, Inc.'s reference ConvertUTF), and UTF-8
// validation. Engine rules: UTF-8 to UTF-16 writes code points above U+FFFF as the single unit U+FFFD (no
// surrogate pairs); a high surrogate at the end of UTF-16 input is encoded by itself.
#pragma once

#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Strings/CoreString.h"

// Reported when a text longer than the converters' int counts is handed to a string-based conversion.
constexpr const char* kTextTooLongToConvertMessage = "Text of %llu bytes is too long to convert";

enum ConversionResult : int32_t
{
    kConversionOK = 0,
    kConversionSourceExhausted = 1, // the input ends inside a sequence
    kConversionTargetExhausted = 2, // the next character does not fit
    kConversionSourceIllegal = 3,
};

enum ConversionFlags : int32_t
{
    kConversionStrict = 0,
    kConversionLenient = 1,
};

// Cursor-based converters: both cursors advance and stop at the first unconverted unit. Every converter
// checks its target end (a target sized one unit per source byte, or four bytes per unit, never runs out).
ConversionResult Utf8ToUtf16Core(const uint8_t** source, const uint8_t* sourceEnd, uint16_t** target,
                                 uint16_t* targetEnd, ConversionFlags flags);
ConversionResult Utf8ToUtf32Core(const uint8_t** source, const uint8_t* sourceEnd, uint32_t** target,
                                 uint32_t* targetEnd);
ConversionResult Utf16ToUtf8Core(const uint16_t** source, const uint16_t* sourceEnd, uint8_t** target,
                                 uint8_t* targetEnd, ConversionFlags flags);
ConversionResult Utf32ToUtf8Core(const uint32_t** source, const uint32_t* sourceEnd, uint8_t** target,
                                 uint8_t* targetEnd);

// Looser than the converters: accepts surrogates and values up to 0x1FFFFF; refuses overlong forms, stray
// continuation bytes, leads 0xF8-0xFF and sequences cut by the end. Empty text is valid.
bool IsValidUTF8(const char* data, uint32_t length);

// Lenient conversion into out (room for length units). Illegal input: *outCount 0 and false; an incomplete
// sequence at the end is dropped.
bool UTF8ToUTF16(const char* text, int length, uint16_t* out, int* outCount);
bool UTF8ToUTF16(const char* text, int length, dynamic_array<uint16_t>& out);
bool UTF8ToUTF16(const CoreString& text, dynamic_array<uint16_t>& out);
// Lenient conversion into out, which must have room for 4 x count bytes. Always true.
bool UTF16ToUTF8(const uint16_t* units, int count, char* out, int* outLength);
bool UTF16ToUTF8(const uint16_t* units, int count, CoreString& out);
bool UTF16ToUTF8(const dynamic_array<uint16_t>& units, CoreString& out);

bool UTF8ToUTF32(const char* text, int length, uint32_t* out, int* outCount);
bool UTF8ToUTF32(const CoreString& text, dynamic_array<uint32_t>& out);
bool UTF32ToUTF8(const uint32_t* codePoints, int count, char* out, int* outLength);
bool UTF32ToUTF8(const dynamic_array<uint32_t>& codePoints, CoreString& out);
