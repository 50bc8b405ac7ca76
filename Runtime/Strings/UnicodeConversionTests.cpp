// UTF-8/16/32 conversion and validation: the engine's deviations from the reference converter and the
// cursor and target rules.
#include "Runtime/Strings/UnicodeConversion.h"
#include "Runtime/Logging/LogTestCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s.push_back(static_cast<char>(v));
    return s;
}

std::vector<uint16_t> ToUTF16(const std::string& utf8, bool* ok)
{
    std::vector<uint16_t> out(utf8.size() + 1);
    int count = -1;
    *ok = UTF8ToUTF16(utf8.data(), static_cast<int>(utf8.size()), out.data(), &count);
    out.resize(static_cast<size_t>(count));
    return out;
}

std::string FromUTF16(const std::vector<uint16_t>& units)
{
    std::string out(4 * units.size() + 1, '\0');
    int length = -1;
    EXPECT_TRUE(UTF16ToUTF8(units.data(), static_cast<int>(units.size()), out.data(), &length));
    out.resize(static_cast<size_t>(length));
    return out;
}
} // namespace

TEST(UnicodeConversion, IsValidUTF8)
{
    struct Case
    {
        std::string bytes;
        bool valid;
    };
    const Case cases[] = {
        {Bytes({0xC0, 0x80}), false},             {Bytes({0xED, 0xA0, 0x80}), true},
        {Bytes({0xF4, 0x90, 0x80, 0x80}), true},  {Bytes({0xF8, 0x88, 0x80, 0x80, 0x80}), false},
        {Bytes({0x80}), false},                   {Bytes({0xE2, 0x82}), false},
        {"", true},                               {"plain ascii", true},
        {Bytes({0xE2, 0x82, 0xAC}), true},        {Bytes({0xE0, 0x9F, 0xBF}), false},
        {Bytes({0xF7, 0xBF, 0xBF, 0xBF}), true},  {Bytes({0xC3, 0x28}), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.valid, IsValidUTF8(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()))) << testing::PrintToString(c.bytes);
}

TEST(UnicodeConversion, UTF8ToUTF16WritesOneUnitPerCodePoint)
{
    struct Case
    {
        std::string utf8;
        bool ok;
        std::vector<uint16_t> units;
    };
    const Case cases[] = {
        {Bytes({0xE2, 0x82, 0xAC, 0x41}), true, {0x20AC, 0x0041}},
        {Bytes({0xF0, 0x9F, 0x98, 0x80}), true, {0xFFFD}},
        {Bytes({0x41, 0xE2, 0x82}), true, {0x0041}},
        {Bytes({0x41, 0x80}), false, {}},
        {Bytes({0xED, 0xA0, 0x80}), false, {}},
        {Bytes({0xC0, 0x80}), false, {}},
        {"", true, {}},
    };
    for (const Case& c : cases)
    {
        bool ok = false;
        EXPECT_EQ(c.units, ToUTF16(c.utf8, &ok)) << testing::PrintToString(c.utf8);
        EXPECT_EQ(c.ok, ok) << testing::PrintToString(c.utf8);
    }

    dynamic_array<uint16_t> units(kMemTempAlloc);
    EXPECT_TRUE(UTF8ToUTF16(CoreString("h\xC3\xA9llo"), units));
    EXPECT_EQ(5u, units.size());
    EXPECT_EQ(0x00E9, units[1]);
    EXPECT_FALSE(UTF8ToUTF16(CoreString("\x80"), units));
    EXPECT_EQ(0u, units.size());
}

TEST(UnicodeConversion, UTF16ToUTF8HandlesPairsAndLoneSurrogates)
{
    EXPECT_EQ(Bytes({0xF0, 0x9F, 0x98, 0x80}), FromUTF16({0xD83D, 0xDE00}));
    EXPECT_EQ(Bytes({0xED, 0xA0, 0xBD}), FromUTF16({0xD83D}));
    EXPECT_EQ(Bytes({0xED, 0xB8, 0x80}), FromUTF16({0xDE00}));
    EXPECT_EQ(Bytes({0x41, 0xED, 0xA0, 0xBD, 0x42}), FromUTF16({0x41, 0xD83D, 0x42}));
    EXPECT_EQ(Bytes({0x7F, 0xC2, 0x80, 0xDF, 0xBF, 0xE0, 0xA0, 0x80}), FromUTF16({0x7F, 0x80, 0x7FF, 0x800}));

    CoreString out("old text");
    EXPECT_TRUE(UTF16ToUTF8(std::vector<uint16_t>{0x48, 0x20AC}.data(), 2, out));
    EXPECT_EQ("H\xE2\x82\xAC", out);
}

TEST(UnicodeConversion, StrictCoreRefusesLoneSurrogatesAndStopsAtTheCharacter)
{
    const uint16_t units[] = {0x41, 0xDE00, 0x42};
    const uint16_t* source = units;
    uint8_t buffer[16];
    uint8_t* target = buffer;
    EXPECT_EQ(kConversionSourceIllegal, Utf16ToUtf8Core(&source, units + 3, &target, buffer + 16, kConversionStrict));
    EXPECT_EQ(units + 1, source);
    EXPECT_EQ(buffer + 1, target);

    // A target without room for the whole next character.
    const uint16_t euro[] = {0x41, 0x20AC};
    source = euro;
    target = buffer;
    EXPECT_EQ(kConversionTargetExhausted, Utf16ToUtf8Core(&source, euro + 2, &target, buffer + 3, kConversionLenient));
    EXPECT_EQ(euro + 1, source);
    EXPECT_EQ(buffer + 1, target);

    // UTF-8 to UTF-16 checks its target end too, and reports an input cut inside a sequence.
    const uint8_t utf8[] = {0x41, 0x42, 0xE2, 0x82};
    const uint8_t* in = utf8;
    uint16_t wide[1];
    uint16_t* out = wide;
    EXPECT_EQ(kConversionTargetExhausted, Utf8ToUtf16Core(&in, utf8 + 4, &out, wide + 1, kConversionStrict));
    EXPECT_EQ(utf8 + 1, in);
    uint16_t roomy[4];
    in = utf8;
    out = roomy;
    EXPECT_EQ(kConversionSourceExhausted, Utf8ToUtf16Core(&in, utf8 + 4, &out, roomy + 4, kConversionStrict));
    EXPECT_EQ(utf8 + 2, in);
}

TEST(UnicodeConversion, UTF32Forms)
{
    uint32_t points[8];
    int count = 0;
    const std::string smile = Bytes({0xF0, 0x9F, 0x98, 0x80, 0x41});
    EXPECT_TRUE(UTF8ToUTF32(smile.data(), static_cast<int>(smile.size()), points, &count));
    ASSERT_EQ(2, count);
    EXPECT_EQ(0x1F600u, points[0]);
    EXPECT_EQ(0x41u, points[1]);

    struct Case
    {
        uint32_t point;
        std::string utf8;
    };
    const Case cases[] = {
        {0x110000, Bytes({0xF4, 0x90, 0x80, 0x80})}, {0x200000, Bytes({0xEF, 0xBF, 0xBD})},
        {0xD800, Bytes({0xED, 0xA0, 0x80})},         {0x1FFFFF, Bytes({0xF7, 0xBF, 0xBF, 0xBF})},
    };
    for (const Case& c : cases)
    {
        char out[8];
        int length = 0;
        EXPECT_TRUE(UTF32ToUTF8(&c.point, 1, out, &length));
        EXPECT_EQ(c.utf8, std::string(out, static_cast<size_t>(length))) << std::hex << c.point;
    }

    dynamic_array<uint32_t> codePoints(kMemTempAlloc);
    EXPECT_TRUE(UTF8ToUTF32(CoreString("a\xE2\x82\xAC"), codePoints));
    ASSERT_EQ(2u, codePoints.size());
    CoreString back;
    EXPECT_TRUE(UTF32ToUTF8(codePoints, back));
    EXPECT_EQ("a\xE2\x82\xAC", back);
}

TEST(UnicodeConversion, TextsBeyondTheConvertersCountsAreRefusedBeforeReading)
{
    // A borrowed string claims 3 GiB without owning it: the refusal must come before any byte is read.
    static const char kText[] = "x";
    const CoreString huge = CoreString::Borrow(kText, 3ull << 30);
    ASSERT_EQ(huge.size(), 3ull << 30);
    LogTestCapture log;
    dynamic_array<uint16_t> utf16;
    dynamic_array<uint32_t> utf32;
    EXPECT_FALSE(UTF8ToUTF16(huge, utf16));
    EXPECT_FALSE(UTF8ToUTF32(huge, utf32));
    EXPECT_TRUE(utf16.empty());
    EXPECT_TRUE(utf32.empty());
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(log.Entries()[0].message, "Text of 3221225472 bytes is too long to convert");
}
