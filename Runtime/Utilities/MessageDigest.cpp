#include "Runtime/Utilities/MessageDigest.h"

#include <openssl/evp.h>

#include <cstring>

bool ComputeMessageDigest(MessageDigestKind kind, const void* data, size_t length, uint8_t* out, size_t outSize)
{
    const EVP_MD* algorithm = kind == kMessageDigestMD5 ? EVP_md5() : EVP_sha1();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    static const unsigned char kNoBytes = 0;
    if (algorithm == nullptr ||
        EVP_Digest(data != nullptr ? data : &kNoBytes, data != nullptr ? length : 0, digest, &digestLength,
                   algorithm, nullptr) != 1 ||
        digestLength != outSize)
    {
        std::memset(out, 0, outSize);
        return false;
    }
    std::memcpy(out, digest, outSize);
    return true;
}
