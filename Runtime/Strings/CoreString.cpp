// CoreString storage management (inline/owned/borrowed), its operations and the free functions on it.
#include "Runtime/Strings/CoreString.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Logging/LogAssert.h"

const char* const kCoreStringTooLongMessage = "String operation refused: the text would reach 4 GiB or more";
const char* const kCoreStringReplacePositionMessage = "String replace refused: the position lies beyond the text";
const char* const kCoreStringSerializedTooLongMessage =
    "Serialized string refused: its character count exceeds the stored data or the memory available";
const char* const kCoreStringSerializedReadMessage = "Serialized string could not be read: its characters are short";

namespace
{
// Replace copies self-overlapping text to the stack below this many bytes.
constexpr size_t kStackScratchLimit = 2000;
} // namespace

void CoreStringReportError(const char* message)
{
    ReportLogMessage(message, kLogModeError, __FILE__, __LINE__);
}

// ---------------------------------------------------------------------------------------------------------
// CoreStringView

CoreStringView::CoreStringView(const char* text)
{
    if (text == nullptr)
        return;
    const size_t length = std::strlen(text);
    if (length > CoreString::kMaxSize)
    {
        CoreStringReportError(kCoreStringTooLongMessage);
        return;
    }
    m_data = text;
    m_length = static_cast<uint32_t>(length);
}

CoreStringView CoreStringView::substr(size_t pos, size_t count) const
{
    const uint32_t start = static_cast<uint32_t>(std::min<size_t>(pos, m_length));
    const uint32_t available = m_length - start;
    return CoreStringView(m_data + start, static_cast<uint32_t>(std::min<size_t>(count, available)));
}

bool CoreStringView::operator==(const CoreStringView& other) const
{
    return m_length == other.m_length && (m_length == 0 || std::memcmp(m_data, other.m_data, m_length) == 0);
}

// ---------------------------------------------------------------------------------------------------------
// Construction

CoreString::CoreString(MemoryLabel label) : m_label(label)
{
    m_inline.chars[0] = '\0';
}

CoreString::CoreString(const char* text, size_t length, MemoryLabel label) : CoreString(label)
{
    assign(text, length);
}

CoreString::CoreString(const CoreStringView& text, MemoryLabel label) : CoreString(label)
{
    assign(text.data(), text.size());
}

CoreString::CoreString(const CoreString& other) : CoreString(other, other.m_label) {}

CoreString::CoreString(const CoreString& other, MemoryLabel label) : CoreString(label)
{
    if (other.is_borrowed())
    {
        m_heap = other.m_heap;
        m_inline.capacity = 0;
        m_size = other.m_size;
        return;
    }
    assign(other.data(), other.m_size);
}

CoreString::CoreString(CoreString&& other) noexcept
    : m_heap(other.m_heap), m_inline(other.m_inline), m_size(other.m_size), m_label(other.m_label)
{
    other.m_heap = nullptr;
    other.m_inline.chars[0] = '\0';
    other.m_size = 0;
}

CoreString::~CoreString()
{
    FreeOwned();
}

CoreString CoreString::Borrow(const char* text, size_t length, MemoryLabel label)
{
    CoreString result(label);
    result.assign_borrowed(text, length);
    return result;
}

void CoreString::assign_borrowed(const char* text, size_t length)
{
    if (RefuseTooLong(length))
        return;
    if (text == nullptr || length == 0)
    {
        // Nothing to borrow: an empty inline string serves every reader.
        FreeOwned();
        m_heap = nullptr;
        m_inline.chars[0] = '\0';
        m_size = 0;
        return;
    }
    FreeOwned();
    m_heap = const_cast<char*>(text);
    m_inline.capacity = 0;
    m_size = static_cast<uint32_t>(length);
}

// ---------------------------------------------------------------------------------------------------------
// Storage

uint32_t CoreString::capacity() const
{
    if (m_heap == nullptr)
        return kInlineCapacity;
    return m_inline.capacity != 0 ? m_inline.capacity : m_size;
}

void CoreString::FreeOwned()
{
    if (is_owned())
        FreeWithLabel(m_heap, m_label);
}

bool CoreString::RefuseTooLong(uint64_t size) const
{
    if (size <= kMaxSize)
        return false;
    CoreStringReportError(kCoreStringTooLongMessage);
    return true;
}

bool CoreString::PointsIntoCharacters(const char* text) const
{
    // Compared as integers: the text usually belongs to another object.
    const uintptr_t begin = reinterpret_cast<uintptr_t>(data());
    const uintptr_t address = reinterpret_cast<uintptr_t>(text);
    return address >= begin && address < begin + m_size;
}

bool CoreString::SetCapacity(uint32_t n, uint32_t allocateOptions)
{
    // The text is copied with an explicit NUL: borrowed text need not be terminated.
    if (n <= kInlineCapacity)
    {
        if (m_heap == nullptr)
            return true;
        char* old = m_heap;
        const bool owned = is_owned();
        std::memcpy(m_inline.chars, old, m_size);
        m_inline.chars[m_size] = '\0';
        m_heap = nullptr;
        if (owned)
            FreeWithLabel(old, m_label);
        return true;
    }

    if (is_owned())
    {
        char* block = static_cast<char*>(ReallocWithLabel(m_heap, size_t(n) + 1, kAlignment, m_label,
                                                          allocateOptions, __FILE__, __LINE__));
        if (block == nullptr)
            return false;
        m_heap = block;
        m_inline.capacity = n;
        return true;
    }

    char* block = static_cast<char*>(
        MallocWithLabel(size_t(n) + 1, kAlignment, m_label, allocateOptions, __FILE__, __LINE__));
    if (block == nullptr)
        return false;
    std::memcpy(block, MutableData(), m_size);
    block[m_size] = '\0';
    m_heap = block;
    m_inline.capacity = n;
    return true;
}

bool CoreString::GrowGeometric(uint64_t needed)
{
    const uint64_t current = capacity();
    if (needed <= current)
        return true;
    const uint64_t grown = std::min<uint64_t>(std::max<uint64_t>(current * 2, needed), kMaxSize);
    return SetCapacity(static_cast<uint32_t>(grown));
}

bool CoreString::GrowExact(uint64_t needed)
{
    if (needed <= capacity())
        return true;
    return SetCapacity(static_cast<uint32_t>(needed));
}

void CoreString::reserve(size_t n)
{
    if (RefuseTooLong(n))
        return;
    // Never below the size: the text is kept whole.
    SetCapacity(static_cast<uint32_t>(std::max<size_t>(n, m_size)));
}

char* CoreString::make_owned()
{
    if (is_borrowed() && !SetCapacity(m_size))
    {
        // The lender's text must never be handed out for writing: without storage of its own the string
        // is left empty.
        m_heap = nullptr;
        m_inline.chars[0] = '\0';
        m_size = 0;
    }
    return MutableData();
}

void CoreString::resize(size_t n)
{
    if (RefuseTooLong(n))
        return;
    if (is_borrowed() && !SetCapacity(m_size))
        return;
    if (!GrowExact(n))
        return;
    m_size = static_cast<uint32_t>(n);
    MutableData()[n] = '\0';
}

void CoreString::resize(size_t n, char fill)
{
    const uint32_t oldSize = m_size;
    resize(n);
    if (m_size == n && n > oldSize)
        std::memset(MutableData() + oldSize, static_cast<unsigned char>(fill), n - oldSize);
}

bool CoreString::ResizeMayFail(uint32_t n)
{
    if (is_borrowed() && !SetCapacity(m_size, kAllocateOptionReturnNullIfOutOfMemory))
        return false;
    if (n > capacity() && !SetCapacity(n, kAllocateOptionReturnNullIfOutOfMemory))
        return false;
    m_size = n;
    MutableData()[n] = '\0';
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Assignment

CoreString& CoreString::assign(const char* text)
{
    return assign(text, text != nullptr ? std::strlen(text) : 0);
}

CoreString& CoreString::assign(const char* text, size_t length)
{
    if (RefuseTooLong(length))
        return *this;
    if (text == nullptr)
        length = 0;

    // A part of the string's own characters moves to the front. A borrowed string never writes into its
    // lender's text, so it takes the copying path below (the lender's text stays valid throughout).
    if (!is_borrowed() && m_size != 0 && PointsIntoCharacters(text))
    {
        char* characters = MutableData();
        const size_t available = m_size - static_cast<size_t>(text - characters);
        length = std::min(length, available);
        std::memmove(characters, text, length);
        characters[length] = '\0';
        m_size = static_cast<uint32_t>(length);
        return *this;
    }

    if (is_owned() && m_inline.capacity >= length)
    {
        std::memmove(m_heap, text, length);
        m_heap[length] = '\0';
        m_size = static_cast<uint32_t>(length);
        return *this;
    }

    if (length <= kInlineCapacity)
    {
        char copy[kInlineCapacity + 1];
        if (length != 0)
            std::memcpy(copy, text, length);
        FreeOwned();
        m_heap = nullptr;
        std::memcpy(m_inline.chars, copy, length);
        m_inline.chars[length] = '\0';
        m_size = static_cast<uint32_t>(length);
        return *this;
    }

    // The new block is taken before the old one is freed: a failure leaves the string as it was.
    char* block = static_cast<char*>(
        MallocWithLabel(length + 1, kAlignment, m_label, kAllocateOptionNone, __FILE__, __LINE__));
    if (block == nullptr)
        return *this;
    std::memcpy(block, text, length);
    block[length] = '\0';
    FreeOwned();
    m_heap = block;
    m_inline.capacity = static_cast<uint32_t>(length);
    m_size = static_cast<uint32_t>(length);
    return *this;
}

CoreString& CoreString::operator=(const CoreString& other)
{
    if (&other == this)
        return *this;
    if (other.is_borrowed())
    {
        FreeOwned();
        m_heap = other.m_heap;
        m_inline.capacity = 0;
        m_size = other.m_size;
        return *this;
    }
    return assign(other.data(), other.m_size);
}

CoreString& CoreString::operator=(CoreString&& other) noexcept
{
    if (&other == this)
        return *this;
    // A block may only change hands between strings of the same label; otherwise this is a copy.
    if (other.m_label != m_label || !other.is_owned())
        return *this = static_cast<const CoreString&>(other);
    FreeOwned();
    m_heap = other.m_heap;
    m_inline = other.m_inline;
    m_size = other.m_size;
    other.m_heap = nullptr;
    other.m_inline.chars[0] = '\0';
    other.m_size = 0;
    return *this;
}

void CoreString::swap(CoreString& other) noexcept
{
    std::swap(m_heap, other.m_heap);
    std::swap(m_inline, other.m_inline);
    std::swap(m_size, other.m_size);
    std::swap(m_label, other.m_label);
}

// ---------------------------------------------------------------------------------------------------------
// Appending and replacing

CoreString& CoreString::append(const char* text)
{
    return append(text, text != nullptr ? std::strlen(text) : 0);
}

CoreString& CoreString::append(const char* text, size_t length)
{
    if (length == 0 || text == nullptr)
        return *this;
    if (RefuseTooLong(uint64_t(m_size) + length))
        return *this;

    // Text from the string itself is found again at its offset after the buffer moves; it cannot reach
    // past the string's characters.
    const bool inside = PointsIntoCharacters(text);
    const size_t offset = inside ? static_cast<size_t>(text - MutableData()) : 0;
    if (inside)
        length = std::min<size_t>(length, m_size - offset);

    if (!GrowGeometric(uint64_t(m_size) + length))
        return *this;
    char* characters = MutableData();
    const char* source = inside ? characters + offset : text;
    std::memcpy(characters + m_size, source, length);
    m_size += static_cast<uint32_t>(length);
    characters[m_size] = '\0';
    return *this;
}

CoreString& CoreString::append(size_t count, char c)
{
    if (count == 0)
        return *this;
    if (RefuseTooLong(uint64_t(m_size) + count) || !GrowGeometric(uint64_t(m_size) + count))
        return *this;
    char* characters = MutableData();
    std::memset(characters + m_size, static_cast<unsigned char>(c), count);
    m_size += static_cast<uint32_t>(count);
    characters[m_size] = '\0';
    return *this;
}

void CoreString::push_back(char c)
{
    if (RefuseTooLong(uint64_t(m_size) + 1) || !GrowExact(uint64_t(m_size) + 1))
        return;
    char* characters = MutableData();
    characters[m_size] = c;
    characters[++m_size] = '\0';
}

CoreString& CoreString::replace(size_t pos, size_t count, const char* text, size_t length)
{
    if (pos > m_size)
    {
        CoreStringReportError(kCoreStringReplacePositionMessage);
        return *this;
    }
    count = std::min<size_t>(count, m_size - pos);
    if (RefuseTooLong(uint64_t(m_size) - count + length))
        return *this;
    if (is_borrowed() && !SetCapacity(m_size))
        return *this;

    // Text inside the buffer (the terminator's position included) would be disturbed by the moves below:
    // work from a copy, clamped to the bytes the buffer holds.
    char stackScratch[kStackScratchLimit];
    char* heapScratch = nullptr;
    {
        const uintptr_t begin = reinterpret_cast<uintptr_t>(MutableData());
        const uintptr_t address = reinterpret_cast<uintptr_t>(text);
        if (text != nullptr && address >= begin && address <= begin + m_size)
        {
            const size_t available = begin + m_size - address;
            const size_t copied = std::min(length, available);
            char* scratch = stackScratch;
            if (copied >= kStackScratchLimit)
            {
                heapScratch = static_cast<char*>(
                    MallocWithLabel(copied, 1, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__));
                if (heapScratch == nullptr)
                    return *this;
                scratch = heapScratch;
            }
            if (copied != 0)
                std::memcpy(scratch, text, copied);
            // Bytes asked for beyond the buffer's characters are not read.
            length = copied;
            text = scratch;
        }
    }

    const size_t oldSize = m_size;
    const size_t tail = oldSize - pos - count;
    const size_t newSize = oldSize - count + length;
    if (length < count)
    {
        char* characters = MutableData();
        std::memmove(characters + pos + length, characters + pos + count, tail);
        m_size = static_cast<uint32_t>(newSize);
        characters[newSize] = '\0';
    }
    else if (length > count)
    {
        if (!GrowGeometric(newSize))
        {
            if (heapScratch != nullptr)
                FreeWithLabel(heapScratch, kMemTempAlloc);
            return *this;
        }
        char* characters = MutableData();
        std::memmove(characters + pos + length, characters + pos + count, tail);
        m_size = static_cast<uint32_t>(newSize);
        characters[newSize] = '\0';
    }
    if (text != nullptr && length != 0)
        std::memcpy(MutableData() + pos, text, length);
    if (heapScratch != nullptr)
        FreeWithLabel(heapScratch, kMemTempAlloc);
    return *this;
}

// ---------------------------------------------------------------------------------------------------------
// Queries

CoreString CoreString::substr(size_t pos, size_t count) const
{
    const size_t start = std::min<size_t>(pos, m_size);
    return CoreString(data() + start, std::min<size_t>(count, m_size - start), m_label);
}

size_t CoreString::find(char c, size_t pos) const
{
    if (pos >= m_size)
        return npos;
    const void* found = std::memchr(data() + pos, static_cast<unsigned char>(c), m_size - pos);
    return found != nullptr ? static_cast<size_t>(static_cast<const char*>(found) - data()) : npos;
}

size_t CoreString::find(const char* text, size_t pos) const
{
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    if (pos > m_size || length > m_size - pos)
        return npos;
    const char* characters = data();
    for (size_t i = pos; i + length <= m_size; ++i)
    {
        if (std::memcmp(characters + i, text, length) == 0)
            return i;
    }
    return npos;
}

size_t CoreString::rfind(char c, size_t pos) const
{
    if (m_size == 0)
        return npos;
    const char* characters = data();
    for (size_t i = std::min<size_t>(pos, m_size - 1) + 1; i-- > 0;)
    {
        if (characters[i] == c)
            return i;
    }
    return npos;
}

int CoreString::compare(const char* text) const
{
    if (text == nullptr)
        text = "";
    const unsigned char* mine = reinterpret_cast<const unsigned char*>(data());
    const unsigned char* theirs = reinterpret_cast<const unsigned char*>(text);
    for (uint32_t i = 0; i < m_size; ++i)
    {
        if (mine[i] != theirs[i])
            return int(mine[i]) - int(theirs[i]);
        if (mine[i] == 0)
            return 1; // the C string ended; the string still has characters
    }
    return -int(theirs[m_size]);
}

bool CoreString::Equals(const CoreString& other) const
{
    return m_size == other.m_size && (m_size == 0 || std::memcmp(data(), other.data(), m_size) == 0);
}

bool CoreStringLess(const CoreString& a, const CoreString& b)
{
    const uint32_t common = std::min(a.size(), b.size());
    const int order = common != 0 ? std::memcmp(a.data(), b.data(), common) : 0;
    if (order != 0)
        return order < 0;
    return a.size() < b.size();
}

// ---------------------------------------------------------------------------------------------------------
// Free functions

CoreString operator+(const CoreString& a, const char* text)
{
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    CoreString result(a.get_memory_label());
    if (uint64_t(a.size()) + length <= CoreString::kMaxSize)
        result.reserve(a.size() + length);
    result = a;
    result.append(text, length);
    return result;
}

CoreString operator+(const CoreString& a, const CoreString& b)
{
    CoreString result(a.get_memory_label());
    if (uint64_t(a.size()) + b.size() <= CoreString::kMaxSize)
        result.reserve(size_t(a.size()) + b.size());
    result = a;
    result.append(b);
    return result;
}

CoreString ToLower(const CoreString& text)
{
    CoreString result(text);
    char* characters = result.make_owned();
    for (uint32_t i = 0; i < result.size(); ++i)
    {
        if (characters[i] >= 'A' && characters[i] <= 'Z')
            characters[i] = static_cast<char>(characters[i] + 32);
    }
    return result;
}

void ConvertSeparatorsToSlashes(CoreString& text)
{
    char* characters = text.make_owned();
    for (uint32_t i = 0; i < text.size(); ++i)
    {
        if (characters[i] == '\\')
            characters[i] = '/';
    }
}

void ReportLogString(const CoreString& message, int32_t errorNumber, const char* file, int32_t line, int32_t mode,
                     int32_t instanceID, int32_t identifier, int32_t extra)
{
    LogEntry entry;
    entry.message = message.c_str();
    entry.handlerStackTrace = "";
    entry.consoleStackTrace = "";
    entry.errorNumber = errorNumber;
    entry.file = file;
    entry.line = line;
    entry.mode = mode;
    entry.instanceID = instanceID;
    entry.identifier = identifier;
    entry.extra = extra;
    entry.runListeners = true;
    ReportLogEntry(entry);
}
