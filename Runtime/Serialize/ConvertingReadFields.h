// Single-field reads of the converting reader for transfers that read one stored integer by name (LOD groups,
// constraints): the stored field is read raw, through a converter, or left alone when it is not stored.
#pragma once

#include <cstdint>

class ConvertingReadSerializer;

// False when the stored bytes lie outside the object (value unchanged); true otherwise, also when the field is
// not stored (value unchanged) or was converted.
bool ReadInt32Field(ConvertingReadSerializer& reader, int32_t& value, const char* name, const char* typeName);
// The 64-bit field "m_PathID".
bool ReadPathIDField(ConvertingReadSerializer& reader, int64_t& value, const char* typeName);
