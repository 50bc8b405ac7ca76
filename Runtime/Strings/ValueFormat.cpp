// Value formatting of integers (written least significant digit first into the output and reversed in place),
// floating values (through double-conversion into a 1024-byte stack buffer) and text arguments.
#include "Runtime/Strings/ValueFormat.h"

#include <double-conversion/double-conversion.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "Runtime/Strings/NumberConversion.h"

const char kHexDigitTable[34] = "0123456789ABCDEF\0" "0123456789abcdef";

namespace
{
constexpr int kLowerHexOffset = 17;
constexpr int kFloatingBufferSize = 1024;

enum ConverterKind
{
    kFixedConverter,
    kLowerExponentialConverter,
    kUpperExponentialConverter,
};

// Six converters (fixed, lower and upper exponential; for double and for float), each built once on first use.
// They are configured alike apart from the exponent character.
template <bool IsFloat, ConverterKind Kind>
const double_conversion::DoubleToStringConverter& Converter()
{
    static const double_conversion::DoubleToStringConverter converter(
        double_conversion::DoubleToStringConverter::EMIT_POSITIVE_EXPONENT_SIGN, "Infinity", "NaN",
        Kind == kUpperExponentialConverter ? 'E' : 'e', -9, 9, 0, 0);
    return converter;
}

char UpperLetter(const CoreStringView& spec)
{
    return spec.size() >= 1 ? spec[0] : '\0';
}

void ReverseFrom(CoreString& out, uint32_t start)
{
    char* data = out.make_owned();
    std::reverse(data + start, data + out.size());
}

template <class U>
void AppendDecimalDigitsT(CoreString& out, int minDigits, U magnitude)
{
    const uint32_t start = out.size();
    do
    {
        out.push_back(static_cast<char>('0' + static_cast<int>(magnitude % 10)));
        magnitude = static_cast<U>(magnitude / 10);
    } while (magnitude != 0);
    if (minDigits > 0 && out.size() - start < static_cast<uint32_t>(minDigits))
        ZeroFillTo(out, start + static_cast<uint32_t>(minDigits));
    ReverseFrom(out, start);
}

// Two digits per byte: exactly two for 8-bit types, whole bytes for wider ones.
template <class U>
void AppendHexDigits(CoreString& out, int minDigits, U magnitude, bool upper)
{
    const char* digits = kHexDigitTable + (upper ? 0 : kLowerHexOffset);
    const uint32_t start = out.size();
    if constexpr (sizeof(U) == 1)
    {
        out.push_back(digits[magnitude & 0x0F]);
        out.push_back(digits[(magnitude >> 4) & 0x0F]);
    }
    else
    {
        do
        {
            out.push_back(digits[magnitude & 0x0F]);
            magnitude = static_cast<U>(magnitude >> 4);
            out.push_back(digits[magnitude & 0x0F]);
            magnitude = static_cast<U>(magnitude >> 4);
        } while (magnitude != 0);
    }
    if (minDigits > 0 && out.size() - start < static_cast<uint32_t>(minDigits))
        ZeroFillTo(out, start + static_cast<uint32_t>(minDigits));
    ReverseFrom(out, start);
}

template <class U>
void AppendIntegerExponentialT(CoreString& out, int precision, int minExponentDigits, bool upper, U magnitude)
{
    // A negative precision is taken as 0.
    const uint32_t p = precision > 0 ? static_cast<uint32_t>(precision) : 0;
    const uint32_t start = out.size();
    AppendDecimalDigitsT<U>(out, 0, magnitude);
    const uint32_t n = out.size() - start;
    int exponent = static_cast<int>(n) - 1;
    if (n > p + 1)
    {
        char* data = out.make_owned();
        if (data[start + p + 1] >= '5')
        {
            int64_t i = static_cast<int64_t>(start) + p;
            for (; i >= static_cast<int64_t>(start); --i)
            {
                if (data[i] != '9')
                {
                    ++data[i];
                    break;
                }
                data[i] = '0';
            }
            if (i < static_cast<int64_t>(start))
            {
                data[start] = '1'; // the kept digits were all 9 and are now 0
                ++exponent;
            }
        }
        out.resize(start + p + 1);
    }
    if (p > 0)
        out.insert(start + 1, ".", 1);
    if (n <= p)
        out.append(p - n + 1, '0');
    out.push_back(upper ? 'E' : 'e');
    out.push_back('+');
    AppendDecimalDigitsT<unsigned int>(out, minExponentDigits, static_cast<unsigned int>(exponent));
}

// Ten to the power p exceeds every magnitude of 64 bits from p = 20 on.
template <class U>
bool ExceedsPowerOfTen(U magnitude, int p)
{
    if (p < 0)
        p = 0;
    if (p >= 20)
        return false;
    uint64_t limit = 1;
    for (int i = 0; i < p; ++i)
        limit *= 10;
    return static_cast<uint64_t>(magnitude) > limit;
}

template <class T>
void FormatInteger(CoreString& out, T value, const CoreStringView& spec, int generalDefault)
{
    typedef std::make_unsigned_t<T> U;
    U magnitude = static_cast<U>(value);
    if constexpr (std::is_signed_v<T>)
    {
        if (value < 0)
        {
            out.push_back('-');
            magnitude = static_cast<U>(U(0) - magnitude);
        }
    }
    const char letter = UpperLetter(spec);
    switch (letter)
    {
    case 'D':
    case 'd':
        AppendDecimalDigitsT<U>(out, ParsePrecision(spec, 0), magnitude);
        return;
    case 'E':
    case 'e':
        AppendIntegerExponentialT<U>(out, ParsePrecision(spec, 6), 3, letter == 'E', magnitude);
        return;
    case 'F':
    case 'f':
    {
        AppendDecimalDigitsT<U>(out, 0, magnitude);
        const int precision = ParsePrecision(spec, 0);
        if (precision > 0)
        {
            out.push_back('.');
            out.append(static_cast<size_t>(precision), '0');
        }
        return;
    }
    case 'X':
    case 'x':
        AppendHexDigits<U>(out, ParsePrecision(spec, 0), magnitude, letter == 'X');
        return;
    default:
    {
        const int precision = ParsePrecision(spec, generalDefault);
        if (ExceedsPowerOfTen(magnitude, precision))
            AppendIntegerExponentialT<U>(out, precision, 2, letter == 'G', magnitude);
        else
            AppendDecimalDigitsT<U>(out, 0, magnitude);
        return;
    }
    }
}

template <bool IsFloat>
void AppendFixedT(CoreString& out, int digitsAfterPoint, double value)
{
    char buffer[kFloatingBufferSize];
    double_conversion::StringBuilder builder(buffer, kFloatingBufferSize);
    // A negative count of digits is taken as 0.
    const int digits = digitsAfterPoint > 0 ? digitsAfterPoint : 0;
    if (!Converter<IsFloat, kFixedConverter>().ToFixed(value, digits, &builder))
        return;
    const int length = builder.position();
    if (length > 0)
        out.append(builder.Finalize(), static_cast<size_t>(length));
}

template <bool IsFloat>
void AppendExponentialT(CoreString& out, int precision, int minExponentDigits, bool upper, double value)
{
    char buffer[kFloatingBufferSize];
    double_conversion::StringBuilder builder(buffer, kFloatingBufferSize);
    const bool ok = upper ? Converter<IsFloat, kUpperExponentialConverter>().ToExponential(value, precision, &builder)
                          : Converter<IsFloat, kLowerExponentialConverter>().ToExponential(value, precision, &builder);
    if (!ok)
        return;
    const int length = builder.position();
    if (length <= 0)
        return;
    const uint32_t start = out.size();
    out.append(builder.Finalize(), static_cast<size_t>(length));
    // Widen a positive exponent to the minimum number of digits.
    const char* appended = out.data() + start;
    const char* plus = nullptr;
    for (int i = length - 1; i >= 0; --i)
    {
        if (appended[i] == '+')
        {
            plus = appended + i;
            break;
        }
    }
    if (plus == nullptr)
        return;
    const uint32_t plusPosition = static_cast<uint32_t>(plus - out.data());
    const uint32_t exponentDigits = out.size() - plusPosition - 1;
    if (minExponentDigits <= 0 || exponentDigits >= static_cast<uint32_t>(minExponentDigits))
        return;
    const uint32_t missing = static_cast<uint32_t>(minExponentDigits) - exponentDigits;
    const uint32_t before = out.size();
    out.replace(plusPosition + 1, 0, nullptr, missing); // opens a gap after the '+'
    if (out.size() == before + missing)
        std::memset(out.make_owned() + plusPosition + 1, '0', missing);
}

template <bool IsFloat>
void FormatFloating(CoreString& out, double value, const CoreStringView& spec, int generalDefault)
{
    const char letter = UpperLetter(spec);
    switch (letter)
    {
    case 'E':
    case 'e':
        AppendExponentialT<IsFloat>(out, ParsePrecision(spec, 6), 3, letter == 'E', value);
        return;
    case 'F':
    case 'f':
        AppendFixedT<IsFloat>(out, ParsePrecision(spec, 2), value);
        return;
    default:
    {
        const int precision = ParsePrecision(spec, generalDefault);
        const double limit = std::pow(10.0, precision);
        if (value > limit)
        {
            AppendExponentialT<IsFloat>(out, precision, 2, letter == 'G', value);
            return;
        }
        const uint32_t start = out.size();
        AppendFixedT<IsFloat>(out, precision - 1, value);
        // Trim trailing zeros of the fraction, then a point left last; digits before the point stay.
        const char* appended = out.data() + start;
        const uint32_t length = out.size() - start;
        if (std::memchr(appended, '.', length) == nullptr)
            return;
        uint32_t end = out.size();
        while (end > start && out.data()[end - 1] == '0')
            --end;
        if (end > start && out.data()[end - 1] == '.')
            --end;
        out.resize(end);
        return;
    }
    }
}
} // namespace

void InvokeFormatArg(CoreString& out, const FormatArgRecord& record, const CoreStringView& spec)
{
    const CoreStringView specCopy = spec;
    record.function(out, specCopy, &record);
}

int ParsePrecision(const CoreStringView& spec, int defaultPrecision)
{
    if (spec.size() < 2)
        return defaultPrecision;
    return StringToInt(CoreStringView(spec.data() + 1, spec.size() - 1));
}

int IntPow(int base, int exponent)
{
    uint32_t result = 1;
    uint32_t square = static_cast<uint32_t>(base);
    for (uint32_t e = static_cast<uint32_t>(exponent); e != 0; e >>= 1)
    {
        if (e & 1u)
            result *= square;
        square *= square;
    }
    return static_cast<int>(result);
}

void ZeroFillTo(CoreString& out, uint32_t length)
{
    const uint32_t start = out.size();
    out.resize(length);
    if (out.size() != length || length <= start)
        return;
    std::memset(out.make_owned() + start, '0', length - start);
}

void FormatValueTo(CoreString& out, int8_t value, const CoreStringView& spec) { FormatInteger(out, value, spec, 3); }
void FormatValueTo(CoreString& out, uint8_t value, const CoreStringView& spec) { FormatInteger(out, value, spec, 3); }
void FormatValueTo(CoreString& out, int16_t value, const CoreStringView& spec) { FormatInteger(out, value, spec, 5); }
void FormatValueTo(CoreString& out, uint16_t value, const CoreStringView& spec) { FormatInteger(out, value, spec, 5); }
void FormatValueTo(CoreString& out, int value, const CoreStringView& spec) { FormatInteger(out, value, spec, 10); }
void FormatValueTo(CoreString& out, unsigned int value, const CoreStringView& spec)
{
    FormatInteger(out, value, spec, 10);
}
void FormatValueTo(CoreString& out, long value, const CoreStringView& spec) { FormatInteger(out, value, spec, 19); }
void FormatValueTo(CoreString& out, unsigned long value, const CoreStringView& spec)
{
    FormatInteger(out, value, spec, 20);
}
void FormatValueTo(CoreString& out, long long value, const CoreStringView& spec)
{
    FormatInteger(out, value, spec, 19);
}
void FormatValueTo(CoreString& out, unsigned long long value, const CoreStringView& spec)
{
    FormatInteger(out, value, spec, 20);
}
void FormatValueTo(CoreString& out, float value, const CoreStringView& spec)
{
    FormatFloating<true>(out, static_cast<double>(value), spec, 7);
}
void FormatValueTo(CoreString& out, double value, const CoreStringView& spec)
{
    FormatFloating<false>(out, value, spec, 15);
}

void AppendDecimalDigits(CoreString& out, int minDigits, uint64_t magnitude)
{
    AppendDecimalDigitsT<uint64_t>(out, minDigits, magnitude);
}

void AppendIntegerExponential(CoreString& out, int precision, int minExponentDigits, bool upper, uint64_t magnitude)
{
    AppendIntegerExponentialT<uint64_t>(out, precision, minExponentDigits, upper, magnitude);
}

void AppendFixed(CoreString& out, int digitsAfterPoint, double value)
{
    AppendFixedT<false>(out, digitsAfterPoint, value);
}

void AppendFixed(CoreString& out, int digitsAfterPoint, float value)
{
    AppendFixedT<true>(out, digitsAfterPoint, static_cast<double>(value));
}

void AppendExponential(CoreString& out, int precision, int minExponentDigits, bool upper, double value)
{
    AppendExponentialT<false>(out, precision, minExponentDigits, upper, value);
}

void AppendExponential(CoreString& out, int precision, int minExponentDigits, bool upper, float value)
{
    AppendExponentialT<true>(out, precision, minExponentDigits, upper, static_cast<double>(value));
}

// ---- argument slots and format functions ------------------------------------------------------------------

namespace
{
template <class T>
T ReadSlotValue(const void* slot)
{
    T value;
    std::memcpy(&value, slot, sizeof(T));
    return value;
}

template <class T>
const T& ReadSlotAddress(const void* slot)
{
    return *reinterpret_cast<const T*>(*static_cast<const FormatArgSlot*>(slot));
}

template <class T>
FormatArgSlot ValueSlot(const T& value)
{
    static_assert(sizeof(T) <= 4, "only values of at most 4 bytes live in the slot");
    FormatArgSlot slot = 0;
    std::memcpy(&slot, &value, sizeof(T));
    return slot;
}

template <class T>
FormatArgSlot AddressSlot(const T& value)
{
    return reinterpret_cast<FormatArgSlot>(&value);
}
} // namespace

#define TOLVO_DEFINE_VALUE_ARG(Type)                                                      \
    void FormatArg_##Type(CoreString& out, const CoreStringView& spec, const void* slot) \
    {                                                                                     \
        FormatValueTo(out, ReadSlotValue<Type>(slot), spec);                              \
    }                                                                                     \
    FormatArgSlot FormatArgTraits<Type>::MakeSlot(const Type& value) { return ValueSlot(value); }
#define TOLVO_DEFINE_ADDRESS_ARG(Type)                                                    \
    void FormatArg_##Type(CoreString& out, const CoreStringView& spec, const void* slot) \
    {                                                                                     \
        FormatValueTo(out, ReadSlotAddress<Type>(slot), spec);                            \
    }                                                                                     \
    FormatArgSlot FormatArgTraits<Type>::MakeSlot(const Type& value) { return AddressSlot(value); }

TOLVO_DEFINE_VALUE_ARG(FormatSChar)
TOLVO_DEFINE_VALUE_ARG(FormatUChar)
TOLVO_DEFINE_VALUE_ARG(short)
TOLVO_DEFINE_VALUE_ARG(FormatUShort)
TOLVO_DEFINE_VALUE_ARG(int)
TOLVO_DEFINE_VALUE_ARG(FormatUInt)
TOLVO_DEFINE_VALUE_ARG(float)
TOLVO_DEFINE_ADDRESS_ARG(long)
TOLVO_DEFINE_ADDRESS_ARG(FormatULong)
TOLVO_DEFINE_ADDRESS_ARG(FormatLongLong)
TOLVO_DEFINE_ADDRESS_ARG(FormatULongLong)
TOLVO_DEFINE_ADDRESS_ARG(double)
#undef TOLVO_DEFINE_VALUE_ARG
#undef TOLVO_DEFINE_ADDRESS_ARG

// Text arguments append their text unchanged and ignore the format specifier.
void FormatArg_CoreString(CoreString& out, const CoreStringView&, const void* slot)
{
    const CoreString& text = ReadSlotAddress<CoreString>(slot);
    out.append(text.data(), text.size());
}
FormatArgSlot FormatArgTraits<CoreString>::MakeSlot(const CoreString& value)
{
    return AddressSlot(value);
}

void FormatArg_CoreStringView(CoreString& out, const CoreStringView&, const void* slot)
{
    const CoreStringView& text = ReadSlotAddress<CoreStringView>(slot);
    out.append(text.data(), text.size());
}
FormatArgSlot FormatArgTraits<CoreStringView>::MakeSlot(const CoreStringView& value)
{
    return AddressSlot(value);
}

void FormatArg_FormatCString(CoreString& out, const CoreStringView&, const void* slot)
{
    const char* text = ReadSlotValue<const char*>(slot);
    if (text != nullptr)
        out.append(text);
}
FormatArgSlot FormatArgTraits<FormatCString>::MakeSlot(const FormatCString& value)
{
    return reinterpret_cast<FormatArgSlot>(value);
}
