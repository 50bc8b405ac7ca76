// Number tests, decimal parsing and number-to-text conversion over byte text. Parsing never fails: text that
// does not start (after whitespace and a sign) with a digit gives 0, and overflow wraps in the result's width.
#pragma once

#include <cstdint>

#include "Runtime/Strings/CoreString.h"

// Bytes 9..13 and 32.
inline bool IsWhitespaceByte(uint8_t byte)
{
    return byte == ' ' || (byte >= 9 && byte <= 13);
}
// Looks at the low 8 bits of the argument.
bool IsNotWhitespace(int byte);

// An optionally signed decimal number with at most one separator (',' or '.') and at least one digit.
bool IsNumber(const char* text);
bool IsNumber(const CoreString& text);
bool IsNumber(const CoreStringView& text);
// Exactly "0", or a digit 1..9 followed only by digits.
bool IsUnsignedInteger(const char* text);
bool IsUnsignedInteger(const CoreString& text);

// Leading whitespace and one sign are skipped, then digits are read until a non-digit. Unsigned parsers
// answer 0 for '-'. Values wrap modulo 2^32 or 2^64 (computed unsigned, so never undefined behaviour).
int32_t StringToInt(const CoreStringView& text);
uint32_t StringToUnsignedInt(const CoreStringView& text);
int64_t StringToInt64(const CoreStringView& text);
uint64_t StringToUnsignedInt64(const CoreStringView& text);

// Sign, digits, optional '.' and fraction digits, accumulated in double and converted to float once. No
// whitespace, exponent or special values. consumed (when not null) receives the number of bytes read.
float SimpleStringToFloat(const char* text, int32_t* consumed = nullptr);

// printf "%i", "%u", "%lli", "%llu" and "%f" into a new string under label String (at most 254 characters).
CoreString IntToString(int32_t value);
CoreString UnsignedIntToString(uint32_t value);
CoreString Int64ToString(int64_t value);
CoreString UnsignedInt64ToString(uint64_t value);
CoreString DoubleToString(double value);
// "NaN", "-Infinity" and "Infinity" for the special values; otherwise the caller's format with the value
// widened to double.
CoreString FloatToString(float value, const char* format);

// The texts FloatToString gives for the special values.
extern const char* const kFloatNaNText;
extern const char* const kFloatNegativeInfinityText;
extern const char* const kFloatPositiveInfinityText;
