// CRC-32 identifiers of C strings and managed strings (through the stand-in for the scripting runtime's string
// services), and unnamed enumeration values.
#include "Runtime/Utilities/TextIdentifiers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Strings/ManagedStringTestSupport.h"
#include "Runtime/Strings/UnicodeConversion.h"
#include "Runtime/Utilities/CRC32.h"

TEST(TextIdentifiers, StringCRC32)
{
    EXPECT_EQ(0xCBF43926u, ComputeStringCRC32("123456789"));
    EXPECT_EQ(0u, ComputeStringCRC32(nullptr));
    EXPECT_EQ(0u, ComputeStringCRC32(""));
    EXPECT_EQ(ComputeCRC32("_MainTex", 8), ComputeStringCRC32("_MainTex"));
}

TEST(TextIdentifiers, ManagedStringCRC32MatchesTheUTF8Text)
{
    EXPECT_EQ(0u, ComputeManagedStringCRC32(nullptr));
    ScriptingStringObject ascii{{'_', 'C', 'o', 'l', 'o', 'r'}};
    EXPECT_EQ(ComputeStringCRC32("_Color"), ComputeManagedStringCRC32(&ascii));
    ScriptingStringObject empty{{}};
    EXPECT_EQ(0u, ComputeManagedStringCRC32(&empty));
    // Not ASCII: the CRC runs over the UTF-8 bytes.
    ScriptingStringObject accented{{'c', 'a', 'f', 0x00E9}};
    EXPECT_EQ(ComputeStringCRC32("caf\xC3\xA9"), ComputeManagedStringCRC32(&accented));
}

TEST(TextIdentifiers, UnknownEnumValue)
{
    const int32_t values[] = {7, -3};
    EXPECT_EQ("UNKNOWN:7", UnknownEnumValueToString(&values[0]));
    EXPECT_EQ("UNKNOWN:-3", UnknownEnumValueToString(&values[1]));
}
