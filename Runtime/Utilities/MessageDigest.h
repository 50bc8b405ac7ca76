// The one call into OpenSSL's libcrypto (EVP interface) behind the engine's MD5 and SHA-1 digests; the
// deprecated per-algorithm calls (MD5_Init, SHA1_Init...) are not used.
#pragma once

#include <cstddef>
#include <cstdint>

enum MessageDigestKind
{
    kMessageDigestMD5,
    kMessageDigestSHA1
};

// Writes the digest of the bytes (outSize bytes: 16 for MD5, 20 for SHA-1) to out; false, out zeroed, when
// the library could not compute it or outSize is not the algorithm's size. Null data with length 0 is the
// empty message.
bool ComputeMessageDigest(MessageDigestKind kind, const void* data, size_t length, uint8_t* out, size_t outSize);
