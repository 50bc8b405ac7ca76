// Trimming, escaping, replacing and splitting of byte text. Each transformation makes one pass over its input
// and reserves its result size once.
#include "Runtime/Strings/TextUtilities.h"

#include <cctype>
#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Strings/StringFormat.h"

namespace
{
inline bool IsWhitespace(char c)
{
    return (c >= 9 && c <= 13) || c == ' ';
}

// Puts result into text: the buffers are exchanged when both carry the same label, else the bytes are
// copied into text's own storage.
void ExchangeInto(CoreString& text, CoreString& result)
{
    if (text.get_memory_label() == result.get_memory_label())
        text.swap(result);
    else
        text.assign(result.data(), result.size());
}

// Scratch bytes: on the stack below 2000 bytes, else TempAlloc heap memory; released with the object.
class ScratchBytes
{
public:
    explicit ScratchBytes(uint32_t size)
        : m_Heap(size < sizeof(m_Stack) ? nullptr
                                         : static_cast<uint8_t*>(MallocWithLabel(size, 1, kMemTempAlloc))),
          m_Data(m_Heap != nullptr ? m_Heap : m_Stack)
    {
    }
    ~ScratchBytes()
    {
        if (m_Heap != nullptr)
            FreeWithLabel(m_Heap, kMemTempAlloc);
    }
    ScratchBytes(const ScratchBytes&) = delete;
    ScratchBytes& operator=(const ScratchBytes&) = delete;
    uint8_t* Data() { return m_Data; }
    bool Valid(uint32_t size) const { return size < sizeof(m_Stack) || m_Heap != nullptr; }

private:
    uint8_t m_Stack[2000];
    uint8_t* m_Heap;
    uint8_t* m_Data;
};

template <class IsSeparator>
void SplitWith(const CoreString& text, CoreStringSequence& out, int32_t maxParts, IsSeparator isSeparator)
{
    const char* data = text.data();
    const uint32_t size = text.size();
    const MemoryLabel label = text.get_memory_label();
    if (maxParts == 1)
    {
        if (size != 0)
            out.emplace_back(data, size, label);
        return;
    }
    int32_t remaining = maxParts; // counts down towards 1 when limited
    uint32_t position = 0;
    for (uint32_t i = 0; i < size; ++i)
    {
        if (!isSeparator(data[i]))
            continue;
        if (i > position)
        {
            out.emplace_back(data + position, i - position, label);
            if (remaining > 0)
                --remaining;
        }
        position = i + 1;
        if (remaining == 1 || position >= size)
            break;
    }
    if (position < size)
        out.emplace_back(data + position, size - position, label);
}

} // namespace

CoreString Trim(const CoreString& text, const CoreString& characters)
{
    const char* data = text.data();
    const uint32_t size = text.size();
    auto isTrimmed = [&characters](char c) {
        return !characters.empty() && std::memchr(characters.data(), c, std::strlen(characters.c_str())) != nullptr;
    };
    uint32_t first = 0;
    while (first < size && isTrimmed(data[first]))
        ++first;
    if (first == size)
        return CoreString(kMemString);
    uint32_t last = size - 1;
    while (isTrimmed(data[last]))
        --last;
    return CoreString(data + first, last - first + 1, text.get_memory_label());
}

CoreString RemoveWhitespace(const CoreString& text)
{
    const char* data = text.data();
    const uint32_t size = text.size();
    uint32_t i = 0;
    while (i < size && !IsWhitespace(data[i]))
        ++i;
    if (i == size)
        return text;
    CoreString result(kMemString);
    result.reserve(size);
    result.append(data, i);
    for (; i < size; ++i)
        if (!IsWhitespace(data[i]))
            result.push_back(data[i]);
    return result;
}

void EscapeString(CoreString& text)
{
    const char* data = text.data();
    const uint32_t size = text.size();
    auto needsEscape = [](char c) { return c == '\r' || c == '\n' || c == '\\'; };
    uint32_t i = 0;
    while (i < size && !needsEscape(data[i]))
        ++i;
    if (i == size)
        return;
    CoreString result(kMemString);
    result.reserve(size + size / 16);
    uint32_t runStart = 0;
    for (; i < size; ++i)
    {
        const char c = data[i];
        if (!needsEscape(c))
            continue;
        result.append(data + runStart, i - runStart);
        result.push_back('\\');
        result.push_back(c == '\r' ? 'r' : c == '\n' ? 'n' : '\\');
        runStart = i + 1;
    }
    result.append(data + runStart, size - runStart);
    ExchangeInto(text, result);
}

void UnescapeString(CoreString& text)
{
    const char* data = text.data();
    const uint32_t size = text.size();
    const void* firstBackslash = std::memchr(data, '\\', size);
    if (firstBackslash == nullptr)
        return;
    CoreString result(kMemString);
    result.reserve(size);
    uint32_t runStart = 0;
    for (uint32_t i = static_cast<uint32_t>(static_cast<const char*>(firstBackslash) - data); i < size; ++i)
    {
        if (data[i] != '\\' || i + 1 == size)
            continue;
        result.append(data + runStart, i - runStart);
        const char next = data[i + 1];
        if (next == '\\' || next == 'n' || next == 'r')
        {
            result.push_back(next == 'n' ? '\n' : next == 'r' ? '\r' : '\\');
            runStart = i + 2;
            ++i; // the escaped byte is consumed
        }
        else
        {
            runStart = i + 1; // the backslash is dropped, the byte stays
        }
    }
    result.append(data + runStart, size - runStart);
    if (result.size() != size)
        ExchangeInto(text, result);
}

void ReplaceString(CoreString& target, const CoreString& search, const CoreString& replacement,
                   uint32_t startPosition, MemoryLabel scratchLabel)
{
    const uint32_t searchLength = search.size();
    if (searchLength == 0)
        return;
    const uint32_t size = target.size();
    if (startPosition > size)
        startPosition = size;

    if (replacement.size() == searchLength)
    {
        // Same length: in the target's own buffer.
        char* data = target.make_owned();
        if (searchLength == 1)
        {
            const char from = search[0];
            const char to = replacement[0];
            for (uint32_t i = startPosition; i < size; ++i)
                if (data[i] == from)
                    data[i] = to;
            return;
        }
        for (uint32_t i = startPosition; i + searchLength <= size;)
        {
            if (data[i] == search[0] && std::memcmp(data + i, search.data(), searchLength) == 0)
            {
                std::memcpy(data + i, replacement.data(), searchLength);
                i += searchLength;
            }
            else
            {
                ++i;
            }
        }
        return;
    }

    const char* data = target.data();
    CoreString result(scratchLabel);
    result.reserve(size);
    result.append(data, startPosition);
    uint32_t runStart = startPosition;
    for (uint32_t i = startPosition; i + searchLength <= size;)
    {
        if (data[i] == search[0] && std::memcmp(data + i, search.data(), searchLength) == 0)
        {
            result.append(data + runStart, i - runStart);
            result.append(replacement.data(), replacement.size());
            i += searchLength;
            runStart = i;
        }
        else
        {
            ++i;
        }
    }
    result.append(data + runStart, size - runStart);
    target.assign(result.data(), result.size());
}

void Split(const CoreString& text, char separator, CoreStringSequence& out, int32_t maxParts)
{
    SplitWith(text, out, maxParts, [separator](char c) { return c == separator; });
}

void SplitByCharacters(const CoreString& text, const char* separators, CoreStringSequence& out, int32_t maxParts)
{
    const size_t count = separators != nullptr ? std::strlen(separators) : 0;
    SplitWith(text, out, maxParts,
              [separators, count](char c) { return count != 0 && std::memchr(separators, c, count) != nullptr; });
}

void SplitQuotedTokens(const CoreString& line, CoreStringSequence& out)
{
    const char* data = line.data();
    const uint32_t size = line.size();
    const CoreString quote("\"", kMemString);
    const CoreString nothing(kMemString);
    uint32_t i = 0;
    while (true)
    {
        while (i < size && IsWhitespace(data[i]))
            ++i;
        if (i >= size)
            return;
        const uint32_t start = i;
        bool quoted = false;
        while (i < size && (quoted || !IsWhitespace(data[i])))
        {
            if (data[i] == '"')
                quoted = !quoted;
            ++i;
        }
        CoreString token(data + start, i - start, kMemString);
        ReplaceString(token, quote, nothing, 0, kMemString);
        out.push_back(std::move(token));
    }
}

bool HasURLScheme(const CoreString& text)
{
    const char* data = text.data();
    const uint32_t size = text.size();
    uint32_t i = 0;
    while (i < size && std::isalpha(static_cast<unsigned char>(data[i])))
        ++i;
    if (i == 0 || i + 2 >= size || data[i] != ':')
        return false;
    return data[i + 1] == '/' && data[i + 2] == '/';
}

bool IsUTF16ASCII(const uint16_t* units, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        if (units[i] >= 128)
            return false;
    return true;
}

bool UTF16ToASCII(char* out, const uint16_t* units, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        if (units[i] >= 128)
            return false;
        out[i] = static_cast<char>(units[i]);
    }
    return true;
}

void UTF16ToASCIIUnchecked(char* out, const uint16_t* units, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        out[i] = static_cast<char>(units[i] & 0xFF);
}

void ScrambleBytes(const uint8_t* key, uint32_t keyLength, const uint8_t* in, uint32_t count, uint8_t* out)
{
    for (uint32_t i = 0; i < count; ++i)
        out[i] = static_cast<uint8_t>(static_cast<uint8_t>(i + key[i % keyLength]) ^ in[i]);
}

void ScrambleToHex(const CoreString& key, const CoreString& text, CoreString& out)
{
    const uint32_t size = text.size();
    if (key.empty())
    {
        out.resize(0);
        return;
    }
    ScratchBytes scratch(size);
    if (!scratch.Valid(size))
        return;
    ScrambleBytes(reinterpret_cast<const uint8_t*>(key.data()), key.size(),
                  reinterpret_cast<const uint8_t*>(text.data()), size, scratch.Data());
    out.resize(2ull * size);
    if (out.size() != 2ull * size)
        return;
    BytesToHexString(scratch.Data(), size, out.make_owned());
}

void UnscrambleFromHex(const CoreString& key, const CoreString& hexText, CoreString& out)
{
    const uint32_t count = hexText.size() / 2;
    if (key.empty())
    {
        out.resize(0);
        return;
    }
    ScratchBytes scratch(count);
    if (!scratch.Valid(count))
        return;
    // Digits: up to '9' c - '0', up to 'Z' c - 55, otherwise c - 87.
    HexStringToBytes(hexText.data(), count, scratch.Data());
    out.resize(count);
    if (out.size() != count)
        return;
    ScrambleBytes(reinterpret_cast<const uint8_t*>(key.data()), key.size(), scratch.Data(), count,
                  reinterpret_cast<uint8_t*>(out.make_owned()));
}
