// The native GUI style records: GUIStyleState (background texture and text colour) and GUIStyle (name, eight
// states, four rect offsets, font and layout settings) with their defaults, in the order serialization
// transfers them, and the style's stored form in both byte orders.
#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/RectOffset.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Strings/CoreString.h"

class BinaryReadSerializer;
class SwappedBinaryReadSerializer;
class BinaryWriteSerializer;
class TypeTreeBuildSerializer;
class ConvertingReadSerializer;

struct GUIStyleState
{
    InstanceID m_Background = 0;
    ColorRGBA m_TextColor = ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f);
};

class GUIStyle
{
public:
    CoreString m_Name;
    GUIStyleState m_Normal;
    GUIStyleState m_Hover;
    GUIStyleState m_Active;
    GUIStyleState m_Focused;
    GUIStyleState m_OnNormal;
    GUIStyleState m_OnHover;
    GUIStyleState m_OnActive;
    GUIStyleState m_OnFocused;
    RectOffset m_Border;
    RectOffset m_Margin;
    RectOffset m_Padding;
    RectOffset m_Overflow;
    InstanceID m_Font = 0;
    int32_t m_Alignment = 0;
    uint8_t m_WordWrap = 0;
    uint8_t m_RichText = 1;
    int32_t m_TextClipping = 0;
    int32_t m_ImagePosition = 0;
    Vector2f m_ContentOffset = Vector2f(0.0f, 0.0f);
    // Run-time state the stored form does not carry.
    uint8_t m_RuntimeState[8] = {};
    float m_FixedWidth = 0.0f;
    float m_FixedHeight = 0.0f;
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    uint8_t m_StretchWidth = 1;
    uint8_t m_StretchHeight = 0;

    GUIStyle() : m_Name(kMemString) {}

    // The stored form: name, states, rect offsets, font, settings; background and font stay InstanceIDs.
    template <class Reader>
    void Read(Reader& reader);
    // The same form by field: written, described in a type tree, or read by name through the converting reader.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

void ReadGUIStyle(BinaryReadSerializer& reader, GUIStyle& style);
void ReadGUIStyle(SwappedBinaryReadSerializer& reader, GUIStyle& style);
void WriteGUIStyle(BinaryWriteSerializer& writer, const GUIStyle& style);
// The children of the style's node, which the caller has begun.
void DescribeGUIStyle(TypeTreeBuildSerializer& builder);
void ReadGUIStyle(ConvertingReadSerializer& reader, GUIStyle& style);
