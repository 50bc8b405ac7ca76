// Hash128: the engine's 128-bit hash value (SpookyHash content hashes) and its 32-digit hexadecimal text.
#pragma once

#include <cstdint>

#include "Runtime/Strings/CoreString.h"

// 16 bytes, also viewed as four little-endian 32-bit words. All zero stands for "no hash".
struct Hash128
{
    union
    {
        uint8_t bytes[16];
        uint32_t u32[4];
        uint64_t u64[2];
    } hashData;

    Hash128() { hashData.u64[0] = hashData.u64[1] = 0; }

    // XOR of the four 32-bit words.
    uint32_t GetHashCode() const { return hashData.u32[0] ^ hashData.u32[1] ^ hashData.u32[2] ^ hashData.u32[3]; }
    bool IsValid() const { return (hashData.u64[0] | hashData.u64[1]) != 0; }

    bool operator==(const Hash128& other) const
    {
        return hashData.u64[0] == other.hashData.u64[0] && hashData.u64[1] == other.hashData.u64[1];
    }
    bool operator!=(const Hash128& other) const { return !(*this == other); }

    // Stored as sixteen "UInt8" fields "bytes[0]" .. "bytes[15]".
    static const char* GetTypeString() { return "Hash128"; }
    template <class Serializer>
    void Serialize(Serializer& serializer)
    {
        static const char* const kNames[16] = {"bytes[0]",  "bytes[1]",  "bytes[2]",  "bytes[3]",
                                               "bytes[4]",  "bytes[5]",  "bytes[6]",  "bytes[7]",
                                               "bytes[8]",  "bytes[9]",  "bytes[10]", "bytes[11]",
                                               "bytes[12]", "bytes[13]", "bytes[14]", "bytes[15]"};
        for (int i = 0; i < 16; ++i)
            serializer.Transfer(hashData.bytes[i], kNames[i]);
    }
};

static_assert(sizeof(Hash128) == 16, "Hash128 is 16 bytes");

// The serialized type name of Hash128 (its sixteen bytes are stored as they are).
extern const char* const kHash128TypeName; // "Hash128"

// Copies the first min(size, 16) bytes and zero-fills the rest.
void Hash128FromBytes(Hash128* out, const void* data, uint32_t size);

// 32 lower-case hexadecimal digits, byte 0 first (label String).
CoreString Hash128ToString(const Hash128& hash);
// Writes the 32 digits and a NUL (33 bytes).
void Hash128ToChars(const Hash128& hash, char* buffer);
// Parses hex text: 33 characters or more read the first 32; below 2 give the zero hash; otherwise length / 2
// bytes (an odd last character is ignored). Non-hex characters count as 0; nothing is reported.
Hash128 StringToHash128(const CoreString& text);
Hash128 HexToHash128(const char* text, uint32_t length);
