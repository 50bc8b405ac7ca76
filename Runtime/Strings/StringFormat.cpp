// printf-style and placeholder formatting, concatenation, byte counts and hexadecimal text.
#include "Runtime/Strings/StringFormat.h"

#include <cstdio>
#include <cstring>

#include "Runtime/Logging/LogAssert.h"

const char* const kFormatBytesUnknown = "Unknown";

namespace
{
const char kHexDigits[] = "0123456789abcdef";
// FormatPlaceholders expands on the stack below this many bytes.
constexpr uint32_t kPlaceholderStackLimit = 2000;
} // namespace

// ---------------------------------------------------------------------------------------------------------
// printf-style

int32_t VsnPrintf(char* buffer, int32_t size, const char* format, va_list arguments)
{
    // A buffer without room for the NUL takes nothing.
    if (buffer == nullptr || size < 1)
        return 0;
    const int result = std::vsnprintf(buffer, static_cast<size_t>(size), format, arguments);
    buffer[size - 1] = '\0';
    if (result < 0)
        return result;
    return result > size ? size : result;
}

int32_t SnPrintf(char* buffer, int32_t size, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int32_t result = VsnPrintf(buffer, size, format, arguments);
    va_end(arguments);
    return result;
}

int32_t GetFormattedLength(const char* format, va_list arguments)
{
    const int result = std::vsnprintf(nullptr, 0, format, arguments);
    return result < 0 ? -1 : result;
}

CoreString VFormat(const char* format, va_list arguments)
{
    char buffer[kFormatBufferSize];
    std::vsnprintf(buffer, sizeof(buffer), format, arguments);
    buffer[kFormatBufferSize - 1] = '\0';
    return CoreString(buffer, kMemString);
}

CoreString Format(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    CoreString result = VFormat(format, arguments);
    va_end(arguments);
    return result;
}

CoreString FormatString(const char* format, ...)
{
    char buffer[kFormatStringMaxLength + 1];
    va_list arguments;
    va_start(arguments, format);
    int32_t length = VsnPrintf(buffer, sizeof(buffer), format, arguments);
    va_end(arguments);
    if (length <= 0)
        return CoreString(kMemString);
    if (length > kFormatStringMaxLength)
        length = kFormatStringMaxLength;
    return CoreString(buffer, static_cast<size_t>(length), kMemTempAlloc);
}

// ---------------------------------------------------------------------------------------------------------
// Placeholders

void ExpandPlaceholders(const char* format, PlaceholderArguments& arguments, char* output)
{
    // Counted in 64 bits: repeated long arguments may expand beyond what a 32-bit length holds, in which
    // case requiredLength saturates and nothing is written.
    uint64_t written = 0;
    auto emit = [&](const char* text, size_t length) {
        if (output != nullptr)
            std::memcpy(output + written, text, length);
        written += length;
    };
    const char* p = format;
    while (*p != '\0')
    {
        const char c = *p;
        if (c == '{')
        {
            const char next = p[1];
            if (next == '{')
            {
                emit("{", 1);
                p += 2;
                continue;
            }
            if (next >= '0' && next <= '9')
            {
                const int32_t index = next - '0';
                if (index < arguments.count)
                {
                    emit(arguments.text[index], arguments.length[index]);
                    p += 2;
                    while (*p != '\0' && *p != '}')
                        ++p;
                    if (*p == '}')
                        ++p;
                    continue;
                }
                // Not an argument: written through, with a closing brace even when the format has none.
                emit("{", 1);
                ++p;
                const char* start = p;
                while (*p != '\0' && *p != '}')
                    ++p;
                emit(start, static_cast<size_t>(p - start));
                emit("}", 1);
                if (*p == '}')
                    ++p;
                continue;
            }
            // Any other group is dropped up to and including its '}'.
            ++p;
            while (*p != '\0' && *p != '}')
                ++p;
            if (*p == '}')
                ++p;
            continue;
        }
        if (c == '}' && p[1] == '}')
        {
            emit("}", 1);
            p += 2;
            continue;
        }
        emit(p, 1);
        ++p;
    }
    if (output != nullptr)
        output[written] = '\0';
    const uint64_t required = written + 1;
    arguments.requiredLength = required > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(required);
}

CoreString FormatPlaceholders(const char* format, ...)
{
    PlaceholderArguments arguments;
    std::memset(&arguments, 0, sizeof(arguments));
    va_list list;
    va_start(list, format);
    while (arguments.count < PlaceholderArguments::kMaxArguments)
    {
        const char* argument = va_arg(list, const char*);
        if (argument == nullptr)
            break;
        const size_t length = std::strlen(argument);
        if (length > CoreString::kMaxSize)
        {
            va_end(list);
            CoreStringReportError(kCoreStringTooLongMessage);
            return CoreString(kMemString);
        }
        arguments.text[arguments.count] = argument;
        arguments.length[arguments.count] = static_cast<uint32_t>(length);
        ++arguments.count;
    }
    va_end(list);

    if (format == nullptr)
        return CoreString(kMemString);
    ExpandPlaceholders(format, arguments, nullptr);
    if (arguments.count == 0)
        return CoreString(format, kMemString);
    if (arguments.requiredLength == UINT32_MAX)
    {
        CoreStringReportError(kCoreStringTooLongMessage);
        return CoreString(kMemString);
    }

    char stackScratch[kPlaceholderStackLimit];
    char* scratch = stackScratch;
    if (arguments.requiredLength >= kPlaceholderStackLimit)
    {
        scratch = static_cast<char*>(MallocWithLabel(arguments.requiredLength, 1, kMemTempAlloc,
                                                     kAllocateOptionNone, __FILE__, __LINE__));
        if (scratch == nullptr)
            return CoreString(kMemString);
    }
    ExpandPlaceholders(format, arguments, scratch);
    CoreString result(scratch, kMemString);
    if (scratch != stackScratch)
        FreeWithLabel(scratch, kMemTempAlloc);
    return result;
}

// ---------------------------------------------------------------------------------------------------------
// Concatenation

namespace
{
CoreString Concat(const char* a, size_t aLength, const char* b, size_t bLength)
{
    CoreString result(kMemString);
    // Refused whole rather than cut.
    if (uint64_t(aLength) + bLength > CoreString::kMaxSize)
    {
        CoreStringReportError(kCoreStringTooLongMessage);
        return result;
    }
    result.reserve(aLength + bLength);
    result.assign(a, aLength);
    result.append(b, bLength);
    return result;
}
size_t SafeLength(const char* text)
{
    return text != nullptr ? std::strlen(text) : 0;
}
} // namespace

CoreString ConcatCStrings(const char* a, const char* b)
{
    return Concat(a, SafeLength(a), b, SafeLength(b));
}

CoreString ConcatCStringAndString(const char* a, const CoreString& b)
{
    return Concat(a, SafeLength(a), b.data(), b.size());
}

CoreString ConcatStringAndCString(const CoreString& a, const char* b)
{
    return Concat(a.data(), a.size(), b, SafeLength(b));
}

CoreString JoinWithSeparator(const CoreString& a, const CoreString& separator, const CoreString& b)
{
    CoreString result(a);
    if (uint64_t(a.size()) + separator.size() + b.size() > CoreString::kMaxSize)
    {
        CoreStringReportError(kCoreStringTooLongMessage);
        return result;
    }
    if (!a.empty() && !b.empty())
        result.append(separator);
    result.append(b);
    return result;
}

// ---------------------------------------------------------------------------------------------------------
// Byte counts

CoreString FormatBytes(int64_t byteCount)
{
    if (byteCount < 0)
        return CoreString(kFormatBytesUnknown, kMemString);
    if (byteCount <= 511)
        return FormatString("%lld B", static_cast<long long>(byteCount));
    if (byteCount <= 524287)
        return FormatString("%01.1f KB", static_cast<double>(byteCount) / 1024.0);
    const int64_t kilobytes = byteCount >> 10;
    if (kilobytes <= 524287)
        return FormatString("%01.1f MB", static_cast<double>(kilobytes) / 1024.0);
    const int64_t megabytes = byteCount >> 20;
    return FormatString("%01.2f GB", static_cast<double>(megabytes) / 1024.0);
}

// ---------------------------------------------------------------------------------------------------------
// Hexadecimal text

void BytesToHexString(const uint8_t* data, uint32_t count, char* output)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        output[2 * i] = kHexDigits[data[i] >> 4];
        output[2 * i + 1] = kHexDigits[data[i] & 15];
    }
}

CoreString BytesToHexString(const uint8_t* data, uint32_t count)
{
    CoreString result(kMemString);
    // Two digits per byte: 2 GiB of input or more would reach the string's 4 GiB limit.
    const uint64_t length = uint64_t(count) * 2;
    if (length > CoreString::kMaxSize)
    {
        CoreStringReportError(kCoreStringTooLongMessage);
        return result;
    }
    result.resize(length);
    if (result.size() != length)
        return CoreString(kMemString);
    BytesToHexString(data, count, result.data());
    return result;
}

CoreString BytesToHexString16(const uint8_t data[16])
{
    char text[33];
    BytesToHexString(data, 16, text);
    return CoreString(text, 32, kMemString);
}

CoreString BytesToHexString20(const uint8_t data[20])
{
    char text[41];
    BytesToHexString(data, 20, text);
    return CoreString(text, 40, kMemString);
}

namespace
{
inline int HexDigitValue(char c)
{
    const signed char s = static_cast<signed char>(c);
    if (s <= '9')
        return s - '0';
    if (s <= 'Z')
        return s - 55;
    return s - 87;
}
} // namespace

void HexStringToBytes(const char* hex, uint32_t count, uint8_t* output)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        const int high = HexDigitValue(hex[2 * i]);
        const int low = HexDigitValue(hex[2 * i + 1]);
        output[i] = static_cast<uint8_t>(((static_cast<unsigned>(high) << 4) | static_cast<unsigned>(low)) & 0xFFu);
    }
}
