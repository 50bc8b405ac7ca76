// UTF converters with the reference algorithm's tables and legality test.
#include "Runtime/Strings/UnicodeConversion.h"

#include <climits>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Strings/StringFormat.h"

namespace
{
constexpr uint32_t kReplacementCharacter = 0xFFFD;
constexpr uint32_t kMaxBMP = 0xFFFF;
constexpr uint32_t kMaxUTF16 = 0x10FFFF;
constexpr uint32_t kSurrogateHighStart = 0xD800;
constexpr uint32_t kSurrogateHighEnd = 0xDBFF;
constexpr uint32_t kSurrogateLowStart = 0xDC00;
constexpr uint32_t kSurrogateLowEnd = 0xDFFF;

// Trailing bytes of a lead byte: 0 for 00-BF, 1 for C0-DF, 2 for E0-EF, 3 for F0-F7, 4 for F8-FB, 5 for FC-FF.
inline uint32_t TrailingBytes(uint8_t lead)
{
    if (lead < 0xC0)
        return 0;
    if (lead < 0xE0)
        return 1;
    if (lead < 0xF0)
        return 2;
    if (lead < 0xF8)
        return 3;
    if (lead < 0xFC)
        return 4;
    return 5;
}

constexpr uint32_t kOffsetsFromUTF8[6] = {0x00000000u, 0x00003080u, 0x000E2080u,
                                          0x03C82080u, 0xFA082080u, 0x82082080u};
constexpr uint8_t kFirstByteMark[7] = {0x00, 0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};

bool IsLegalUTF8(const uint8_t* source, uint32_t length)
{
    uint8_t a;
    const uint8_t* p = source + length;
    switch (length)
    {
    default:
        return false; // 5- and 6-byte sequences
    case 4:
        if ((a = *--p) < 0x80 || a > 0xBF)
            return false;
        [[fallthrough]];
    case 3:
        if ((a = *--p) < 0x80 || a > 0xBF)
            return false;
        [[fallthrough]];
    case 2:
        if ((a = *--p) > 0xBF)
            return false;
        switch (*source)
        {
        case 0xE0: if (a < 0xA0) return false; break;
        case 0xED: if (a > 0x9F) return false; break;
        case 0xF0: if (a < 0x90) return false; break;
        case 0xF4: if (a > 0x8F) return false; break;
        default: if (a < 0x80) return false;
        }
        [[fallthrough]];
    case 1:
        if (*source >= 0x80 && *source < 0xC2)
            return false;
    }
    return *source <= 0xF4;
}

// Decodes one legal sequence of extra + 1 bytes.
inline uint32_t DecodeSequence(const uint8_t* p, uint32_t extra)
{
    uint32_t ch = 0;
    for (uint32_t i = 0; i <= extra; ++i)
    {
        ch += p[i];
        if (i != extra)
            ch <<= 6;
    }
    return ch - kOffsetsFromUTF8[extra];
}

// Whether the sequence of extra + 1 bytes at s can be converted: it must end before sourceEnd, be legal, and
// find room in the target. kConversionOK when it can.
inline ConversionResult CheckUTF8Sequence(const uint8_t* s, const uint8_t* sourceEnd, uint32_t extra,
                                          bool targetHasRoom)
{
    // Compared at full width: a remainder of 4 GiB or more must not read as a few bytes.
    if (extra >= static_cast<size_t>(sourceEnd - s))
        return kConversionSourceExhausted;
    if (!IsLegalUTF8(s, extra + 1))
        return kConversionSourceIllegal;
    if (!targetHasRoom)
        return kConversionTargetExhausted;
    return kConversionOK;
}

// Bytes of the UTF-8 form of ch (after replacement of values above 0x1FFFFF by the caller).
inline uint32_t EncodedLength(uint32_t ch)
{
    return ch < 0x80 ? 1 : ch < 0x800 ? 2 : ch < 0x10000 ? 3 : 4;
}

inline void WriteUTF8(uint8_t* target, uint32_t ch, uint32_t bytes)
{
    for (uint32_t i = bytes - 1; i > 0; --i)
    {
        target[i] = static_cast<uint8_t>((ch | 0x80) & 0xBF);
        ch >>= 6;
    }
    target[0] = static_cast<uint8_t>(ch | kFirstByteMark[bytes]);
}
} // namespace

ConversionResult Utf8ToUtf16Core(const uint8_t** source, const uint8_t* sourceEnd, uint16_t** target,
                                 uint16_t* targetEnd, ConversionFlags flags)
{
    const uint8_t* s = *source;
    uint16_t* t = *target;
    ConversionResult result = kConversionOK;
    while (s < sourceEnd)
    {
        const uint32_t extra = TrailingBytes(*s);
        result = CheckUTF8Sequence(s, sourceEnd, extra, t < targetEnd);
        if (result != kConversionOK)
            break;
        const uint32_t ch = DecodeSequence(s, extra);
        // Surrogate values and values above U+10FFFF never pass the legality test; the branches are kept so
        // the converter stands on its own.
        if ((ch >= kSurrogateHighStart && ch <= kSurrogateLowEnd) || ch > kMaxUTF16)
        {
            if (flags == kConversionStrict)
            {
                result = kConversionSourceIllegal;
                break;
            }
            *t++ = static_cast<uint16_t>(kReplacementCharacter);
        }
        else if (ch <= kMaxBMP)
        {
            *t++ = static_cast<uint16_t>(ch);
        }
        else
        {
            *t++ = static_cast<uint16_t>(kReplacementCharacter); // one unit, never a surrogate pair
        }
        s += extra + 1;
    }
    *source = s;
    *target = t;
    return result;
}

ConversionResult Utf8ToUtf32Core(const uint8_t** source, const uint8_t* sourceEnd, uint32_t** target,
                                 uint32_t* targetEnd)
{
    const uint8_t* s = *source;
    uint32_t* t = *target;
    ConversionResult result = kConversionOK;
    while (s < sourceEnd)
    {
        const uint32_t extra = TrailingBytes(*s);
        result = CheckUTF8Sequence(s, sourceEnd, extra, t < targetEnd);
        if (result != kConversionOK)
            break;
        *t++ = DecodeSequence(s, extra);
        s += extra + 1;
    }
    *source = s;
    *target = t;
    return result;
}

ConversionResult Utf16ToUtf8Core(const uint16_t** source, const uint16_t* sourceEnd, uint8_t** target,
                                 uint8_t* targetEnd, ConversionFlags flags)
{
    const uint16_t* s = *source;
    uint8_t* t = *target;
    ConversionResult result = kConversionOK;
    while (s < sourceEnd)
    {
        const uint16_t* start = s;
        uint32_t ch = *s++;
        if (ch >= kSurrogateHighStart && ch <= kSurrogateHighEnd)
        {
            // A high surrogate that ends the input is encoded by itself.
            if (s < sourceEnd)
            {
                const uint32_t low = *s;
                if (low >= kSurrogateLowStart && low <= kSurrogateLowEnd)
                {
                    ch = ((ch - kSurrogateHighStart) << 10) + (low - kSurrogateLowStart) + 0x10000;
                    ++s;
                }
                else if (flags == kConversionStrict)
                {
                    s = start;
                    result = kConversionSourceIllegal;
                    break;
                }
            }
        }
        else if (flags == kConversionStrict && ch >= kSurrogateLowStart && ch <= kSurrogateLowEnd)
        {
            s = start;
            result = kConversionSourceIllegal;
            break;
        }
        const uint32_t bytes = EncodedLength(ch);
        if (bytes > static_cast<size_t>(targetEnd - t))
        {
            s = start;
            result = kConversionTargetExhausted;
            break;
        }
        WriteUTF8(t, ch, bytes);
        t += bytes;
    }
    *source = s;
    *target = t;
    return result;
}

ConversionResult Utf32ToUtf8Core(const uint32_t** source, const uint32_t* sourceEnd, uint8_t** target,
                                 uint8_t* targetEnd)
{
    const uint32_t* s = *source;
    uint8_t* t = *target;
    ConversionResult result = kConversionOK;
    for (; s < sourceEnd; ++s)
    {
        uint32_t ch = *s;
        if (ch > 0x1FFFFF)
            ch = kReplacementCharacter;
        const uint32_t bytes = EncodedLength(ch);
        if (bytes > static_cast<size_t>(targetEnd - t))
        {
            result = kConversionTargetExhausted;
            break;
        }
        WriteUTF8(t, ch, bytes);
        t += bytes;
    }
    *source = s;
    *target = t;
    return result;
}

bool IsValidUTF8(const char* data, uint32_t length)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(data);
    uint32_t i = 0;
    while (i < length)
    {
        const uint8_t lead = p[i];
        if (lead < 0x80)
        {
            ++i;
            continue;
        }
        uint32_t count;
        uint32_t value;
        uint32_t minimum;
        if ((lead & 0xE0) == 0xC0)
            count = 2, value = lead & 0x1F, minimum = 0x80;
        else if ((lead & 0xF0) == 0xE0)
            count = 3, value = lead & 0x0F, minimum = 0x800;
        else if ((lead & 0xF8) == 0xF0)
            count = 4, value = lead & 0x07, minimum = 0x10000;
        else
            return false;
        if (count > length - i)
            return false;
        for (uint32_t k = 1; k < count; ++k)
        {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (p[i + k] & 0x3F);
        }
        if (value < minimum)
            return false;
        i += count;
    }
    return true;
}

namespace
{
// Converts length bytes of UTF-8 with convert (a UTF-8 core converter) into out, which has room for length
// units; an illegal sequence gives false and a count of 0.
template <class Unit, class Converter>
bool ConvertFromUTF8(const char* text, int length, Unit* out, int* outCount, Converter convert)
{
    const uint8_t* source = reinterpret_cast<const uint8_t*>(text);
    Unit* target = out;
    const size_t count = length > 0 ? static_cast<size_t>(length) : 0;
    if (convert(&source, source + count, &target, out + count) == kConversionSourceIllegal)
    {
        *outCount = 0;
        return false;
    }
    *outCount = static_cast<int>(target - out);
    return true;
}

// Converts count units into UTF-8 with convert (a core converter to UTF-8) into out, which has room for four
// bytes a unit.
template <class Unit, class Converter>
bool ConvertToUTF8(const Unit* units, int count, char* out, int* outLength, Converter convert)
{
    const size_t n = count > 0 ? static_cast<size_t>(count) : 0;
    const Unit* source = units;
    uint8_t* target = reinterpret_cast<uint8_t*>(out);
    convert(&source, units + n, &target, target + 4 * n);
    *outLength = static_cast<int>(target - reinterpret_cast<uint8_t*>(out));
    return true;
}

// Converts count units into out, sized first for four bytes a unit and then cut to what was written. False
// when the string refuses that size (reported by the string).
template <class Unit>
bool ConvertToUTF8String(const Unit* units, uint64_t count, CoreString& out,
                         bool (*convert)(const Unit*, int, char*, int*))
{
    const uint64_t room = 4ull * count;
    out.resize(static_cast<size_t>(room));
    if (out.size() != room)
        return false;
    int written = 0;
    convert(units, static_cast<int>(count), out.make_owned(), &written);
    out.resize(static_cast<size_t>(written));
    return true;
}
// The converters count in int: a string of more than INT_MAX bytes is refused (reported), never cut short.
bool FitsConversionCount(uint64_t count)
{
    if (count <= static_cast<uint64_t>(INT_MAX))
        return true;
    const CoreString message = Format(kTextTooLongToConvertMessage, static_cast<unsigned long long>(count));
    ErrorString(message.c_str());
    return false;
}
} // namespace

bool UTF8ToUTF16(const char* text, int length, uint16_t* out, int* outCount)
{
    return ConvertFromUTF8(text, length, out, outCount,
                           [](const uint8_t** source, const uint8_t* sourceEnd, uint16_t** target, uint16_t* targetEnd) {
                               return Utf8ToUtf16Core(source, sourceEnd, target, targetEnd, kConversionLenient);
                           });
}

bool UTF8ToUTF16(const char* text, int length, dynamic_array<uint16_t>& out)
{
    const uint32_t count = length > 0 ? static_cast<uint32_t>(length) : 0;
    out.resize_initialized(count, true);
    int written = 0;
    const bool ok = UTF8ToUTF16(text, static_cast<int>(count), out.data(), &written);
    out.resize_initialized(static_cast<uint32_t>(written));
    return ok;
}

bool UTF8ToUTF16(const CoreString& text, dynamic_array<uint16_t>& out)
{
    if (!FitsConversionCount(text.size()))
        return false;
    return UTF8ToUTF16(text.data(), static_cast<int>(text.size()), out);
}

bool UTF16ToUTF8(const uint16_t* units, int count, char* out, int* outLength)
{
    return ConvertToUTF8(units, count, out, outLength,
                         [](const uint16_t** source, const uint16_t* sourceEnd, uint8_t** target, uint8_t* targetEnd) {
                             return Utf16ToUtf8Core(source, sourceEnd, target, targetEnd, kConversionLenient);
                         });
}

bool UTF16ToUTF8(const uint16_t* units, int count, CoreString& out)
{
    return ConvertToUTF8String<uint16_t>(units, static_cast<uint64_t>(count > 0 ? count : 0), out, &UTF16ToUTF8);
}

bool UTF16ToUTF8(const dynamic_array<uint16_t>& units, CoreString& out)
{
    return UTF16ToUTF8(units.data(), static_cast<int>(units.size()), out);
}

bool UTF8ToUTF32(const char* text, int length, uint32_t* out, int* outCount)
{
    return ConvertFromUTF8(text, length, out, outCount, &Utf8ToUtf32Core);
}

bool UTF8ToUTF32(const CoreString& text, dynamic_array<uint32_t>& out)
{
    if (!FitsConversionCount(text.size()))
        return false;
    out.resize_initialized(text.size(), true);
    int written = 0;
    const bool ok = UTF8ToUTF32(text.data(), static_cast<int>(text.size()), out.data(), &written);
    out.resize_initialized(static_cast<uint32_t>(written));
    return ok;
}

bool UTF32ToUTF8(const uint32_t* codePoints, int count, char* out, int* outLength)
{
    return ConvertToUTF8(codePoints, count, out, outLength, &Utf32ToUtf8Core);
}

bool UTF32ToUTF8(const dynamic_array<uint32_t>& codePoints, CoreString& out)
{
    return ConvertToUTF8String<uint32_t>(codePoints.data(), codePoints.size(), out, &UTF32ToUTF8);
}
