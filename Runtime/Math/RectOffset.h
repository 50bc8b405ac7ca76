// RectOffset: four int32 insets (left, right, top, bottom), the native value behind the managed RectOffset
// and the border, margin, padding and overflow of GUI styles.
#pragma once

#include <cstdint>

struct RectOffset
{
    int32_t m_Left = 0;
    int32_t m_Right = 0;
    int32_t m_Top = 0;
    int32_t m_Bottom = 0;

    static const char* GetTypeString() { return "RectOffset"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Left, "m_Left");
        transfer.Transfer(m_Right, "m_Right");
        transfer.Transfer(m_Top, "m_Top");
        transfer.Transfer(m_Bottom, "m_Bottom");
    }
};

// The four int32 in stored order through a binary reader's primitive reads (byte-reversed by the swapped one).
template <class Reader>
void ReadNativeRectOffset(RectOffset& value, Reader& reader)
{
    reader.TransferPrimitive(value.m_Left);
    reader.TransferPrimitive(value.m_Right);
    reader.TransferPrimitive(value.m_Top);
    reader.TransferPrimitive(value.m_Bottom);
}
