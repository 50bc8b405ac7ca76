// The stored form of a GUI style, read in either byte order.
#include "Modules/IMGUI/GUIStyle.h"

#include "Runtime/Serialize/BinaryReadSerializer.h"

namespace
{
template <class Reader>
void ReadState(Reader& reader, GUIStyleState& state)
{
    reader.TransferPPtr(state.m_Background);
    reader.TransferPrimitive(state.m_TextColor.r);
    reader.TransferPrimitive(state.m_TextColor.g);
    reader.TransferPrimitive(state.m_TextColor.b);
    reader.TransferPrimitive(state.m_TextColor.a);
}
} // namespace

template <class Reader>
void GUIStyle::Read(Reader& reader)
{
    reader.TransferString(m_Name);
    for (GUIStyleState* state : {&m_Normal, &m_Hover, &m_Active, &m_Focused, &m_OnNormal, &m_OnHover, &m_OnActive,
                                 &m_OnFocused})
        ReadState(reader, *state);
    for (RectOffset* offset : {&m_Border, &m_Margin, &m_Padding, &m_Overflow})
        ReadNativeRectOffset(*offset, reader);
    reader.TransferPPtr(m_Font);
    reader.TransferPrimitive(m_FontSize);
    reader.TransferPrimitive(m_FontStyle);
    reader.TransferPrimitive(m_Alignment);
    reader.TransferPrimitive(m_WordWrap);
    reader.TransferPrimitive(m_RichText);
    reader.Align();
    reader.TransferPrimitive(m_TextClipping);
    reader.TransferPrimitive(m_ImagePosition);
    reader.TransferPrimitive(m_ContentOffset.x);
    reader.TransferPrimitive(m_ContentOffset.y);
    reader.TransferPrimitive(m_FixedWidth);
    reader.TransferPrimitive(m_FixedHeight);
    reader.TransferPrimitive(m_StretchWidth);
    reader.TransferPrimitive(m_StretchHeight);
    reader.Align();
}

void ReadGUIStyle(BinaryReadSerializer& reader, GUIStyle& style)
{
    style.Read(reader);
}

void ReadGUIStyle(SwappedBinaryReadSerializer& reader, GUIStyle& style)
{
    style.Read(reader);
}
