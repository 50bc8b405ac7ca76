#include "Runtime/Utilities/SHA1.h"

#include <openssl/evp.h>

#include <cstring>

bool ComputeSHA1(const void* data, size_t length, uint8_t out[kSHA1DigestSize])
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    static const unsigned char kNoBytes = 0;
    if (EVP_Digest(data != nullptr ? data : &kNoBytes, data != nullptr ? length : 0, digest, &digestLength,
                   EVP_sha1(), nullptr) != 1 ||
        digestLength != kSHA1DigestSize)
    {
        std::memset(out, 0, kSHA1DigestSize);
        return false;
    }
    std::memcpy(out, digest, kSHA1DigestSize);
    return true;
}

CoreString ComputeSha1HexString(const void* data, size_t length)
{
    uint8_t digest[kSHA1DigestSize];
    CoreString text(kMemString);
    if (!ComputeSHA1(data, length, digest))
        return text;
    static const char kDigits[] = "0123456789abcdef";
    text.resize(kSHA1DigestSize * 2);
    for (uint32_t i = 0; i < kSHA1DigestSize; ++i)
    {
        text[i * 2] = kDigits[digest[i] >> 4];
        text[i * 2 + 1] = kDigits[digest[i] & 0xF];
    }
    return text;
}
