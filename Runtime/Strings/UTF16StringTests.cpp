// UTF16String: owning, empty and borrowing states, and the exchange with managed strings (through the stand-in
// for the scripting runtime's string services).
#include "Runtime/Strings/UTF16String.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Strings/CoreString.h"
#include "Runtime/Strings/ManagedStringTestSupport.h"
#include "Runtime/Strings/UnicodeConversion.h"

class UTF16StringTest : public testing::Test
{
protected:
    void TearDown() override
    {
        ReleaseFakeManagedStrings();
    }
};

TEST_F(UTF16StringTest, OwnsConvertedTextAndCopies)
{
    const UTF16String text("h\xE2\x82\xAC", kMemTempAlloc);
    ASSERT_EQ(2, text.GetLength());
    EXPECT_TRUE(text.OwnsText());
    EXPECT_EQ(0x20AC, text.GetText()[1]);
    EXPECT_EQ(kMemTempAlloc, text.GetMemoryLabel());

    UTF16String copy(text);
    EXPECT_EQ(kMemUTF16String, copy.GetMemoryLabel());
    EXPECT_NE(text.GetText(), copy.GetText());
    EXPECT_EQ(0, std::memcmp(text.GetText(), copy.GetText(), 4));

    copy.AssignUTF8("xyz");
    EXPECT_EQ(3, copy.GetLength());
    copy.Assign(UTF16String(""));
    EXPECT_EQ(nullptr, copy.GetText());
    EXPECT_EQ(0, copy.GetLength());
    EXPECT_FALSE(copy.OwnsText());

    const UTF16String illegal("a\x80");
    EXPECT_EQ(0, illegal.GetLength());
    EXPECT_TRUE(illegal.OwnsText()); // keeps its block

    UTF16String target("abc", kMemTempAlloc);
    UTF16String::AssignUTF8("de", target);
    EXPECT_EQ(2, target.GetLength());
    EXPECT_EQ(kMemUTF16String, target.GetMemoryLabel());
}

TEST_F(UTF16StringTest, EmptyTextGivesNullAndANullManagedString)
{
    const UTF16String empty("");
    EXPECT_EQ(nullptr, empty.GetText());
    EXPECT_EQ(0, empty.GetLength());
    EXPECT_FALSE(empty.OwnsText());
    EXPECT_EQ(nullptr, empty.ToScriptingString());
}

TEST_F(UTF16StringTest, BorrowsManagedCharactersAndConvertsBack)
{
    ScriptingStringPtr managed = CreateManagedString("caf\xC3\xA9");
    UTF16String text("owned first");
    text.AssignBorrowed(managed);
    EXPECT_FALSE(text.OwnsText());
    EXPECT_EQ(GetManagedStringChars(managed), text.GetText());
    EXPECT_EQ(4, text.GetLength());

    ScriptingStringPtr back = text.ToScriptingString();
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(managed->units, back->units);

    // Every unit at its widest (three UTF-8 bytes each) still fits the scratch buffer with its terminator.
    ScriptingStringPtr wide = CreateManagedString("\xE2\x82\xAC\xE2\x82\xAC");
    text.AssignBorrowed(wide);
    ScriptingStringPtr wideBack = text.ToScriptingString();
    EXPECT_EQ(wide->units, wideBack->units);

    text.AssignBorrowed(nullptr);
    EXPECT_EQ(nullptr, text.GetText());
    text.AssignBorrowed(CreateManagedString(""));
    EXPECT_EQ(0, text.GetLength());
}
