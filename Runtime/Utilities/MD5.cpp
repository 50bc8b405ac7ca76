#include "Runtime/Utilities/MD5.h"

#include "Runtime/Utilities/MessageDigest.h"

bool ComputeMD5(const void* data, size_t length, uint8_t out[kMD5DigestSize])
{
    return ComputeMessageDigest(kMessageDigestMD5, data, length, out, kMD5DigestSize);
}
