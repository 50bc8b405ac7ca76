// Value formatting: turns one typed argument of the brace-placeholder formatter into text under a one-letter
// specification with an optional precision (D, E, F, X in either case; anything else is the general form).
#pragma once

#include <cstdint>

#include "Runtime/Strings/CoreString.h"

// One argument slot. Values of at most 4 bytes are stored in the slot itself; 64-bit integers, double,
// CoreString and CoreStringView as the address of the value; C strings as their character pointer. Slots
// are pointer-sized on this host, so that an address fits.
typedef uintptr_t FormatArgSlot;

// Reads the value from the slot as its type prescribes and appends its text to out.
typedef void (*FormatArgFunc)(CoreString& out, const CoreStringView& spec, const void* slot);

// An argument record: the format function is called with the record's own address as the slot address.
struct FormatArgRecord
{
    FormatArgSlot slot;
    FormatArgFunc function;
};
void InvokeFormatArg(CoreString& out, const FormatArgRecord& record, const CoreStringView& spec);

// "0123456789ABCDEF\0" then "0123456789abcdef\0": lower-case digits start at offset 17.
extern const char kHexDigitTable[34];

// The precision after the letter: the default when the format specifier is shorter than 2 characters, else
// StringToInt of the rest (0 when no digit follows).
int ParsePrecision(const CoreStringView& spec, int defaultPrecision);
// Integer power by repeated squaring (wraps as int arithmetic would, computed unsigned).
int IntPow(int base, int exponent);
// Resizes out to length characters and writes '0' into every new position.
void ZeroFillTo(CoreString& out, uint32_t length);

// Typed formatters. long is 64-bit on this host and formats like the other 64-bit integers.
void FormatValueTo(CoreString& out, int8_t value, const CoreStringView& spec);
void FormatValueTo(CoreString& out, uint8_t value, const CoreStringView& spec);
void FormatValueTo(CoreString& out, int16_t value, const CoreStringView& spec);
void FormatValueTo(CoreString& out, uint16_t value, const CoreStringView& spec);
void FormatValueTo(CoreString& out, int value, const CoreStringView& spec);
void FormatValueTo(CoreString& out, unsigned int value, const CoreStringView& spec);
void FormatValueTo(CoreString& out, long value, const CoreStringView& spec);
void FormatValueTo(CoreString& out, unsigned long value, const CoreStringView& spec);
void FormatValueTo(CoreString& out, long long value, const CoreStringView& spec);
void FormatValueTo(CoreString& out, unsigned long long value, const CoreStringView& spec);
void FormatValueTo(CoreString& out, float value, const CoreStringView& spec);
void FormatValueTo(CoreString& out, double value, const CoreStringView& spec);

// Digit writers shared by the formatters.
void AppendDecimalDigits(CoreString& out, int minDigits, uint64_t magnitude);
void AppendIntegerExponential(CoreString& out, int precision, int minExponentDigits, bool upper, uint64_t magnitude);
void AppendFixed(CoreString& out, int digitsAfterPoint, double value);
void AppendFixed(CoreString& out, int digitsAfterPoint, float value);
void AppendExponential(CoreString& out, int precision, int minExponentDigits, bool upper, double value);
void AppendExponential(CoreString& out, int precision, int minExponentDigits, bool upper, float value);

// The format function of each argument type, and the slot that carries a value of it.
template <class T>
struct FormatArgTraits;

#define TOLVO_FORMAT_ARG_BY_VALUE(Type)                                                   \
    void FormatArg_##Type(CoreString& out, const CoreStringView& spec, const void* slot); \
    template <>                                                                           \
    struct FormatArgTraits<Type>                                                          \
    {                                                                                     \
        static constexpr FormatArgFunc kFunction = &FormatArg_##Type;                     \
        static FormatArgSlot MakeSlot(const Type& value);                                 \
    };

typedef signed char FormatSChar;
typedef unsigned char FormatUChar;
typedef unsigned short FormatUShort;
typedef unsigned int FormatUInt;
typedef unsigned long FormatULong;
typedef long long FormatLongLong;
typedef unsigned long long FormatULongLong;
typedef const char* FormatCString;
TOLVO_FORMAT_ARG_BY_VALUE(FormatSChar)
TOLVO_FORMAT_ARG_BY_VALUE(FormatUChar)
TOLVO_FORMAT_ARG_BY_VALUE(short)
TOLVO_FORMAT_ARG_BY_VALUE(FormatUShort)
TOLVO_FORMAT_ARG_BY_VALUE(int)
TOLVO_FORMAT_ARG_BY_VALUE(FormatUInt)
TOLVO_FORMAT_ARG_BY_VALUE(long)
TOLVO_FORMAT_ARG_BY_VALUE(FormatULong)
TOLVO_FORMAT_ARG_BY_VALUE(FormatLongLong)
TOLVO_FORMAT_ARG_BY_VALUE(FormatULongLong)
TOLVO_FORMAT_ARG_BY_VALUE(float)
TOLVO_FORMAT_ARG_BY_VALUE(double)
TOLVO_FORMAT_ARG_BY_VALUE(CoreString)
TOLVO_FORMAT_ARG_BY_VALUE(CoreStringView)
TOLVO_FORMAT_ARG_BY_VALUE(FormatCString)
#undef TOLVO_FORMAT_ARG_BY_VALUE

// char arrays (string literals) format as C strings.
template <size_t N>
struct FormatArgTraits<char[N]> : FormatArgTraits<FormatCString>
{
    static FormatArgSlot MakeSlot(const char (&value)[N]) { return FormatArgTraits<FormatCString>::MakeSlot(value); }
};
template <>
struct FormatArgTraits<char*> : FormatArgTraits<FormatCString>
{
};
