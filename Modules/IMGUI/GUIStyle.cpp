// The stored form of a GUI style, read in either byte order.
#include "Modules/IMGUI/GUIStyle.h"

#include <type_traits>

#include "Runtime/Serialize/BinaryReadSerializer.h"
#include "Runtime/Serialize/BinaryWriteSerializer.h"
#include "Runtime/Serialize/ConvertingReadSerializer.h"
#include "Runtime/Serialize/TypeTreeBuildSerializer.h"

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

template <class T>
constexpr bool kDescribes = std::is_same_v<T, TypeTreeBuildSerializer>;
template <class T>
constexpr bool kReadsByName = std::is_same_v<T, ConvertingReadSerializer>;

// A composite member: a node of its own in a type tree, found by name (any stored type) when read by name, and
// nothing but its members in a stream. False when a read by name finds no such member.
template <class TransferFunction>
bool BeginMember(TransferFunction& transfer, const char* name, const char* typeName)
{
    if constexpr (kDescribes<TransferFunction>)
    {
        transfer.BeginField(name, typeName, nullptr, kFieldNoMeta);
        return true;
    }
    else if constexpr (kReadsByName<TransferFunction>)
    {
        TypeConverter converter = nullptr;
        return transfer.BeginField(name, typeName, &converter, true) != ConvertingReadSerializer::kNotStored;
    }
    else
    {
        (void)transfer;
        (void)name;
        (void)typeName;
        return true;
    }
}

template <class TransferFunction>
void EndMember(TransferFunction& transfer)
{
    if constexpr (kDescribes<TransferFunction> || kReadsByName<TransferFunction>)
        transfer.EndField();
}

// Background and font stay InstanceIDs; the reference's two members are hidden from the object picker.
template <class TransferFunction>
void TransferStyleReference(TransferFunction& transfer, InstanceID& id, const char* name, const char* typeName)
{
    if (!BeginMember(transfer, name, typeName))
        return;
    if constexpr (kDescribes<TransferFunction>)
    {
        int32_t fileID = 0;
        int64_t pathID = 0;
        transfer.Transfer(fileID, "m_FileID", 0x800001u);
        transfer.Transfer(pathID, "m_PathID", 0x800001u);
    }
    else
    {
        transfer.TransferPPtr(id);
    }
    EndMember(transfer);
}

template <class TransferFunction>
void TransferStyleFlag(TransferFunction& transfer, uint8_t& flag, const char* name)
{
    bool value = flag != 0;
    transfer.Transfer(value, name);
    flag = value ? 1 : 0;
}
} // namespace

template <class TransferFunction>
void GUIStyle::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Name, "m_Name");
    transfer.Align();
    static const char* const kStateNames[] = {"m_Normal",   "m_Hover",   "m_Active",   "m_Focused",
                                              "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused"};
    GUIStyleState* states[] = {&m_Normal, &m_Hover, &m_Active, &m_Focused,
                               &m_OnNormal, &m_OnHover, &m_OnActive, &m_OnFocused};
    for (int i = 0; i < 8; ++i)
    {
        if (!BeginMember(transfer, kStateNames[i], "GUIStyleState"))
            continue;
        TransferStyleReference(transfer, states[i]->m_Background, "m_Background", "PPtr<Texture2D>");
        transfer.Transfer(states[i]->m_TextColor, "m_TextColor");
        EndMember(transfer);
    }
    transfer.Transfer(m_Border, "m_Border");
    transfer.Transfer(m_Margin, "m_Margin");
    transfer.Transfer(m_Padding, "m_Padding");
    transfer.Transfer(m_Overflow, "m_Overflow");
    TransferStyleReference(transfer, m_Font, "m_Font", "PPtr<Font>");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_Alignment, "m_Alignment");
    TransferStyleFlag(transfer, m_WordWrap, "m_WordWrap");
    TransferStyleFlag(transfer, m_RichText, "m_RichText");
    transfer.Align();
    transfer.Transfer(m_TextClipping, "m_TextClipping");
    transfer.Transfer(m_ImagePosition, "m_ImagePosition");
    if (BeginMember(transfer, "m_ContentOffset", "Vector2f"))
    {
        if constexpr (kDescribes<TransferFunction>)
            transfer.AddCurrentMetaFlags(0x200000u);
        transfer.Transfer(m_ContentOffset.x, "x");
        transfer.Transfer(m_ContentOffset.y, "y");
        EndMember(transfer);
    }
    transfer.Transfer(m_FixedWidth, "m_FixedWidth");
    transfer.Transfer(m_FixedHeight, "m_FixedHeight");
    TransferStyleFlag(transfer, m_StretchWidth, "m_StretchWidth");
    TransferStyleFlag(transfer, m_StretchHeight, "m_StretchHeight");
    transfer.Align();
}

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

void WriteGUIStyle(BinaryWriteSerializer& writer, const GUIStyle& style)
{
    // Writing reads the style only; the copy keeps the visit's non-const signature honest.
    GUIStyle copy(style);
    copy.Transfer(writer);
}

void DescribeGUIStyle(TypeTreeBuildSerializer& builder)
{
    GUIStyle style;
    style.Transfer(builder);
}

void ReadGUIStyle(ConvertingReadSerializer& reader, GUIStyle& style)
{
    style.Transfer(reader);
}
