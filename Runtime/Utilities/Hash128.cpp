// Hash128 bytes, SpookyHash chaining and the hexadecimal text form.
#include "Runtime/Utilities/Hash128.h"

#include <cstring>

#include "Runtime/Strings/StringFormat.h"

const char* const kHash128TypeName = "Hash128";

namespace
{
uint8_t HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<uint8_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<uint8_t>(c - 'A' + 10);
    return 0;
}
} // namespace

void Hash128FromBytes(Hash128* out, const void* data, uint32_t size)
{
    const uint32_t count = size < 16 ? size : 16;
    std::memset(out->hashData.bytes, 0, sizeof(out->hashData.bytes));
    if (count != 0)
        std::memcpy(out->hashData.bytes, data, count);
}

void Hash128ToChars(const Hash128& hash, char* buffer)
{
    BytesToHexString(hash.hashData.bytes, 16, buffer);
    buffer[32] = '\0';
}

CoreString Hash128ToString(const Hash128& hash)
{
    return BytesToHexString16(hash.hashData.bytes);
}

Hash128 HexToHash128(const char* text, uint32_t length)
{
    Hash128 hash;
    if (length < 2)
        return hash;
    const uint32_t byteCount = length >= 33 ? 16 : length / 2;
    for (uint32_t i = 0; i < byteCount; ++i)
        hash.hashData.bytes[i] = static_cast<uint8_t>(16 * HexDigitValue(text[2 * i]) + HexDigitValue(text[2 * i + 1]));
    return hash;
}

Hash128 StringToHash128(const CoreString& text)
{
    return HexToHash128(text.data(), text.size());
}
