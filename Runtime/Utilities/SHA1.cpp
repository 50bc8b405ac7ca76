#include "Runtime/Utilities/SHA1.h"

#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Utilities/MessageDigest.h"

bool ComputeSHA1(const void* data, size_t length, uint8_t out[kSHA1DigestSize])
{
    return ComputeMessageDigest(kMessageDigestSHA1, data, length, out, kSHA1DigestSize);
}

CoreString ComputeSha1HexString(const void* data, size_t length)
{
    uint8_t digest[kSHA1DigestSize];
    if (!ComputeSHA1(data, length, digest))
        return CoreString(kMemString);
    return BytesToHexString20(digest);
}
