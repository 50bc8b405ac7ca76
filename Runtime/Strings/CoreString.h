// CoreString, the engine's labelled byte string (15 characters inline, owned or borrowed storage), its
// non-owning view CoreStringView, and the small free functions built directly on the string.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#include "Runtime/Allocator/MemoryLabel.h"
#include "Runtime/Allocator/MemoryManager.h"

class CoreString;

// Non-owning view of text that need not be NUL-terminated (format specifications, parser tokens, slices).
class CoreStringView
{
public:
    typedef uint32_t size_type;
    static constexpr size_t npos = static_cast<size_t>(-1);

    constexpr CoreStringView() = default;
    constexpr CoreStringView(const char* data, uint32_t length) : m_data(data), m_length(length) {}
    // A C string; a null pointer is an empty view. Texts of 4 GiB or more cannot be viewed and give an empty view.
    CoreStringView(const char* text);
    CoreStringView(const CoreString& text);

    const char* data() const { return m_data; }
    uint32_t size() const { return m_length; }
    uint32_t length() const { return m_length; }
    bool empty() const { return m_length == 0; }
    const char* begin() const { return m_data; }
    const char* end() const { return m_data + m_length; }
    char operator[](uint32_t index) const { return m_data[index]; }

    // A sub-view; pos is clamped to the length, count to what follows pos.
    CoreStringView substr(size_t pos, size_t count = npos) const;

    bool operator==(const CoreStringView& other) const;
    bool operator!=(const CoreStringView& other) const { return !(*this == other); }

private:
    const char* m_data = "";
    uint32_t m_length = 0;
};

// The engine's string. Storage states:
//   inline   - m_heap null; up to 15 characters and a NUL live in the object itself;
//   owned    - m_heap is a block of capacity + 1 bytes under m_label; the capacity word (first 32 bits of the
//              inline buffer) is 16 or more;
//   borrowed - m_heap points at text the string neither writes nor frees; the capacity word is 0.
// The string never points into itself, so it may be relocated by copying its bytes (the source is then
// abandoned without destruction). Sizes are 32-bit: operations whose result would reach 4 GiB are refused,
// reported through the log and leave the string unchanged, as do operations whose allocation fails.
class CoreString
{
public:
    typedef char value_type;
    typedef uint32_t size_type;
    typedef char* iterator;
    typedef const char* const_iterator;

    static constexpr size_t npos = static_cast<size_t>(-1);
    static constexpr uint32_t kInlineCapacity = 15;
    static constexpr uint64_t kMaxSize = 0xFFFFFFFFull; // the largest size a 32-bit count can hold
    static constexpr size_t kAlignment = 16;

    CoreString() : CoreString(kMemString) {}
    explicit CoreString(MemoryLabel label);
    // A NUL-terminated text (a null pointer is empty), copied: inline up to 15 characters, else a block of
    // exactly its length.
    CoreString(const char* text) : CoreString(text, text != nullptr ? std::strlen(text) : 0, kMemString) {}
    CoreString(const char* text, size_t length, MemoryLabel label = kMemString);
    // A C string under a label named by its enumerator: CoreString(text, kMemTempAlloc).
    template <class Label, std::enable_if_t<std::is_enum_v<Label>, int> = 0>
    CoreString(const char* text, Label label)
        : CoreString(text, text != nullptr ? std::strlen(text) : 0, static_cast<MemoryLabel>(label))
    {
    }
    // MemoryLabel is an int, so (text, int) could mean a length or a label; it is refused to keep either
    // reading from going wrong silently. Write CoreString(text, length, label), pass the length as size_t or
    // uint32_t, or name the label by its enumerator.
    template <class Int, std::enable_if_t<std::is_same_v<Int, int>, int> = 0>
    CoreString(const char* text, Int lengthOrLabel) = delete;
    explicit CoreString(const CoreStringView& text, MemoryLabel label = kMemString);
    // Copies take the source's label; a borrowed source gives another string borrowing the same text.
    CoreString(const CoreString& other);
    // A copy under another label (a borrowed source stays borrowed).
    CoreString(const CoreString& other, MemoryLabel label);
    // Takes other's storage and label; other is left empty and inline.
    CoreString(CoreString&& other) noexcept;
    ~CoreString();

    // Borrows text the string will neither write nor free; the lender keeps it alive (and NUL-terminated at
    // length, for callers that use c_str()) for as long as any string borrows it.
    static CoreString Borrow(const char* text, size_t length, MemoryLabel label = kMemString);
    void assign_borrowed(const char* text, size_t length);

    // Assignment keeps this string's label.
    CoreString& operator=(const CoreString& other);
    CoreString& operator=(CoreString&& other) noexcept;
    CoreString& operator=(const char* text) { return assign(text); }
    CoreString& operator=(const CoreStringView& text) { return assign(text.data(), text.size()); }

    // Access. The non-const data() and element accessors make a borrowed string owned first, since the
    // caller may write through them.
    const char* data() const { return m_heap != nullptr ? m_heap : m_inline.chars; }
    char* data() { return make_owned(); }
    const char* c_str() const { return data(); }
    uint32_t size() const { return m_size; }
    uint32_t length() const { return m_size; }
    bool empty() const { return m_size == 0; }
    // inline: 15; owned: the capacity word; borrowed: the size (any growth copies).
    uint32_t capacity() const;
    MemoryLabel get_memory_label() const { return m_label; }

    bool is_inline() const { return m_heap == nullptr; }
    bool is_owned() const { return m_heap != nullptr && m_inline.capacity != 0; }
    bool is_borrowed() const { return m_heap != nullptr && m_inline.capacity == 0; }

    const char& operator[](size_t index) const { return data()[index]; }
    char& operator[](size_t index) { return make_owned()[index]; }
    const char* begin() const { return data(); }
    const char* end() const { return data() + m_size; }
    char* begin() { return make_owned(); }
    char* end() { return make_owned() + m_size; }
    char front() const { return data()[0]; }
    char back() const { return data()[m_size - 1]; }

    // Mutation; each keeps a NUL at index size().
    CoreString& assign(const char* text, size_t length);
    CoreString& assign(const char* text);
    CoreString& assign(const CoreString& other) { return *this = other; }
    CoreString& assign(const CoreStringView& text) { return assign(text.data(), text.size()); }
    // Sets the capacity (never below the size); 15 or less brings the text inline.
    void reserve(size_t capacity);
    // Sets the size; a borrowed string becomes owned. Characters between the old and new size are not cleared.
    void resize(size_t size);
    // std::string's form: new characters are set to fill.
    void resize(size_t size, char fill);
    void clear() { resize(0); }
    // Copies borrowed text into storage of the string's own; returns the (writable) data pointer. Should that
    // allocation fail, the string is left empty rather than hand out the lender's text.
    char* make_owned();

    CoreString& append(const char* text, size_t length);
    CoreString& append(const char* text);
    CoreString& append(const CoreStringView& text) { return append(text.data(), text.size()); }
    CoreString& append(const CoreString& text) { return append(text.data(), text.size()); }
    CoreString& append(size_t count, char c);
    void push_back(char c);
    void pop_back() { if (m_size != 0) resize(m_size - 1); }

    // Replaces [pos, pos + count) by length characters of text; a null text opens a gap of length unwritten
    // characters. pos beyond the size is refused.
    CoreString& replace(size_t pos, size_t count, const char* text, size_t length);
    CoreString& insert(size_t pos, const char* text, size_t length) { return replace(pos, 0, text, length); }
    CoreString& insert(size_t pos, const char* text) { return insert(pos, text, text ? std::strlen(text) : 0); }
    CoreString& erase(size_t pos = 0, size_t count = npos) { return replace(pos, count, "", 0); }

    CoreString& operator+=(const char* text) { return append(text); }
    CoreString& operator+=(const CoreString& text) { return append(text); }
    CoreString& operator+=(const CoreStringView& text) { return append(text); }
    CoreString& operator+=(char c) { push_back(c); return *this; }

    // The characters [pos, pos + count) as a new string under this string's label.
    CoreString substr(size_t pos, size_t count = npos) const;
    size_t find(char c, size_t pos = 0) const;
    size_t find(const char* text, size_t pos = 0) const;
    size_t rfind(char c, size_t pos = npos) const;

    // Byte-wise comparison with a C string: negative, 0 or positive (a NUL inside the string sorts after the
    // end of text).
    int compare(const char* text) const;
    bool Equals(const CoreString& other) const;

    void swap(CoreString& other) noexcept;

    // Reads the string from a converting-read serializer: an array "Array" of "char" elements named "data".
    // The serializer provides:
    //   bool BeginArray(const char* name, const char* typeName, uint32_t* size);
    //   int  BeginField(const char* name, const char* typeName, Converter* out, bool ignoreTypeMismatch);
    //        0 no such field, 1 read each element through ReadElement, 2 exact match: ReadDirect
    //   void EndField();  void EndArray();
    //   uint64_t GetRemainingBytes() const;   - bytes of stored data left; bounds the element count
    //   bool ReadDirect(void* out, size_t byteCount);
    //   bool ReadElement(char* out, const Converter& converter);
    // Returns false when the stored data has no such array (string unchanged), or when its characters are short,
    // unreadable or too many to hold (string emptied, reported).
    template <class Serializer>
    bool TransferConvertingRead(Serializer& serializer);

private:
    // Sets the capacity to n (n >= size) following the inline/owned/borrowed table; false when the
    // allocation fails, leaving the string unchanged.
    bool SetCapacity(uint32_t n, uint32_t allocateOptions = kAllocateOptionNone);
    // Growth for append/replace: the larger of twice the capacity and needed.
    bool GrowGeometric(uint64_t needed);
    // Growth for resize/push_back: exactly needed.
    bool GrowExact(uint64_t needed);
    bool RefuseTooLong(uint64_t size) const;
    void FreeOwned();
    char* MutableData() { return m_heap != nullptr ? m_heap : m_inline.chars; }
    bool PointsIntoCharacters(const char* text) const;
    // Used by TransferConvertingRead: a size the string can hold without a reported allocation failure.
    bool ResizeMayFail(uint32_t size);

    char* m_heap = nullptr;
    union InlineBuffer
    {
        char chars[kInlineCapacity + 1];
        uint32_t capacity;
    } m_inline;
    uint32_t m_size = 0;
    MemoryLabel m_label = kMemString;
};

static_assert(sizeof(CoreString) == 32, "CoreString is {heap, 16-byte buffer, size, label}");

// Messages reported by CoreString.
extern const char* const kCoreStringTooLongMessage;        // an operation whose result would reach 4 GiB
extern const char* const kCoreStringReplacePositionMessage; // replace/insert beyond the size
extern const char* const kCoreStringSerializedTooLongMessage; // stored count beyond the data or memory
extern const char* const kCoreStringSerializedReadMessage;    // stored characters short or unreadable
// Reports an error of the string through the engine log (kept out of line so this header needs no log header).
void CoreStringReportError(const char* message);

inline bool operator==(const CoreString& a, const CoreString& b) { return a.Equals(b); }
inline bool operator!=(const CoreString& a, const CoreString& b) { return !a.Equals(b); }
inline bool operator==(const CoreString& a, const char* b) { return a.compare(b) == 0; }
inline bool operator!=(const CoreString& a, const char* b) { return a.compare(b) != 0; }
inline bool operator==(const char* a, const CoreString& b) { return b.compare(a) == 0; }
inline bool operator!=(const char* a, const CoreString& b) { return b.compare(a) != 0; }

// Byte-wise ordering (unsigned bytes, a common prefix sorts the shorter first) for string-keyed containers.
bool CoreStringLess(const CoreString& a, const CoreString& b);
inline bool operator<(const CoreString& a, const CoreString& b) { return CoreStringLess(a, b); }
struct CoreStringLessFunctor
{
    bool operator()(const CoreString& a, const CoreString& b) const { return CoreStringLess(a, b); }
};

// a's label; a borrowed a is copied by the append.
CoreString operator+(const CoreString& a, const char* text);
CoreString operator+(const CoreString& a, const CoreString& b);

// A copy (same label, owned) with the bytes 'A' to 'Z' lowered; every other byte unchanged.
CoreString ToLower(const CoreString& text);
// Makes text owned and turns every '\' into '/'.
void ConvertSeparatorsToSlashes(CoreString& text);

// Reports a message held in a CoreString through ReportLogEntry (runListeners set, no stack traces).
void ReportLogString(const CoreString& message, int32_t errorNumber, const char* file, int32_t line, int32_t mode,
                     int32_t instanceID, int32_t identifier, int32_t extra);

// Standard allocator that takes its blocks under label String, for standard containers of strings.
template <class T>
struct CoreStringSequenceAllocator
{
    typedef T value_type;
    CoreStringSequenceAllocator() = default;
    template <class U>
    CoreStringSequenceAllocator(const CoreStringSequenceAllocator<U>&) {}
    T* allocate(size_t count)
    {
        if (count > std::numeric_limits<size_t>::max() / sizeof(T))
            return nullptr;
        return static_cast<T*>(MallocWithLabel(count * sizeof(T), alignof(T) > 16 ? alignof(T) : 16, kMemString));
    }
    void deallocate(T* p, size_t) { FreeWithLabel(p, kMemString); }
    template <class U>
    bool operator==(const CoreStringSequenceAllocator<U>&) const { return true; }
    template <class U>
    bool operator!=(const CoreStringSequenceAllocator<U>&) const { return false; }
};

// The result of the splitting functions. Elements keep their labels and borrowed elements stay borrowed
// when the sequence relocates them.
typedef std::vector<CoreString, CoreStringSequenceAllocator<CoreString>> CoreStringSequence;

// ---------------------------------------------------------------------------------------------------------

inline CoreStringView::CoreStringView(const CoreString& text) : m_data(text.data()), m_length(text.size()) {}

template <class Serializer>
bool CoreString::TransferConvertingRead(Serializer& serializer)
{
    uint32_t storedCount = 0;
    if (!serializer.BeginArray("Array", "Array", &storedCount))
        return false;

    // Each stored element takes at least one byte: a count beyond the data left is corrupt, and is never
    // allocated for.
    if (storedCount > serializer.GetRemainingBytes())
    {
        CoreStringReportError(kCoreStringSerializedTooLongMessage);
        serializer.EndArray();
        resize(0);
        return false;
    }
    if (!ResizeMayFail(storedCount))
    {
        CoreStringReportError(kCoreStringSerializedTooLongMessage);
        serializer.EndArray();
        resize(0);
        return false;
    }

    char* characters = make_owned();
    // Characters a missing element leaves unread stay defined.
    std::memset(characters, 0, storedCount);
    bool ok = true;
    if (storedCount != 0)
    {
        typename Serializer::Converter converter{};
        const int firstField = serializer.BeginField("data", "char", &converter, false);
        if (firstField == 2)
        {
            ok = serializer.ReadDirect(characters, storedCount);
            serializer.EndField();
        }
        else
        {
            for (uint32_t i = 0; i < storedCount && ok; ++i)
            {
                const int field = i == 0 ? firstField : serializer.BeginField("data", "char", &converter, false);
                if (field == 0)
                    continue;
                ok = serializer.ReadElement(&characters[i], converter);
                serializer.EndField();
            }
        }
    }
    serializer.EndArray();
    if (!ok)
    {
        CoreStringReportError(kCoreStringSerializedReadMessage);
        resize(0);
    }
    return ok;
}
