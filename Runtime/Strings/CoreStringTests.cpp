#include "Runtime/Strings/CoreString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

namespace
{
std::string Repeat(char c, size_t count)
{
    return std::string(count, c);
}

std::string Text(const CoreString& s)
{
    return std::string(s.data(), s.size());
}

// The three storage states, for table rows.
enum class Storage
{
    Inline,
    Owned,
    Borrowed
};

Storage StorageOf(const CoreString& s)
{
    if (s.is_inline())
        return Storage::Inline;
    return s.is_owned() ? Storage::Owned : Storage::Borrowed;
}

// A string holding size 'x' characters with the given capacity (owned when capacity > 15).
CoreString MakeOwned(uint32_t capacity, uint32_t size)
{
    CoreString s;
    s.reserve(capacity);
    s.assign(Repeat('x', size).c_str(), size);
    return s;
}
} // namespace

// (text, int) could be a length or a label and is refused; lengths of other integer types and labels named
// by their enumerators are accepted.
static_assert(!std::is_constructible_v<CoreString, const char*, int>);
static_assert(std::is_constructible_v<CoreString, const char*, uint32_t>);
static_assert(std::is_constructible_v<CoreString, const char*, size_t>);
static_assert(std::is_constructible_v<CoreString, const char*, decltype(kMemTempAlloc)>);

TEST(CoreString, ConstructionStoresShortTextInlineAndLongTextInExactBlocks)
{
    struct Case
    {
        size_t length;
        Storage storage;
        uint32_t capacity;
    };
    const Case cases[] = {{0, Storage::Inline, 15}, {1, Storage::Inline, 15}, {15, Storage::Inline, 15},
                          {16, Storage::Owned, 16}, {100, Storage::Owned, 100}};
    for (const Case& c : cases)
    {
        const std::string text = Repeat('a', c.length);
        CoreString s(text.c_str());
        SCOPED_TRACE(c.length);
        EXPECT_EQ(StorageOf(s), c.storage);
        EXPECT_EQ(s.capacity(), c.capacity);
        EXPECT_EQ(s.size(), c.length);
        EXPECT_EQ(Text(s), text);
        EXPECT_EQ(s.c_str()[c.length], '\0');
        EXPECT_EQ(s.get_memory_label(), kMemString);
        if (c.storage == Storage::Owned)
        {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(s.data()) % 16, 0u);
        }
    }
    CoreString fromNull(static_cast<const char*>(nullptr));
    EXPECT_TRUE(fromNull.empty());
}

TEST(CoreString, GrowthFollowsDoublingForAppendAndExactSizeForResizeAndPushBack)
{
    enum Op
    {
        Append,
        PushBack,
        Resize
    };
    struct Case
    {
        const char* name;
        uint32_t capacity; // 0: a borrowed string of the given size
        uint32_t size;
        Op op;
        uint32_t amount; // characters appended, or the new size
        uint32_t expectedCapacity;
        Storage expectedStorage;
    };
    const Case cases[] = {
        {"inline full append 1", 15, 15, Append, 1, 30, Storage::Owned},
        {"inline append past double", 15, 3, Append, 40, 43, Storage::Owned},
        {"inline append 20", 15, 3, Append, 20, 30, Storage::Owned},
        {"owned full append 1", 40, 40, Append, 1, 80, Storage::Owned},
        {"owned full append 100", 40, 40, Append, 100, 140, Storage::Owned},
        {"owned room append", 40, 10, Append, 30, 40, Storage::Owned},
        {"owned full push_back", 20, 20, PushBack, 1, 21, Storage::Owned},
        {"inline full push_back", 15, 15, PushBack, 1, 16, Storage::Owned},
        {"inline resize 40", 15, 5, Resize, 40, 40, Storage::Owned},
        {"owned resize smaller", 40, 30, Resize, 3, 40, Storage::Owned},
        {"borrowed 20 append 1", 0, 20, Append, 1, 40, Storage::Owned},
        {"borrowed 5 append 1", 0, 5, Append, 1, 15, Storage::Inline},
        {"borrowed 20 push_back", 0, 20, PushBack, 1, 21, Storage::Owned},
        {"borrowed 20 resize 5", 0, 20, Resize, 5, 20, Storage::Owned},
        {"borrowed 10 resize 12", 0, 10, Resize, 12, 15, Storage::Inline},
    };
    const std::string lender = Repeat('x', 64);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CoreString s = c.capacity == 0 ? CoreString::Borrow(lender.c_str(), c.size) : MakeOwned(c.capacity, c.size);
        ASSERT_EQ(s.capacity(), c.capacity == 0 ? c.size : c.capacity);
        uint32_t expectedSize = c.size;
        switch (c.op)
        {
            case Append:
                s.append(Repeat('y', c.amount).c_str(), c.amount);
                expectedSize += c.amount;
                break;
            case PushBack:
                s.push_back('y');
                expectedSize += 1;
                break;
            case Resize:
                s.resize(c.amount);
                expectedSize = c.amount;
                break;
        }
        EXPECT_EQ(s.capacity(), c.expectedCapacity);
        EXPECT_EQ(StorageOf(s), c.expectedStorage);
        EXPECT_EQ(s.size(), expectedSize);
        EXPECT_EQ(s.c_str()[expectedSize], '\0');
        EXPECT_EQ(Text(s).substr(0, std::min(c.size, expectedSize)), Repeat('x', std::min(c.size, expectedSize)));
    }
    EXPECT_EQ(lender, Repeat('x', 64));
}

TEST(CoreString, ReserveMovesTextBetweenInlineOwnedAndBorrowed)
{
    struct Case
    {
        const char* name;
        Storage start;
        uint32_t size;
        uint32_t reserve;
        Storage expected;
        uint32_t expectedCapacity;
    };
    const Case cases[] = {
        {"inline small", Storage::Inline, 5, 10, Storage::Inline, 15},
        {"inline large", Storage::Inline, 5, 20, Storage::Owned, 20},
        {"borrowed small", Storage::Borrowed, 10, 12, Storage::Inline, 15},
        {"borrowed large", Storage::Borrowed, 10, 30, Storage::Owned, 30},
        {"owned small", Storage::Owned, 10, 15, Storage::Inline, 15},
        {"owned larger", Storage::Owned, 10, 64, Storage::Owned, 64},
        {"owned below size keeps text", Storage::Owned, 30, 4, Storage::Owned, 30},
    };
    const std::string lender = "0123456789abcdefghijklmnopqrstuvwxyz";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CoreString s;
        if (c.start == Storage::Borrowed)
            s.assign_borrowed(lender.c_str(), c.size);
        else if (c.start == Storage::Owned)
        {
            s.reserve(40);
            s.assign(lender.c_str(), c.size);
        }
        else
            s.assign(lender.c_str(), c.size);
        ASSERT_EQ(StorageOf(s), c.start);
        s.reserve(c.reserve);
        EXPECT_EQ(StorageOf(s), c.expected);
        EXPECT_EQ(s.capacity(), c.expectedCapacity);
        EXPECT_EQ(Text(s), lender.substr(0, c.size));
        EXPECT_EQ(s.c_str()[c.size], '\0');
    }
}

TEST(CoreString, LabelsFollowCopyConstructionButNotAssignment)
{
    CoreString source("a text long enough to own a block", kMemTempAlloc);
    CoreString inlineSource("short", kMemTempAlloc);
    CoreString copy(source);
    CoreString inlineCopy(inlineSource);
    EXPECT_EQ(copy.get_memory_label(), kMemTempAlloc);
    EXPECT_EQ(inlineCopy.get_memory_label(), kMemTempAlloc);
    EXPECT_EQ(copy.capacity(), source.size());

    CoreString destination(kMemLog);
    destination = source;
    EXPECT_EQ(destination.get_memory_label(), kMemLog);
    EXPECT_TRUE(destination == source);

    CoreString moved(std::move(copy));
    EXPECT_EQ(moved.get_memory_label(), kMemTempAlloc);
    EXPECT_TRUE(moved == source);
    EXPECT_TRUE(copy.empty());

    // Moving between labels copies; the destination keeps its label.
    CoreString other(kMemLog);
    other = std::move(moved);
    EXPECT_EQ(other.get_memory_label(), kMemLog);
    EXPECT_TRUE(other == source);

    EXPECT_EQ(CoreString().get_memory_label(), kMemString);
    EXPECT_EQ((source + "!").get_memory_label(), kMemTempAlloc);
    EXPECT_EQ(ToLower(source).get_memory_label(), kMemTempAlloc);
    EXPECT_EQ(source.substr(2, 20).get_memory_label(), kMemTempAlloc);
    EXPECT_EQ(CoreString(source, kMemLog).get_memory_label(), kMemLog);
}

TEST(CoreString, RelocatesByByteCopy)
{
    const char* lender = "a lender's text that stays put";
    alignas(CoreString) unsigned char first[3 * sizeof(CoreString)];
    CoreString* a = reinterpret_cast<CoreString*>(first);
    new (&a[0]) CoreString("inline");
    new (&a[1]) CoreString("owned text beyond fifteen", kMemTempAlloc);
    new (&a[2]) CoreString(CoreString::Borrow(lender, std::strlen(lender)));

    alignas(CoreString) unsigned char second[3 * sizeof(CoreString)];
    std::memcpy(second, first, sizeof(first));
    std::memset(first, 0xAB, sizeof(first)); // the abandoned source must not be needed any more
    CoreString* b = std::launder(reinterpret_cast<CoreString*>(second));
    EXPECT_EQ(b[0], "inline");
    EXPECT_EQ(b[1], "owned text beyond fifteen");
    EXPECT_EQ(b[1].get_memory_label(), kMemTempAlloc);
    EXPECT_TRUE(b[2].is_borrowed());
    EXPECT_EQ(static_cast<const CoreString&>(b[2]).data(), lender);
    b[0].append(" and grown past the inline buffer");
    EXPECT_EQ(b[0], "inline and grown past the inline buffer");
    for (int i = 0; i < 3; ++i)
        b[i].~CoreString();
}

TEST(CoreString, SequenceRelocationKeepsLabelsAndBorrowedElements)
{
    const char* lender = "borrowed element text";
    CoreStringSequence sequence;
    sequence.push_back(CoreString::Borrow(lender, std::strlen(lender)));
    sequence.push_back(CoreString("labelled element that owns", kMemTempAlloc));
    for (int i = 0; i < 40; ++i)
        sequence.push_back(CoreString("x"));
    EXPECT_TRUE(sequence[0].is_borrowed());
    EXPECT_EQ(static_cast<const CoreString&>(sequence[0]).data(), lender);
    EXPECT_EQ(sequence[1].get_memory_label(), kMemTempAlloc);
    EXPECT_EQ(sequence[1], "labelled element that owns");
}

TEST(CoreString, EmbeddedNulsAreOrdinaryCharacters)
{
    CoreString s("a\0b", 3, kMemString);
    EXPECT_EQ(s.size(), 3u);
    s.append("\0c", 2);
    EXPECT_EQ(Text(s), std::string("a\0b\0c", 5));
    EXPECT_FALSE(s == CoreString("a"));
    EXPECT_TRUE(s == CoreString("a\0b\0c", 5, kMemString));
    EXPECT_EQ(s.find('c'), 4u);
    CoreString copy(s);
    EXPECT_EQ(Text(copy), Text(s));
}

TEST(CoreString, AppendAndAssignMayReadTheStringItself)
{
    CoreString s("0123456789abcdef"); // owned, capacity 16
    s.append(s.data(), s.size());
    EXPECT_EQ(s, "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(s.capacity(), 32u);

    CoreString small("abc");
    small.append(small.c_str() + 1, 2);
    EXPECT_EQ(small, "abcbc");
    // A request reaching past the characters is cut at their end rather than read beyond it.
    small.append(small.c_str() + 3, 100);
    EXPECT_EQ(small, "abcbcbc");

    CoreString owned("a string with a suffix worth keeping");
    const char* before = owned.c_str();
    const uint32_t capacity = owned.capacity();
    owned.assign(owned.c_str() + 16, 20);
    EXPECT_EQ(owned, "suffix worth keeping");
    EXPECT_EQ(owned.c_str(), before);
    EXPECT_EQ(owned.capacity(), capacity);
    // An over-long request is clamped to the characters that follow the start.
    owned.assign(owned.c_str() + 7, 1000);
    EXPECT_EQ(owned, "worth keeping");

    CoreString inlineText("hello world");
    inlineText.assign(inlineText.c_str() + 6, 5);
    EXPECT_EQ(inlineText, "world");
}

TEST(CoreString, BorrowedTextIsSharedAndNeverWritten)
{
    char lender[] = "lender's long text, never written";
    const std::string original = lender;
    CoreString borrowed = CoreString::Borrow(lender, std::strlen(lender));
    CoreString copy(borrowed);
    CoreString assigned("something owned and long enough");
    assigned = borrowed;
    EXPECT_TRUE(copy.is_borrowed());
    EXPECT_TRUE(assigned.is_borrowed());
    EXPECT_EQ(static_cast<const CoreString&>(copy).data(), lender);
    EXPECT_EQ(static_cast<const CoreString&>(assigned).data(), lender);

    copy.append("", 0);
    EXPECT_TRUE(copy.is_borrowed());
    copy.append("!");
    EXPECT_TRUE(copy.is_owned());
    EXPECT_EQ(copy, (original + "!").c_str());
    EXPECT_EQ(assigned, original.c_str());

    // Assigning its own suffix, replacing, lowering and converting separators copy instead of writing.
    CoreString suffix(borrowed);
    suffix.assign(static_cast<const CoreString&>(suffix).c_str() + 9, 9);
    EXPECT_EQ(suffix, "long text");
    CoreString replaced(borrowed);
    replaced.replace(0, 6, "LENDER", 6);
    EXPECT_EQ(replaced, "LENDER's long text, never written");
    CoreString lowered = ToLower(CoreString::Borrow("ABC\\DEF", 7));
    EXPECT_EQ(lowered, "abc\\def");
    CoreString separators(borrowed);
    ConvertSeparatorsToSlashes(separators);
    EXPECT_EQ(std::string(lender), original);

    CoreString shortBorrow = CoreString::Borrow(lender, 6);
    const char* owned = shortBorrow.make_owned();
    EXPECT_EQ(owned, static_cast<const CoreString&>(shortBorrow).data());
    EXPECT_TRUE(shortBorrow.is_inline());
    EXPECT_EQ(shortBorrow, "lender");
    CoreString longBorrow = CoreString::Borrow(lender, 20);
    longBorrow.make_owned();
    EXPECT_TRUE(longBorrow.is_owned());
    EXPECT_EQ(longBorrow.capacity(), 20u);
    EXPECT_EQ(std::string(lender), original);
}

TEST(CoreString, ReplaceMovesTailsAndCopiesOverlappingText)
{
    struct Case
    {
        const char* start;
        size_t pos;
        size_t count;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"hello world", 0, 5, "HELLO", "HELLO world"},
        {"hello world", 6, 5, "there, friend", "hello there, friend"},
        {"hello world", 5, 6, "", "hello"},
        {"hello world", 5, 100, "!", "hello!"},
        {"hello world", 11, 0, " again", "hello world again"},
        {"hello world", 0, 0, ">> ", ">> hello world"},
        {"a long enough owned text", 2, 4, "short", "a short enough owned text"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        CoreString s(c.start);
        s.replace(c.pos, c.count, c.text, std::strlen(c.text));
        EXPECT_EQ(s, c.expected);
    }

    CoreString self("abcdef");
    self.replace(1, 1, self.c_str() + 2, 4);
    EXPECT_EQ(self, "acdefcdef");

    // Self-overlapping text of 2000 bytes or more goes through a heap scratch block.
    CoreString large(Repeat('a', 2500).c_str());
    large.replace(0, 0, large.c_str(), 2500);
    EXPECT_EQ(Text(large), Repeat('a', 5000));

    CoreString gap("ab");
    gap.replace(1, 0, nullptr, 3);
    ASSERT_EQ(gap.size(), 5u);
    EXPECT_EQ(gap[0], 'a');
    EXPECT_EQ(gap[4], 'b');

    CoreString beyond("abc");
    beyond.replace(4, 0, "x", 1);
    EXPECT_EQ(beyond, "abc");
    beyond.insert(1, "-");
    beyond.erase(2, 1);
    EXPECT_EQ(beyond, "a-c");
}

TEST(CoreString, CompareAndOrdering)
{
    struct CompareCase
    {
        CoreString s;
        const char* text;
        int sign;
    };
    const CompareCase compares[] = {
        {CoreString("abc"), "abc", 0},  {CoreString("abc"), "abd", -1}, {CoreString("abc"), "ab", 1},
        {CoreString("abc"), "abcd", -1}, {CoreString("a\0", 2, kMemString), "a", 1}, {CoreString(""), "", 0},
        {CoreString("\xC3"), "a", 1},
    };
    for (const CompareCase& c : compares)
    {
        const int result = c.s.compare(c.text);
        SCOPED_TRACE(c.text);
        EXPECT_EQ((result > 0) - (result < 0), c.sign);
    }
    EXPECT_EQ(CoreString("a\0", 2, kMemString).compare("a"), 1);

    struct LessCase
    {
        const char* a;
        const char* b;
        bool less;
    };
    const LessCase ordering[] = {{"ab", "abc", true}, {"abc", "ab", false}, {"abc", "abd", true},
                                 {"abc", "abc", false}, {"z", "\x80", true},  {"\xFF", "a", false}};
    for (const LessCase& c : ordering)
    {
        SCOPED_TRACE(std::string(c.a) + " < " + c.b);
        EXPECT_EQ(CoreStringLess(CoreString(c.a), CoreString(c.b)), c.less);
    }
}

TEST(CoreString, FreeFunctions)
{
    const CoreString lowered = ToLower(CoreString("\xC3\x84pfel UND \xC3\x96L"));
    EXPECT_EQ(lowered, "\xC3\x84pfel und \xC3\x96l");

    CoreString path("C:\\games\\tolvo\\data");
    ConvertSeparatorsToSlashes(path);
    EXPECT_EQ(path, "C:/games/tolvo/data");

    const CoreString sum = CoreString("left side, ") + "right side";
    EXPECT_EQ(sum, "left side, right side");
    EXPECT_EQ(sum.capacity(), sum.size());
    EXPECT_EQ(CoreString("a") + CoreString("b"), "ab");

    const char* lender = "borrowed";
    const CoreString borrowedSum = CoreString::Borrow(lender, 8) + "!";
    EXPECT_EQ(borrowedSum, "borrowed!");

    ReportLogString(CoreString("ReportLogString reaches the log"), 0, __FILE__, __LINE__, 4, 0, 0, 0);
}

TEST(CoreString, QueriesAndViews)
{
    const CoreString s("one two three two");
    EXPECT_EQ(s.find("two"), 4u);
    EXPECT_EQ(s.find("two", 5), 14u);
    EXPECT_EQ(s.find("four"), CoreString::npos);
    EXPECT_EQ(s.find('t'), 4u);
    EXPECT_EQ(s.rfind('t'), 14u);
    EXPECT_EQ(s.rfind('t', 13), 8u);
    EXPECT_EQ(s.substr(8, 5), "three");
    EXPECT_EQ(s.substr(14), "two");
    EXPECT_EQ(s.substr(100), "");

    const CoreStringView view(s);
    EXPECT_EQ(view.size(), s.size());
    EXPECT_TRUE(view.substr(4, 3) == CoreStringView("two"));
    EXPECT_TRUE(CoreStringView(nullptr).empty());
    CoreString fromView(view.substr(8, 5));
    EXPECT_EQ(fromView, "three");
    CoreString appended("x");
    appended.append(view.substr(0, 3));
    EXPECT_EQ(appended, "xone");
}

TEST(CoreString, SizesOfFourGibibytesOrMoreAreRefused)
{
    // Nothing is read or allocated for a refused request, so a short text stands in for a huge one.
    const char* text = "a";
    const size_t tooLong = size_t(1) << 32;
    CoreString s("kept as it was");
    s.assign(text, tooLong);
    s.append(text, tooLong - s.size());
    s.reserve(tooLong);
    s.resize(tooLong);
    s.replace(0, 0, text, tooLong);
    s.append(tooLong, 'x');
    EXPECT_EQ(s, "kept as it was");
    CoreString borrowed;
    borrowed.assign_borrowed(text, tooLong);
    EXPECT_TRUE(borrowed.empty());
}

// A converting-read serializer over bytes: "stored elements" are either raw chars (exact match) or 16-bit
// values read through a converter.
namespace
{
struct FakeConvertingReader
{
    struct Converter
    {
        bool fromUInt16 = false;
    };

    bool hasArray = true;
    uint32_t storedCount = 0;
    int fieldResult = 2;
    bool fieldEachElementMissing = false;
    std::vector<uint8_t> bytes;
    size_t position = 0;
    int openFields = 0;
    int openArrays = 0;
    std::vector<std::string> calls;

    bool BeginArray(const char* name, const char* typeName, uint32_t* size)
    {
        calls.push_back(std::string("BeginArray ") + name + " " + typeName);
        if (!hasArray)
            return false;
        ++openArrays;
        *size = storedCount;
        return true;
    }
    int BeginField(const char* name, const char* typeName, Converter* out, bool ignoreTypeMismatch)
    {
        calls.push_back(std::string("BeginField ") + name + " " + typeName + (ignoreTypeMismatch ? " 1" : " 0"));
        if (fieldResult == 0)
            return 0;
        ++openFields;
        if (fieldResult == 1)
            out->fromUInt16 = true;
        return fieldResult;
    }
    void EndField() { --openFields; }
    void EndArray() { --openArrays; }
    uint64_t GetRemainingBytes() const { return bytes.size() - position; }
    bool ReadDirect(void* out, size_t count)
    {
        if (count > bytes.size() - position)
            return false;
        std::memcpy(out, bytes.data() + position, count);
        position += count;
        return true;
    }
    bool ReadElement(char* out, const Converter& converter)
    {
        const size_t width = converter.fromUInt16 ? 2 : 1;
        if (width > bytes.size() - position)
            return false;
        *out = static_cast<char>(bytes[position]);
        position += width;
        return true;
    }
};

FakeConvertingReader ReaderFor(const std::string& stored, uint32_t count, int fieldResult)
{
    FakeConvertingReader reader;
    reader.bytes.assign(stored.begin(), stored.end());
    reader.storedCount = count;
    reader.fieldResult = fieldResult;
    return reader;
}
} // namespace

TEST(CoreString, TransferReadsStoredCharacters)
{
    struct Case
    {
        const char* name;
        std::string stored;
        uint32_t count;
        int fieldResult;
        bool ok;
        std::string expected;
    };
    const std::string longText = "a serialized name longer than fifteen";
    const Case cases[] = {
        {"exact match", "Main Camera", 11, 2, true, "Main Camera"},
        {"exact match long", longText, uint32_t(longText.size()), 2, true, longText},
        {"embedded NUL", std::string("a\0b", 3), 3, 2, true, std::string("a\0b", 3)},
        {"converted elements", std::string("h\0i\0", 4), 2, 1, true, "hi"},
        {"missing field", "abc", 3, 0, true, std::string(3, '\0')},
        {"empty", "", 0, 2, true, ""},
        {"short converted data", std::string("h\0i", 3), 2, 1, false, ""},
        {"count beyond the data", "abc", 4, 2, false, ""},
        {"hostile count", "abc", 0xFFFFFFFFu, 2, false, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeConvertingReader reader = ReaderFor(c.stored, c.count, c.fieldResult);
        CoreString s("previous content, long enough to be owned");
        EXPECT_EQ(s.TransferConvertingRead(reader), c.ok);
        EXPECT_EQ(Text(s), c.expected);
        EXPECT_EQ(s.c_str()[s.size()], '\0');
        EXPECT_EQ(reader.openFields, 0);
        EXPECT_EQ(reader.openArrays, 0);
        ASSERT_FALSE(reader.calls.empty());
        EXPECT_EQ(reader.calls[0], "BeginArray Array Array");
        if (reader.calls.size() > 1)
        {
            EXPECT_EQ(reader.calls[1], "BeginField data char 0");
        }
    }

    FakeConvertingReader absent;
    absent.hasArray = false;
    CoreString kept("kept");
    EXPECT_FALSE(kept.TransferConvertingRead(absent));
    EXPECT_EQ(kept, "kept");

    // A borrowed string is filled in storage of its own.
    const char* lender = "lender text";
    CoreString borrowed = CoreString::Borrow(lender, std::strlen(lender));
    FakeConvertingReader reader = ReaderFor("new", 3, 2);
    EXPECT_TRUE(borrowed.TransferConvertingRead(reader));
    EXPECT_EQ(borrowed, "new");
    EXPECT_STREQ(lender, "lender text");
}
