#include "Modules/KNet/TransportVersion.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
TEST(TransportVersion, OneKnownProtocolBothWays)
{
    const uint32_t current = GetTransportCurrentVersion();
    uint8_t bytes[4];
    std::memcpy(bytes, &current, 4);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[2], 3);
    EXPECT_EQ(bytes[3], 0);
    struct Case
    {
        uint32_t version;
        uint8_t protocol;
    };
    const Case versions[] = {{current, 2}, {0, 3}, {0x00030001u + 1, 3}, {0x01000300u, 3}};
    for (const Case& c : versions)
        EXPECT_EQ(GetTransportProtocolForVersion(c.version), c.protocol) << c.version;
    EXPECT_EQ(GetTransportVersionForProtocol(2), current);
    EXPECT_EQ(GetTransportVersionForProtocol(3), 0u);
    EXPECT_EQ(GetTransportVersionForProtocol(0), 0u);
}
} // namespace
