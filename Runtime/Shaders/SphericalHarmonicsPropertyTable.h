// Spherical harmonics and probe occlusion in shader property tables: reading the seven SH vectors for a draw,
// and copying per-instance arrays of them into a table for instanced drawing.
#pragma once

#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Math/Vector4.h"

class ShaderPropertyTable;

extern const char* const kDestStartOutOfRangeMessage;  // "destStart is out of range. Ignoring."
extern const char* const kClampCountMessage;           // "Clamp count to %d"
extern const char* const kSourceRangeOutOfRangeMessage;

// The default shader form, overwritten by each of the seven SH vectors the table holds (table may be null).
void ReadSHConstantsFromPropertyTable(Vector4f out[SphericalHarmonicsL2::kShaderVectorCount],
                                      const ShaderPropertyTable* table);

// Copies the shader form of source[sourceStart + i] to element destStart + i of the seven SH arrays. The source
// holds sourceLength elements; a negative start or count, or a range past the source, is refused with a warning.
void CopySHCoefficientArraysToPropertyTable(ShaderPropertyTable& table, const SphericalHarmonicsL2* source,
                                            int sourceLength, int sourceStart, int destStart, int count);
// The same for the probe-occlusion vectors ("tolvo_ProbesOcclusion").
void CopyProbeOcclusionArrayToPropertyTable(ShaderPropertyTable& table, const Vector4f* source, int sourceLength,
                                            int sourceStart, int destStart, int count);
