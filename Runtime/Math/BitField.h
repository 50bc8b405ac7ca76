// BitField: a 32-bit mask (layer masks, culling masks) in its stored form "BitField" with one "m_Bits" member.
#pragma once

#include <cstdint>

struct BitField
{
    uint32_t m_Bits = 0;

    static const char* GetTypeString() { return "BitField"; }
    static constexpr int kSerializeVersion = 2;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Editor-hidden (0x1) and shown as a mask (0x400000).
        transfer.Transfer(m_Bits, "m_Bits", 0x400001u);
        // Version 1 kept only the low 16 layers; a set "everything above" bit (5) meant all upper layers too.
        if constexpr (requires { transfer.StoredVersionEquals(1); })
        {
            if (transfer.DidReadLastField() && transfer.StoredVersionEquals(1) && (m_Bits & 0x20u) != 0)
                m_Bits |= 0xFFFF0000u;
        }
    }
};
