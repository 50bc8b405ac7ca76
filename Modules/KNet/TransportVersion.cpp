#include "Modules/KNet/TransportVersion.h"

namespace
{
constexpr uint32_t PackVersion(const uint8_t bytes[4])
{
    return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[3]) << 24);
}
constexpr uint32_t kKnownVersion = PackVersion(kTransportLibraryVersion);
} // namespace

uint32_t GetTransportCurrentVersion()
{
    return kKnownVersion;
}

uint8_t GetTransportProtocolForVersion(uint32_t version)
{
    return version == kKnownVersion ? kTransportKnownProtocol : kTransportUnknownProtocol;
}

uint32_t GetTransportVersionForProtocol(uint8_t protocol)
{
    return protocol == kTransportKnownProtocol ? kKnownVersion : 0;
}
