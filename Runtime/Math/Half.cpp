// The float-to-half table: base is twice the binary16 pattern of the exponent's leading part and shift one
// less than a truncating conversion would use, leaving one rounding bit.
#include "Runtime/Math/Half.h"

namespace
{
constexpr HalfTable MakeHalfTable()
{
    HalfTable table{};
    for (int e = 0; e < 256; ++e)
    {
        const int i = e - 127;
        HalfTableEntry& entry = table.entries[e];
        if (i < -25)
            entry = {0, 24};
        else if (i <= -15) // binary16 subnormals
            entry = {static_cast<uint16_t>(0x400 >> (-15 - i)), static_cast<uint8_t>(-i - 2)};
        else if (i <= 15)
            entry = {static_cast<uint16_t>((i + 15) << 11), 12};
        else if (i <= 127) // overflow to infinity
            entry = {0xF800, 24};
        else // infinity and NaN
            entry = {0xF800, 12};
    }
    return table;
}
} // namespace

constinit const HalfTable g_HalfTable = MakeHalfTable();

HalfTable BuildHalfTable() { return MakeHalfTable(); }
