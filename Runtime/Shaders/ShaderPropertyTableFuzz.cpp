// libFuzzer target for the shader runtime's readers of outside data. Byte 0 even: the rest is a packed property
// table image to attach; an accepted image is read through every entry, and the first growth copies it out.
// Byte 0 odd: the rest is a keyword text parsed into a mask and printed back. CI: -runs=300000
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertyTable.h"
#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/FuzzSeedSupport.h"

void WriteFuzzSeeds(FuzzSeedSink& seeds)
{
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    ShaderPropertyTable table(kMemTempAlloc);
    FastPropertyName a, b;
    a.SetName("_Color");
    b.SetName("_Weights");
    table.SetFloat(a, 1.0f);
    table.SetVector(a, Vector4f(1, 2, 3, 4), kShaderPropFlagGamma);
    const float weights[3] = {1, 2, 3};
    table.SetArrayProperty(b, kShaderPropFloat, weights, 3);
    table.UpdateHashes();
    std::vector<uint8_t> image(table.GetPackedSize());
    table.WritePacked(image.data());
    seeds.Add(std::string_view("\x00", 1), image.data(), image.size());
    const char kKeywords[] = "  SPOT _NORMALMAP\tX FOG_EXP2  ";
    seeds.Add(std::string_view("\x01", 1), kKeywords, sizeof(kKeywords) - 1);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Started = (RegisterRuntimeInitializeAndCleanup::ExecuteInitializations(), true);
    (void)s_Started;
    if (size < 1 || size > 65536)
        return 0;
    if ((data[0] & 1) != 0)
    {
        ShaderKeywordMask mask;
        ParseKeywordString(CoreString(reinterpret_cast<const char*>(data + 1), size - 1), mask);
        CoreString printed;
        ShaderKeywordMask::ToString(mask, printed);
        // A full registry reports each refused name once and keeps the text: start afresh so the reported
        // set stays small over a long run.
        if (ShaderKeywordRegistry::GetKeywordCount() == kMaxShaderKeywords)
        {
            RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
            RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
        }
        return 0;
    }
    if (size < 2)
        return 0;
    // The image in 4-byte aligned storage of exactly its size, so ASan sees any read past it.
    std::vector<uint32_t> words((size - 1 + 3) / 4);
    std::memcpy(words.data(), data + 1, size - 1);
    ShaderPropertyTable table(kMemTempAlloc);
    if (!table.AttachPacked(words.data(), static_cast<uint32_t>(size - 1)))
        return 0;
    float sum = 0;
    for (int i = 0; i < table.GetEntryCount(); ++i)
    {
        const uint8_t* value = table.GetValue(i);
        sum += static_cast<float>(value[0]);
    }
    for (int i = table.GetSectionBegin(kShaderPropVector); i < table.GetSectionEnd(kShaderPropVector); ++i)
        sum += table.GetVectorAt(i).w;
    table.SetFloat(FastPropertyName{12345}, sum);
    table.UpdateHashes();
    return 0;
}
