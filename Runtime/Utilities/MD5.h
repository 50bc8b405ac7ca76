// MD5 digests through OpenSSL's libcrypto (EVP interface), beside the SHA-1 ones. The device identifier made
// from the network interfaces is the MD5 digest of their hardware addresses.
#pragma once

#include <cstddef>
#include <cstdint>

enum : uint32_t
{
    kMD5DigestSize = 16
};

// Writes the 16-byte digest of the bytes to out; false (out zeroed) only when the library could not compute it.
bool ComputeMD5(const void* data, size_t length, uint8_t out[kMD5DigestSize]);
