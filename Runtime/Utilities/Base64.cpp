// Base64 encoding with line breaks, and a lenient decoder that skips anything outside the alphabet.
#include "Runtime/Utilities/Base64.h"

namespace
{
constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// 0-63 for alphabet characters, -1 for '=', -2 for everything else (skipped).
struct DecodeTable
{
    int8_t value[256];
    constexpr DecodeTable() : value()
    {
        for (int i = 0; i < 256; ++i)
            value[i] = -2;
        for (int i = 0; i < 64; ++i)
            value[static_cast<uint8_t>(kBase64Alphabet[i])] = static_cast<int8_t>(i);
        value[static_cast<uint8_t>('=')] = -1;
    }
};
constexpr DecodeTable kDecodeTable;
} // namespace

void EncodeBase64(const uint8_t* data, uint32_t size, CoreString& out, int lineLength, const CoreString& separator)
{
    // Empty the string and drop its heap storage; the label stays.
    out = CoreString(out.get_memory_label());
    const uint64_t characters = 4ull * ((static_cast<uint64_t>(size) + 2) / 3);
    uint64_t reserve = characters;
    if (lineLength > 0)
        reserve += separator.size() * ((characters + static_cast<uint64_t>(lineLength) - 1) / lineLength);
    out.reserve(static_cast<size_t>(reserve));

    // Fewer than 4 characters to a line cannot hold a group: treated as no breaks.
    const uint32_t groupsPerLine = lineLength >= 4 ? static_cast<uint32_t>(lineLength) / 4 : 0xFFFFFFFFu;
    uint32_t groupsOnLine = 0;
    for (uint32_t i = 0; i < size; i += 3)
    {
        if (groupsOnLine == groupsPerLine)
        {
            out.append(separator);
            groupsOnLine = 0;
        }
        const uint32_t remaining = size - i;
        const uint32_t b0 = data[i];
        const uint32_t b1 = remaining > 1 ? data[i + 1] : 0;
        const uint32_t b2 = remaining > 2 ? data[i + 2] : 0;
        char group[4];
        group[0] = kBase64Alphabet[b0 >> 2];
        group[1] = kBase64Alphabet[((b0 & 0x03) << 4) | (b1 >> 4)];
        group[2] = remaining > 1 ? kBase64Alphabet[((b1 & 0x0F) << 2) | (b2 >> 6)] : '=';
        group[3] = remaining > 2 ? kBase64Alphabet[b2 & 0x3F] : '=';
        out.append(group, 4);
        ++groupsOnLine;
    }
    if (!out.empty() && !separator.empty())
        out.append(separator);
}

uint32_t DecodeBase64(const char* text, int length, uint8_t* out, uint32_t capacity)
{
    if (length <= 0 || capacity == 0)
        return 0;
    uint32_t written = 0;
    uint32_t values[4];
    int count = 0;
    for (int i = 0; i < length; ++i)
    {
        const int8_t v = kDecodeTable.value[static_cast<uint8_t>(text[i])];
        if (v == -2)
            continue;
        if (v >= 0)
        {
            values[count++] = static_cast<uint32_t>(v);
            if (count < 4)
                continue;
            // A complete group.
            const uint32_t bits = (values[0] << 18) | (values[1] << 12) | (values[2] << 6) | values[3];
            const uint32_t room = capacity - written;
            const uint32_t take = room < 3 ? room : 3;
            for (uint32_t k = 0; k < take; ++k)
                out[written + k] = static_cast<uint8_t>(bits >> (16 - 8 * k));
            written += take;
            count = 0;
            if (take < 3 || written == capacity)
                return written;
            continue;
        }
        // '=' ends the group: two values give one byte, three give two; one or none are dropped.
        if (count >= 2)
            break;
        count = 0;
    }
    if (count >= 2)
    {
        const uint32_t bits = (values[0] << 18) | (values[1] << 12) | (count == 3 ? values[2] << 6 : 0);
        const uint32_t room = capacity - written;
        const uint32_t want = count == 3 ? 2 : 1;
        const uint32_t take = room < want ? room : want;
        for (uint32_t k = 0; k < take; ++k)
            out[written + k] = static_cast<uint8_t>(bits >> (16 - 8 * k));
        written += take;
    }
    return written;
}

uint32_t DecodeBase64(const CoreString& text, uint8_t* out, uint32_t capacity)
{
    const uint32_t size = text.size();
    return DecodeBase64(text.data(), size > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(size), out, capacity);
}
