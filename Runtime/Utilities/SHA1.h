// SHA-1 digests through OpenSSL's libcrypto (EVP interface). The asset-bundle caches name their legacy
// version folders after the digest of a bundle's address.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Strings/CoreString.h"

enum : uint32_t
{
    kSHA1DigestSize = 20
};

// Writes the 20-byte digest of the bytes to out; false (out zeroed) when the library could not compute it.
bool ComputeSHA1(const void* data, size_t length, uint8_t out[kSHA1DigestSize]);
// The digest as 40 lower-case hexadecimal characters, most significant digit of each byte first, in digest
// order (label String); empty when the library could not compute it.
CoreString ComputeSha1HexString(const void* data, size_t length);
