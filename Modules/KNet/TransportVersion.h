// The transport's protocol version table: the library's version bytes 1, 0, 3, 0 belong to protocol 2, the
// one protocol it knows. Peers exchange these values in their connection packets.
#pragma once

#include <cstdint>

inline constexpr uint8_t kTransportLibraryVersion[4] = {1, 0, 3, 0};
inline constexpr uint8_t kTransportKnownProtocol = 2;
// The protocol of any other version.
inline constexpr uint8_t kTransportUnknownProtocol = 3;

// The four version bytes as one value, first byte lowest (the bytes as they lie in memory).
uint32_t GetTransportCurrentVersion();
// 2 for the bytes 1, 0, 3, 0; 3 for any other version.
uint8_t GetTransportProtocolForVersion(uint32_t version);
// The version of protocol 2; 0 for any other protocol.
uint32_t GetTransportVersionForProtocol(uint8_t protocol);
