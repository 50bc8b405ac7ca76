// Base64: padding, line breaks with a trailing separator, and the lenient decoder's stopping rules.
#include "Runtime/Utilities/Base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::string Encode(const std::string& bytes, int lineLength, const char* separator)
{
    CoreString out("previous content", kMemTempAlloc);
    EncodeBase64(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()), out,
                 lineLength, CoreString(separator));
    EXPECT_EQ(kMemTempAlloc, out.get_memory_label());
    return std::string(out.data(), out.size());
}

std::string Decode(const std::string& text, uint32_t capacity)
{
    std::vector<uint8_t> out(capacity + 1, 0xEE);
    const uint32_t count = DecodeBase64(text.data(), static_cast<int>(text.size()), out.data(), capacity);
    EXPECT_EQ(0xEE, out[capacity]) << "no byte past the capacity";
    return std::string(out.begin(), out.begin() + count);
}
} // namespace

TEST(Base64, EncodesWithPaddingAndLines)
{
    struct Case
    {
        std::string bytes;
        int lineLength;
        const char* separator;
        const char* expected;
    };
    const Case cases[] = {
        {"abc", 0, "", "YWJj"},
        {"ab", 0, "", "YWI="},
        {"a", 0, "", "YQ=="},
        {"", 0x7FFFFFFF, "\n", ""},
        {"abcdef", 4, "\n", "YWJj\nZGVm\n"},
        {"abcdefg", 8, "\r\n", "YWJjZGVm\r\nZw==\r\n"},
        {"any carnal pleas", 0x7FFFFFFF, "\n", "YW55IGNhcm5hbCBwbGVhcw==\n"},
        {std::string("\x00\xFF\xFE", 3), 0, "", "AP/+"},
        {"abcdef", 7, "|", "YWJj|ZGVm|"}, // 7 characters hold one whole group
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Encode(c.bytes, c.lineLength, c.separator)) << c.expected;
}

TEST(Base64, DecodesLeniently)
{
    struct Case
    {
        std::string text;
        uint32_t capacity;
        std::string expected;
    };
    const Case cases[] = {
        {"YWJj", 10, "abc"},
        {"YW\n Jj\r\n", 10, "abc"},         // white space inside a group
        {"YWI=ZGVm", 10, "ab"},             // three values then '=': two bytes, decoding ends
        {"YQ==", 10, "a"},
        {"YWJj", 2, "ab"},                  // a full group with a capacity of 2
        {"YWJjZGVm", 3, "abc"},             // capacity used up exactly
        {"YWI", 10, "ab"},                  // the text ends the group
        {"Y=YWJj", 10, "abc"},              // a group of one value is dropped at "="
        {"=YWJj", 10, "abc"},
        {"YWI=", 1, "a"},
        {"", 10, ""},
        {"YWJj", 0, ""},
        {"Y", 10, ""},
        {"\xC3\xA9YWJj", 10, "abc"},        // bytes outside ASCII are skipped
        {"YW55IGNhcm5hbCBwbGVhcw==\n", 100, "any carnal pleas"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Decode(c.text, c.capacity)) << c.text << " capacity " << c.capacity;

    uint8_t out[8];
    EXPECT_EQ(3u, DecodeBase64(CoreString("YWJj"), out, sizeof(out)));
    EXPECT_EQ(0u, DecodeBase64("YWJj", -1, out, sizeof(out)));
}

TEST(Base64, RoundTripsEveryLength)
{
    std::string bytes;
    for (int length = 0; length < 70; ++length)
    {
        const std::string text = Encode(bytes, 76, "\n");
        EXPECT_EQ(bytes, Decode(text, static_cast<uint32_t>(bytes.size()) + 3)) << length;
        bytes.push_back(static_cast<char>(length * 37 + 5));
    }
}
