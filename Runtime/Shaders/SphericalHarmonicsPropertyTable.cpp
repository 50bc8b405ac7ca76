// SH vectors in property tables. Out-of-range destinations are reported and skipped, oversized counts are
// capped at 1023, and arrays shorter than the copy range receive only what fits.
#include "Runtime/Shaders/SphericalHarmonicsPropertyTable.h"

#include <cstdint>
#include <cstdio>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/ShaderPropertyTable.h"

const char* const kDestStartOutOfRangeMessage = "destStart is out of range. Ignoring.";
const char* const kClampCountMessage = "Clamp count to %d";
const char* const kSourceRangeOutOfRangeMessage = "sourceStart and count are out of range of the source array. Ignoring.";

namespace
{
const int kSHBuiltins[SphericalHarmonicsL2::kShaderVectorCount] = {kShaderVecSHAr, kShaderVecSHAg, kShaderVecSHAb,
                                                                   kShaderVecSHBr, kShaderVecSHBg, kShaderVecSHBb,
                                                                   kShaderVecSHC};
const int kLastDestStart = kShaderPropMaxArraySize - 1; // 1022

// Negative starts and counts, and a source range past the source array, would read out of bounds.
bool SourceRangeValid(int sourceLength, int sourceStart, int count)
{
    if (sourceStart < 0 || count < 0 || sourceLength < 0)
        return false;
    return static_cast<int64_t>(sourceStart) + count <= sourceLength;
}

void ClampCount(int& count)
{
    if (count <= kShaderPropMaxArraySize)
        return;
    char message[64];
    std::snprintf(message, sizeof(message), kClampCountMessage, kShaderPropMaxArraySize);
    WarningString(message);
    count = kShaderPropMaxArraySize;
}
} // namespace

void ReadSHConstantsFromPropertyTable(Vector4f out[SphericalHarmonicsL2::kShaderVectorCount],
                                      const ShaderPropertyTable* table)
{
    GetDefaultSHConstants(out);
    if (table == nullptr)
        return;
    for (int i = 0; i < SphericalHarmonicsL2::kShaderVectorCount; ++i)
    {
        const int index = table->FindInSection(MakeBuiltinVectorPropertyName(kSHBuiltins[i]), kShaderPropVector);
        if (index >= 0)
            out[i] = table->GetVectorArray(index)[0];
    }
}

void CopySHCoefficientArraysToPropertyTable(ShaderPropertyTable& table, const SphericalHarmonicsL2* source,
                                            int sourceLength, int sourceStart, int destStart, int count)
{
    if (count == 0)
        return;
    if (destStart < 0 || destStart > kLastDestStart)
    {
        WarningString(kDestStartOutOfRangeMessage);
        return;
    }
    if (source == nullptr || !SourceRangeValid(sourceLength, sourceStart, count))
    {
        WarningString(kSourceRangeOutOfRangeMessage);
        return;
    }
    int entries[SphericalHarmonicsL2::kShaderVectorCount];
    for (int i = 0; i < SphericalHarmonicsL2::kShaderVectorCount; ++i)
    {
        const FastPropertyName name = MakeBuiltinVectorPropertyName(kSHBuiltins[i]);
        entries[i] = table.FindInSection(name, kShaderPropVector);
        if (entries[i] < 0)
        {
            ClampCount(count); // warns once: the reduced count is used from then on
            entries[i] = table.InsertArrayProperty(name, kShaderPropVector, count);
        }
    }
    bool anyInRange = false;
    for (int entry : entries)
        if (entry >= 0 && destStart < table.GetArraySize(entry))
            anyInRange = true;
    if (!anyInRange)
    {
        WarningString(kDestStartOutOfRangeMessage);
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        Vector4f constants[SphericalHarmonicsL2::kShaderVectorCount];
        source[sourceStart + i].GetShaderConstants(constants);
        for (int v = 0; v < SphericalHarmonicsL2::kShaderVectorCount; ++v)
        {
            if (entries[v] >= 0 && table.GetArraySize(entries[v]) > destStart + i)
                table.GetVectorArray(entries[v])[destStart + i] = constants[v];
        }
    }
}

void CopyProbeOcclusionArrayToPropertyTable(ShaderPropertyTable& table, const Vector4f* source, int sourceLength,
                                            int sourceStart, int destStart, int count)
{
    if (count == 0)
        return;
    if (destStart < 0 || destStart > kLastDestStart)
    {
        WarningString(kDestStartOutOfRangeMessage);
        return;
    }
    if (source == nullptr || !SourceRangeValid(sourceLength, sourceStart, count))
    {
        WarningString(kSourceRangeOutOfRangeMessage);
        return;
    }
    const FastPropertyName name = MakeBuiltinVectorPropertyName(kShaderVecProbesOcclusion);
    int entry = table.FindInSection(name, kShaderPropVector);
    if (entry < 0)
    {
        ClampCount(count);
        entry = table.InsertArrayProperty(name, kShaderPropVector, count);
    }
    if (entry < 0 || destStart >= table.GetArraySize(entry))
    {
        WarningString(kDestStartOutOfRangeMessage);
        return;
    }
    const int size = table.GetArraySize(entry);
    Vector4f* values = table.GetVectorArray(entry);
    for (int i = 0; i < count && destStart + i < size; ++i)
        values[destStart + i] = source[sourceStart + i];
}
